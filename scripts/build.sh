#!/usr/bin/env bash
# Builds with short output: the percentage as it goes, every warning and error in full, and a
# one-line summary. The whole compiler output is kept in BUILD/build.log.
# usage: scripts/build.sh BUILD_DIR JOBS [TARGET...]   (no target: everything)
set -uo pipefail
build=$1 jobs=$2
shift 2
targets=()
for t in "$@"; do targets+=(--target "$t"); done
log=$build/build.log
start=$(date +%s)
mkdir -p "$build"
cmake --build "$build" -j "$jobs" "${targets[@]}" -- --no-print-directory 2>&1 | tee "$log" | awk '
    # "[ 42%] Building CXX object ...": show the percentage in steps of ten, on one line.
    /^\[ *[0-9]+%\]/ {
        p = substr($0, 2, index($0, "%") - 2) + 0
        while (p >= next_step && next_step <= 100) {
            if (!started) { printf "Building:"; started = 1 }
            printf " %d%%", next_step; next_step += 10; fflush()
        }
        next
    }
    /^(Scanning dependencies|Consolidate compiler|-- )/ { next }
    /^[ \t]*$/ { next }
    { if (started) { print ""; started = 0 } print; fflush() }
    END { if (started) print "" }
' next_step=0
rc=${PIPESTATUS[0]}
secs=$(( $(date +%s) - start ))
if [ "$rc" -ne 0 ]; then
    echo "Build FAILED after ${secs} s (exit $rc); the whole output is in $log"
    exit "$rc"
fi
if [ $# -gt 0 ]; then
    echo "Build done in ${secs} s: $*"
    exit 0
fi
echo "Build done in ${secs} s: $build/hosts/desktop/breezle, $build/hosts/headless/breezle-headless, assets in $build/assets"
