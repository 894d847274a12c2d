#!/usr/bin/env bash
# A malformed script stops the run before it starts: exit 2 and a message naming the line.
set -u
bin=$1; work=$2
rm -rf "$work"; mkdir -p "$work"
fails=0; passes=0
check() {  # name, script text, expected line number
    printf '%b' "$2" > "$work/s.txt"
    out=$("$bin" --assets "$work" --data "$work/data" --script "$work/s.txt" --log "$work/log" 2>&1)
    rc=$?
    if [ $rc -eq 2 ] && grep -q "s.txt:$3:" <<<"$out" && [ ! -s "$work/log" ]; then
        passes=$((passes+1))
    else
        echo "FAIL $1: rc=$rc out=$out"; fails=$((fails+1))
    fi
}
check "unknown command" "at 1\nfly 3\n" 2
check "missing number" "tap 10\n" 1
check "not a number" "# comment\n\ndown 1 x\n" 3
check "time going back" "at 2\nat 1\n" 2
check "drag without duration" "drag 1 2 3 4\n" 1
check "odd path" "path 1 0 0 5\n" 1
check "text after quit" "quit\nback\n" 2
check "shot escaping the folder" "shot ../x\n" 1
check "touch id not whole" "down 1 2 0.5\n" 1
"$bin" --assets "$work" 2>/dev/null; [ $? -eq 2 ] && passes=$((passes+1)) || { echo "FAIL missing --data"; fails=$((fails+1)); }
"$bin" --assets "$work" --data "$work/d" --window 10x10 2>/dev/null; [ $? -eq 2 ] && passes=$((passes+1)) || { echo "FAIL tiny window"; fails=$((fails+1)); }
echo "$passes passed, $fails failed"
[ $fails -eq 0 ]
