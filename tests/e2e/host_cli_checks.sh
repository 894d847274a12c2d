#!/usr/bin/env bash
# The hosts' command lines: help and version on stdout with exit 0, bad options on stderr with
# exit 2; and the demo as the Makefile runs it, with relative folders, saves the kite it
# announces (the snapshot is written and read back through the same folder).
set -u
headless=$1; desktop=$2; assets=$3; script=$4; work=$5
rm -rf "$work"; mkdir -p "$work"
fails=0
fail() { echo "FAIL: $*"; fails=$((fails+1)); }
for bin in "$headless" "$desktop"; do
    [ -x "$bin" ] || continue
    name=$(basename "$bin")
    out=$("$bin" --help 2>"$work/err"); rc=$?
    [ $rc -eq 0 ] && grep -q "^usage: $name" <<<"$out" && [ ! -s "$work/err" ] || fail "$name --help (rc $rc)"
    out=$("$bin" --version 2>/dev/null); rc=$?
    [ $rc -eq 0 ] && grep -qx "$name [0-9.]*" <<<"$out" || fail "$name --version: $out"
    out=$("$bin" --no-such-option 1 2>"$work/err"); rc=$?
    [ $rc -eq 2 ] && [ -z "$out" ] && grep -q "unknown option --no-such-option" "$work/err" || fail "$name bad option (rc $rc)"
    out=$("$bin" --seed 2>"$work/err"); rc=$?
    [ $rc -eq 2 ] && grep -q "needs a value" "$work/err" || fail "$name missing value (rc $rc)"
done
# The demo from its own folder with relative paths, as make demo passes them.
mkdir -p "$work/tree" && ln -s "$assets" "$work/tree/assets"
(cd "$work/tree" && "$headless" --assets assets --data demo/data --script "$script" \
    --log demo/events.jsonl --shots demo/shots 2>demo-stderr.txt) || fail "demo run"
[ -s "$work/tree/demo/data/Image_Save_Kites.png" ] || { fail "no saved kite"; grep -i save "$work/tree/demo-stderr.txt"; }
grep -q "cannot be read" "$work/tree/demo-stderr.txt" && fail "a snapshot could not be read back"
echo "$fails failed"
[ $fails -eq 0 ]
