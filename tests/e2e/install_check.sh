#!/usr/bin/env bash
# `cmake --install` into a fresh prefix lays out the XDG tree, and the installed program, started
# from an empty folder with an empty home and no options, finds its assets and reaches the main
# menu in a virtual X server. Without Xvfb the run part is skipped (the layout is still checked).
set -u
build=$1; work=$2
rm -rf "$work"; mkdir -p "$work/empty" "$work/home"
prefix=$work/prefix
fail() { echo "FAIL: $*"; exit 1; }
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "install"; }
id=org.breezle.Breezle
for f in bin/breezle share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
         share/man/man6/breezle.6.gz share/breezle/assets/MultiLanguage.plist \
         share/icons/hicolor/48x48/apps/$id.png share/icons/hicolor/256x256/apps/$id.png; do
    [ -s "$prefix/$f" ] || fail "missing $f"
done
[ -e "$prefix/share/breezle/assets/.assetgen-stamp" ] && fail "build stamp installed"
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "desktop entry"
fi
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" >"$work/appstream.log" 2>&1 ||
        { cat "$work/appstream.log"; fail "metainfo"; }
fi
zcat "$prefix/share/man/man6/breezle.6.gz" | grep -q "fullscreen" || fail "man page lacks the options"
"$prefix/bin/breezle" --version | grep -qx "breezle [0-9.]*" || fail "--version"

command -v Xvfb >/dev/null || { echo "layout checked; SKIP the run: no Xvfb"; exit 0; }
source "$(dirname "$0")/../../hosts/desktop/tests/xvfb_server.sh"
game= xvfb_pid=
trap '[ -n "$game" ] && kill $game 2>/dev/null; [ -n "$xvfb_pid" ] && kill $xvfb_pid 2>/dev/null; wait 2>/dev/null' EXIT
start_xvfb_server "$work/xvfb.log" || fail "Xvfb did not start"
# A new user's empty environment. In a sanitizer build the leak check is left to the desktop
# host's own tests: started this bare, the program loads and unloads system modules whose
# allocations LeakSanitizer can no longer name (or suppress).
# It plays until the main menu has been reported, then is asked to quit as a desktop does.
(cd "$work/empty" && exec env -i PATH=/usr/bin:/bin HOME="$work/home" DISPLAY="$DISPLAY" \
    SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software ${LSAN_OPTIONS:+ASAN_OPTIONS=detect_leaks=0} \
    "$prefix/bin/breezle" --shot "$work/shot.png" >"$work/stdout" 2>"$work/stderr") &
game=$!
log=$work/home/.local/share/breezle/breezle.log
for _ in $(seq 1200); do  # a bound against a hang only: a slow machine just takes longer
    grep -q '"Breezle: Main screen"' "$log" 2>/dev/null && break
    kill -0 $game 2>/dev/null || break
    sleep 0.1
done
kill -TERM $game 2>/dev/null
wait $game
rc=$?
[ $rc -eq 0 ] || { cat "$work/stderr"; fail "installed program exit $rc"; }
# The terminal has only notices; the game's lines are in the log in the data folder.
grep -q "assets $prefix/share/breezle/assets" "$log" || { cat "$work/stderr" "$log"; fail "assets not found"; }
grep -q "cannot load\|no asset pack" "$work/stderr" "$log" && { cat "$work/stderr" "$log"; fail "missing pictures"; }
grep -q '"Breezle: Main screen"' "$log" || { cat "$work/stderr" "$log"; fail "main menu not reached"; }
[ -s "$work/shot.png" ] || fail "no screenshot"
[ -z "$(ls -A "$work/empty")" ] || fail "wrote into the folder it was started from"
[ -d "$work/home/.local/share/breezle" ] || fail "no data folder under the home"
echo "installed tree and program ok"
