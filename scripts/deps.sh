#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the hosts need. Runs apt-get when we are
# root; otherwise prints the exact command and stops.
set -euo pipefail

build_pkgs="cmake g++ make pkg-config ccache libpng-dev zlib1g-dev libdeflate-dev libfreetype-dev
  libharfbuzz-dev libpugixml-dev nlohmann-json3-dev libcurl4-openssl-dev libgtest-dev libgmock-dev
  libbenchmark-dev libpixman-1-dev openjdk-17-jdk-headless python3
  fonts-dejavu-core fonts-freefont-ttf fonts-noto-core fonts-wqy-microhei fonts-nanum fonts-noto-cjk espeak-ng
  lame clang libclang-rt-dev clang-format"
# The GPU renderer: GL ES 3 headers, and Mesa's software GL for its tests under Xvfb.
desktop_pkgs="libsdl2-dev libsdl2-mixer-dev libx11-dev xvfb xdotool x11-utils openbox dpkg-dev lintian
  desktop-file-utils appstream libgles-dev libegl-dev libgl1-mesa-dri libglx-mesa0 libegl-mesa0"
# The web page (make web) and its browser test; the libraries for WebAssembly are built from
# Debian's source packages (scripts/web-libs.sh), which needs deb-src lines. The page's fonts
# are cut to the characters of its texts with fontTools.
web_pkgs="emscripten chromium dpkg-dev python3-fonttools"
command -v npm >/dev/null || web_pkgs="$web_pkgs npm"

pkgs="$build_pkgs $desktop_pkgs $web_pkgs"

# deb-src lines for the suite this machine runs, from Debian's archive, when there are none.
src_list=/etc/apt/sources.list.d/breezle-src.sources
added_src=0
if [ "$(id -u)" -eq 0 ] && ! grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    suite=$(. /etc/os-release 2>/dev/null && echo "${VERSION_CODENAME:-}")
    if [ -n "$suite" ]; then
        printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: %s %s-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
            "$suite" "$suite" >"$src_list"
        echo "Added Debian's source packages ($suite) to apt: $src_list"
        added_src=1
    fi
fi

missing=()
for p in $pkgs; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
    [ "$added_src" -eq 1 ] && apt-get update -q >/dev/null
    exit 0
fi

cmd="apt-get install -y --no-install-recommends ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
    echo "Missing Debian packages. Please run as root:"
    echo "  apt-get update && $cmd"
    exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -q >/dev/null || true
$cmd
