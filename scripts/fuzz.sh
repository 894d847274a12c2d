#!/usr/bin/env bash
# Runs every libFuzzer harness of tests/fuzz for SECONDS each, built by clang with ASan and
# UBSan in build-fuzz, each seeded from the asset pack (pictures, property lists, skeletons and
# atlases) and the headless scripts. Prints the executions of each run; a crash stops with its
# reproducer kept in build-fuzz/fuzz-runs/NAME/.
#   scripts/fuzz.sh SECONDS [JOBS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}; jobs=${2:-6}
build=build-fuzz
command -v clang++ >/dev/null || { echo "fuzz: clang++ is not installed (scripts/deps.sh installs it)"; exit 1; }
cmake -S . -B $build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
    -DCMAKE_CXX_COMPILER=clang++ -DBREEZLE_FUZZ=ON -DBREEZLE_SANITIZE=ON -DBREEZLE_BENCH=OFF \
    -DBREEZLE_DESKTOP=OFF -DCMAKE_CXX_FLAGS=-Wno-overloaded-virtual >/dev/null
# The seeds come from the asset pack. The default build's pack is the same pack (it is made
# deterministically), so it is made here only when there is none: generating it under the
# sanitizers takes minutes.
targets=(fuzz_png fuzz_plist fuzz_skeleton fuzz_script)
assets=build/assets
[ -e "$assets/.assetgen-stamp" ] || { targets+=(assets); assets=$build/assets; }
cmake --build $build -j "$jobs" --target "${targets[@]}" >/dev/null 2>&1 || { echo "fuzz: the build failed"; exit 1; }
runs=$build/fuzz-runs
status=0
for name in png plist skeleton script; do
    corpus=$runs/$name/corpus; seeds=$runs/$name/seeds
    rm -rf "$seeds"; mkdir -p "$corpus" "$seeds"
    case $name in
        png) n=0  # the small pictures: a seed over 64 KiB only slows the runs down
             for f in "$assets"/*.png; do
                 [ "$(stat -c %s "$f")" -lt 65536 ] || continue
                 cp "$f" "$seeds"/; n=$((n+1)); [ $n -lt 80 ] || break
             done ;;
        plist) cp "$assets"/*.plist "$seeds"/ 2>/dev/null || true ;;
        skeleton) cp "$assets"/*.json "$assets"/*.atlas "$seeds"/ 2>/dev/null || true ;;
        script) cp hosts/headless/scripts/*.txt "$seeds"/ ;;
    esac
    log=$runs/$name/log.txt
    if "$build/tests/fuzz/fuzz_$name" "$corpus" "$seeds" -max_total_time="$seconds" \
        -max_len=1048576 -rss_limit_mb=2048 -timeout=20 -print_final_stats=1 \
        -artifact_prefix="$runs/$name/" >"$log" 2>&1; then
        execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
        echo "fuzz_$name: $execs executions in $seconds s, no crash"
    else
        echo "fuzz_$name: FAILED, see $log"; tail -n 30 "$log"; status=1
    fi
done
exit $status
