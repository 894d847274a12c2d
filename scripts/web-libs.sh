#!/usr/bin/env bash
# Builds the libraries the engine links (zlib, libpng, FreeType, HarfBuzz, libdeflate, pugixml,
# nlohmann-json) for WebAssembly from Debian's source packages, at the versions pinned below.
# Sources come from Debian's archive only (apt-get source, which needs deb-src lines: scripts/
# deps.sh adds them); nothing else is downloaded. Each library is built once and kept in
# PREFIX (default build/web-libs); a library is built again only when its pin changes.
# usage: scripts/web-libs.sh [PREFIX] [JOBS]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/build/web-libs}
jobs=${2:-$(nproc)}
mkdir -p "$out"
out=$(cd "$out" && pwd)
prefix=$out/prefix
src=$out/src
mkdir -p "$prefix/lib/pkgconfig" "$prefix/include" "$src"

# Source package, version (as in Debian's archive). Keep these to what bookworm carries.
pins=(
    "zlib 1:1.2.13.dfsg-1"
    "libpng1.6 1.6.39-2+deb12u5"
    "freetype 2.12.1+dfsg-5+deb12u4"
    "harfbuzz 6.0.0+dfsg-3"
    "libdeflate 1.14-1"
    "pugixml 1.13-0.2"
    "nlohmann-json3 3.11.2-2"
)

for tool in emcc emcmake emar dpkg-source apt-get; do
    command -v "$tool" >/dev/null || { echo "web-libs: $tool is missing (scripts/deps.sh installs it)"; exit 1; }
done
# Debian's emscripten runs its JavaScript tools with the node on the PATH, which may not look in
# Debian's own module folder (acorn lives there).
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
export EM_CACHE=${EM_CACHE:-$out/emcache}
if [ ! -d "$EM_CACHE" ]; then
    # The system libraries Debian ships prebuilt; a writable copy lets emcc add what it lacks.
    cp -a /usr/share/emscripten/cache "$EM_CACHE"
fi

common_flags="-O2"
cmake_common=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix"
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix"
    -DCMAKE_C_FLAGS="$common_flags" -DCMAKE_CXX_FLAGS="$common_flags"
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_POLICY_DEFAULT_CMP0074=NEW)

log=$out/build.log
: >"$log"

# Fetches and unpacks PACKAGE=VERSION (Debian's patches applied) into src/; prints the folder.
unpack() {
    local pkg=$1 ver=$2 upstream dir
    upstream=${ver#*:}
    upstream=${upstream%-*}
    dir=$src/$pkg-$upstream
    if [ ! -f "$dir/.unpacked-$ver" ]; then
        rm -rf "$dir"
        (cd "$src" && apt-get source -q --download-only "$pkg=$ver" >>"$log" 2>&1) || {
            echo "web-libs: cannot fetch the source of $pkg $ver from Debian's archive (see $log)." >&2
            echo "  deb-src lines are needed (scripts/deps.sh adds them); if the version is gone" >&2
            echo "  from the archive, update its pin in scripts/web-libs.sh." >&2
            exit 1
        }
        local dsc
        dsc=$(ls "$src/${pkg}_${ver#*:}.dsc")
        (cd "$src" && dpkg-source -x "$dsc" "$dir" >>"$log" 2>&1)
        touch "$dir/.unpacked-$ver"
    fi
    echo "$dir"
}

cmake_lib() {
    local dir=$1
    shift
    rm -rf "$dir/wasm-build"
    emcmake cmake -S "$dir" -B "$dir/wasm-build" "${cmake_common[@]}" "$@" >>"$log" 2>&1 || return 1
    cmake --build "$dir/wasm-build" -j "$jobs" >>"$log" 2>&1 || return 1
    cmake --install "$dir/wasm-build" >>"$log" 2>&1 || return 1
}

write_pc() {  # name version libs [requires]
    cat >"$prefix/lib/pkgconfig/$1.pc" <<EOF
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: $1
Description: $1 for WebAssembly
Version: $2
Requires: ${4:-}
Libs: -L\${libdir} $3
Cflags: -I\${includedir}$5
EOF
}

build_one() {
    local pkg=$1 ver=$2 dir
    dir=$(unpack "$pkg" "$ver")
    case $pkg in
        zlib)
            # Its CMake file names Windows sources that the Debian tarball leaves out: the
            # library is its top-level C files.
            rm -rf "$dir/wasm-build" && mkdir -p "$dir/wasm-build"
            (cd "$dir/wasm-build" && for f in adler32 compress crc32 deflate gzclose gzlib gzread \
                gzwrite infback inffast inflate inftrees trees uncompr zutil; do
                emcc $common_flags -DHAVE_UNISTD_H -c "../$f.c" -o "$f.o" || exit 1
            done && emar rcs libz.a ./*.o) >>"$log" 2>&1 || return 1
            cp "$dir/wasm-build/libz.a" "$prefix/lib/"
            cp "$dir/zlib.h" "$dir/zconf.h" "$prefix/include/"
            ;;
        libpng1.6)
            cmake_lib "$dir" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
                -DPNG_HARDWARE_OPTIMIZATIONS=OFF -Dld-version-script=OFF -DZLIB_ROOT="$prefix" \
                -DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a" \
                -DM_LIBRARY=""
            ;;
        freetype)
            cmake_lib "$dir" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_BZIP2=ON \
                -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON -DZLIB_ROOT="$prefix" \
                -DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a"
            ;;
        harfbuzz)
            cmake_lib "$dir" -DHB_HAVE_FREETYPE=ON -DHB_BUILD_SUBSET=OFF -DHB_HAVE_GLIB=OFF \
                -DHB_HAVE_ICU=OFF -DHB_HAVE_GOBJECT=OFF -DHB_BUILD_TESTS=OFF \
                -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2" \
                -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a"
            write_pc harfbuzz 6.0.0 "-lharfbuzz" "" " -I\${includedir}/harfbuzz"
            ;;
        libdeflate)
            rm -f "$dir"/*.a "$dir"/lib/*.o "$dir"/lib/*/*.o
            (cd "$dir" && emmake make -j "$jobs" CC=emcc AR=emar CFLAGS="$common_flags" \
                DISABLE_SHARED=1 libdeflate.a >>"$log" 2>&1) || return 1
            cp "$dir/libdeflate.a" "$prefix/lib/"
            cp "$dir/libdeflate.h" "$prefix/include/"
            write_pc libdeflate 1.14 "-ldeflate" "" ""
            ;;
        pugixml)
            cmake_lib "$dir" -DPUGIXML_BUILD_TESTS=OFF
            write_pc pugixml 1.13 "-lpugixml" "" ""
            ;;
        nlohmann-json3)
            cmake_lib "$dir" -DJSON_BuildTests=OFF -DJSON_Install=ON
            ;;
    esac
}

built=()
for pin in "${pins[@]}"; do
    pkg=${pin%% *} ver=${pin#* }
    stamp=$prefix/.built-$pkg
    if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$ver" ]; then continue; fi
    start=$(date +%s)
    if ! build_one "$pkg" "$ver"; then
        echo "web-libs: building $pkg $ver failed; the output is in $log" >&2
        tail -n 20 "$log" >&2
        exit 1
    fi
    echo "$ver" >"$stamp"
    built+=("$pkg $ver ($(( $(date +%s) - start )) s)")
done
for b in "${built[@]}"; do echo "web-libs: built $b"; done
exit 0
