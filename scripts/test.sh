#!/usr/bin/env bash
# Runs every test with short output: the percentage as it goes, each failure with its output,
# then ctest's summary. The whole output is kept in BUILD/test.log.
# usage: scripts/test.sh BUILD_DIR JOBS [ctest options...]
set -uo pipefail
build=$1 jobs=$2
shift 2
log=$(cd "$build" && pwd)/test.log
(cd "$build" && ctest --output-on-failure -j "$jobs" "$@") 2>&1 | tee "$log" | awk '
    # "  12/446 Test  #28: name ....   Passed    0.31 sec": progress only, failures by name.
    match($0, /^ *[0-9]+\/[0-9]+ Test +#[0-9]+: /) {
        split(substr($0, 1, index($0, " Test") - 1), n, "/")
        p = int(100 * n[1] / n[2])
        if ($0 ~ / Passed +[0-9.]+ sec$/) {
            while (p >= next_step) {
                if (!started) { printf "Testing:"; started = 1 }
                printf " %d%%", next_step; next_step += 10; fflush()
            }
            next
        }
        name = substr($0, RSTART + RLENGTH); sub(/ \.+.*/, "", name)
        state = $0; sub(/.*\.+ */, "", state)
        if (started) { print ""; started = 0 }
        print "FAILED " name ": " state; fflush()
        next
    }
    /^ *Start +[0-9]+: / { next }
    /^Test project / { next }
    { if (started) { print ""; started = 0 } print; fflush() }
' next_step=0
exit "${PIPESTATUS[0]}"
