#!/usr/bin/env bash
# The Debian package: its contents, its dependencies, lintian where it is installed, and an
# install and removal into a temporary dpkg root.
set -u
build=$1; work=$2
rm -rf "$work"; mkdir -p "$work"
fail() { echo "FAIL: $*"; exit 1; }
(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/out/breezle_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "no package built"
dpkg-deb --contents "$deb" | awk '{print $6}' >"$work/contents"
for f in ./usr/bin/breezle ./usr/share/applications/org.breezle.Breezle.desktop \
         ./usr/share/metainfo/org.breezle.Breezle.metainfo.xml ./usr/share/man/man6/breezle.6.gz \
         ./usr/share/icons/hicolor/128x128/apps/org.breezle.Breezle.png \
         ./usr/share/breezle/assets/MultiLanguage.plist ./usr/share/doc/breezle/copyright; do
    grep -qx -- "$f" "$work/contents" || fail "package lacks $f"
done
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libsdl2-2.0-0 libsdl2-mixer-2.0-0 libpng16-16 libfreetype6 libcurl4; do
    grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
done
if command -v lintian >/dev/null; then
    lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 || { cat "$work/lintian.log"; fail "lintian"; }
fi
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
dpkg --root="$root" --force-depends --force-not-root --force-script-chrootless -i "$deb" >"$work/dpkg.log" 2>&1 ||
    { cat "$work/dpkg.log"; fail "install into $root"; }
[ -x "$root/usr/bin/breezle" ] || fail "not installed"
"$root/usr/bin/breezle" --version >/dev/null || fail "installed program does not run"
dpkg --root="$root" --force-depends --force-not-root --force-script-chrootless -r breezle >>"$work/dpkg.log" 2>&1 ||
    { cat "$work/dpkg.log"; fail "removal"; }
left=$(find "$root/usr" -type f 2>/dev/null | head -n 5)
[ -z "$left" ] || fail "files left after removal: $left"
echo "package ok: $(basename "$deb")"
