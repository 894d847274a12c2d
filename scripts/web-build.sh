#!/usr/bin/env bash
# Builds the web page into OUT (default build/web): the libraries for WebAssembly first
# (scripts/web-libs.sh, cached), then the engine, the game and the web host with Emscripten,
# and the site around them with the asset pack of the native build (ASSETS, default
# build/assets) split into the page's packs (hosts/web/site/build_site.py).
# usage: scripts/web-build.sh [OUT] [JOBS] [ASSETS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/build/web}
jobs=${2:-$(nproc)}
assets=${3:-$root/build/assets}
mkdir -p "$out"
out=$(cd "$out" && pwd)
libs=$root/build/web-libs
tree=$root/build/web-cmake

if ! command -v emcc >/dev/null; then
    echo "web: Emscripten is missing (scripts/deps.sh installs Debian's emscripten)"
    exit 1
fi
if [ ! -f "$assets/.assetgen-stamp" ]; then
    echo "web: no asset pack in $assets (make build generates it)"
    exit 1
fi
# The site's fonts are cut with Debian's fontTools, which a Python of its own on the PATH may
# not see.
site_python=
for py in python3 /usr/bin/python3; do
    if command -v "$py" >/dev/null && "$py" -c "import fontTools.subset" 2>/dev/null; then
        site_python=$(command -v "$py")
        break
    fi
done
if [ -z "$site_python" ]; then
    echo "web: fontTools is missing (scripts/deps.sh installs python3-fonttools)"
    exit 1
fi
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
export EM_CACHE=$libs/emcache
start=$(date +%s)
bash "$root/scripts/web-libs.sh" "$libs" "$jobs"
prefix=$libs/prefix
# pkg-config must see the WebAssembly libraries only.
export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig PKG_CONFIG_PATH=
emcmake cmake -S "$root" -B "$tree" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DZLIB_ROOT="$prefix" -DPNG_PNG_INCLUDE_DIR="$prefix/include" \
    -DPNG_LIBRARY="$prefix/lib/libpng16.a" -DZLIB_LIBRARY="$prefix/lib/libz.a" \
    -DZLIB_INCLUDE_DIR="$prefix/include" -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a" \
    -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2" \
    -Dnlohmann_json_DIR="$prefix/share/cmake/nlohmann_json" \
    -DCMAKE_CXX_FLAGS="-fexceptions -include $root/hosts/web/compat/LibcxxCompat.h" -DCMAKE_C_FLAGS="" \
    -DBREEZLE_WEB_ASSETS="$assets" -DBREEZLE_WEB_OUT="$out" -DBREEZLE_SITE_PYTHON="$site_python" \
    >"$tree.configure.log" 2>&1 || {
    tail -n 30 "$tree.configure.log"
    echo "web: configuring failed; the whole output is in $tree.configure.log"
    exit 1
}
bash "$root/scripts/build.sh" "$tree" "$jobs" | sed '$d'
[ "${PIPESTATUS[0]}" -eq 0 ] || exit 1
echo "Web page built in $(( $(date +%s) - start )) s: $out ($(du -sh "$out" | cut -f1) in all)"
