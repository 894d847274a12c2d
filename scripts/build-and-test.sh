#!/usr/bin/env bash
# make test after the set-up: builds everything, then runs every test. The web page's libraries
# for WebAssembly (minutes the first time, then kept in build/web-libs) are built beside the
# native build when Emscripten is there, so that the browser check does not begin by waiting
# for them; should that fail, the check builds them itself and says why.
# usage: scripts/build-and-test.sh BUILD_DIR JOBS [ctest options...]
set -uo pipefail
build=$1 jobs=$2
shift 2
root=$(cd "$(dirname "$0")/.." && pwd)
libs_pid=
if command -v emcc >/dev/null; then
    mkdir -p "$root/build"
    # A process group of its own, so that a failed build stops all of it.
    setsid bash "$root/scripts/web-libs.sh" "$root/build/web-libs" "$jobs" >"$root/build/web-libs.txt" 2>&1 &
    libs_pid=$!
    trap '[ -n "$libs_pid" ] && kill -- -"$libs_pid" 2>/dev/null' EXIT
fi
bash "$root/scripts/build.sh" "$build" "$jobs" || exit 1
if [ -n "$libs_pid" ]; then
    wait "$libs_pid" || echo "web libraries not built ahead (see build/web-libs.txt)"
    libs_pid=
fi
bash "$root/scripts/test.sh" "$build" "$jobs" "$@"
