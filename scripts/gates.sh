#!/usr/bin/env bash
# The checks that need no build, run first by CI so that a slip shows in seconds:
#  - every tracked C++ file is as clang-format writes it (make format fixes it);
#  - the generated part of Classes/KiteTables.h is what tools/tablegen/kite_tables.py writes
#    today (the tables are the reference; the script must still remake them exactly).
# The compiler's warnings (-Wshadow -Wpedantic -Wnon-virtual-dtor among them) are errors in CI
# builds, so the first build is the next gate.
set -uo pipefail
cd "$(dirname "$0")/.."
failed=0

if ! git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror 2>"${TMPDIR:-/tmp}/breezle-format.$$"; then
    grep -E '^[^ ].*: (error|warning):' "${TMPDIR:-/tmp}/breezle-format.$$" | cut -d: -f1 | sort -u |
        sed 's/^/not formatted: /'
    echo "gates: run make format"
    failed=1
fi
rm -f "${TMPDIR:-/tmp}/breezle-format.$$"

tables=$(mktemp)
cp Classes/KiteTables.h "$tables"
if ! python3 tools/tablegen/kite_tables.py "$tables" >/dev/null || ! cmp -s Classes/KiteTables.h "$tables"; then
    diff -u Classes/KiteTables.h "$tables" | head -n 40
    echo "gates: Classes/KiteTables.h differs from what tools/tablegen/kite_tables.py writes"
    failed=1
fi
rm -f "$tables"

[ $failed -eq 0 ] && echo "gates: formatting and kite tables as generated"
exit $failed
