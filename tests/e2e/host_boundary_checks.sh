#!/usr/bin/env bash
# What the hosts refuse at the process boundary: exit 2 and a message naming the option or the
# script line, before anything runs. And what they mend at start: our own stale temporaries
# in the data folder are removed; the desktop host plays on with a data folder that takes no
# writes, after saying once that nothing will be saved.
set -u
headless=$1; desktop=$2; assets=$3; work=$4
rm -rf "$work"; mkdir -p "$work/empty"
fails=0; passes=0
ok() { passes=$((passes+1)); }
fail() { echo "FAIL: $*"; fails=$((fails+1)); }
# name, expected text on stderr, then the options after --assets
refused() {
    local name=$1 want=$2; shift 2
    "$headless" --assets "$work/empty" "$@" >"$work/out" 2>"$work/err"; local rc=$?
    if [ $rc -eq 2 ] && grep -qF -- "$want" "$work/err"; then ok; else
        fail "$name: rc=$rc, stderr: $(head -c 300 "$work/err")"; fi
}
script() { printf '%b' "$2" >"$work/$1"; }

refused "--until past a day" "--until" --data "$work/d" --until 1e18
refused "--until in hex" "--until" --data "$work/d" --until 0x10
refused "--until over 24 h" "--until" --data "$work/d" --until 86401
refused "--seed past 32 bits" "--seed" --data "$work/d" --seed 4294967296
refused "--seed with a sign" "--seed" --data "$work/d" --seed +5
refused "an option as a value" "--data needs a value, not the option --log" --data --log "$work/x"
mkdir -p "$work/folder"
refused "--script naming a folder" "--script" --data "$work/d" --script "$work/folder"
refused "--script a device" "--script" --data "$work/d" --script /dev/zero
head -c 5000000 /dev/zero | tr '\0' '#' >"$work/big.txt"
refused "--script too large" "larger than" --data "$work/d" --script "$work/big.txt"
touch "$work/a-file"
refused "--data naming a file" "--data" --data "$work/a-file"
refused "--data inside a file" "--data" --data "$work/a-file/sub"
long=$work/$(printf 'x%.0s' $(seq 1 300)); long=$long/$long/$long/$long/$long/$long/$long/$long/$long/$long/$long/$long/$long/$long
refused "--data over 4096 bytes" "--data" --data "$long"
script hex.txt "at 0x10\n"
refused "a hex number" "hex.txt:1:" --data "$work/d" --script "$work/hex.txt"
script nul.txt "at 1\ntap 5\0 5\n"
refused "a NUL after a number" "nul.txt:2:" --data "$work/d" --script "$work/nul.txt"
script exp.txt "wait 1e3\n"
refused "an exponent" "exp.txt:1:" --data "$work/d" --script "$work/exp.txt"
script inner-bom.txt "at 1\n\xEF\xBB\xBFtap 1 1\n"
refused "a mark inside the text" "unknown command '\\xEF\\xBB\\xBFtap'" --data "$work/d" --script "$work/inner-bom.txt"
script shot-words.txt "at 1\nshot a b\n"
refused "extra words after a shot's name" "shot-words.txt:2:" --data "$work/d" --script "$work/shot-words.txt"
refused "an unknown option last" "unknown option --nope" --data "$work/d" --nope
refused "an unknown option before another" "unknown option --nope" --nope --log "$work/x" --data "$work/d"
for size in " 800x600" "1024X768" "800x600x" "+800x600" "800x 600" "0800x600x"; do
    refused "--window '$size'" "--window" --data "$work/d" --window "$size"
done
refused "--assets naming no folder" "--assets $work/none does not exist" --data "$work/d" --assets "$work/none"
refused "--assets without the pack" "--assets $work/empty holds no asset pack" --data "$work/d"

# A run whose event log or shots cannot all be written fails and says so.
script one-shot.txt "at 0.2\nshot one\n"
"$headless" --assets "$assets" --data "$work/d" --script "$work/one-shot.txt" --log /dev/full 2>"$work/err"; rc=$?
[ $rc -ne 0 ] && grep -q "writing the event log /dev/full failed" "$work/err" && ok || fail "--log /dev/full: rc=$rc $(head -c 300 "$work/err")"
"$headless" --assets "$assets" --data "$work/d" --script "$work/one-shot.txt" --shots "$work/a-file" 2>"$work/err"; rc=$?
[ $rc -ne 0 ] && grep -q "cannot save the shot" "$work/err" && ok || fail "shots into a file: rc=$rc $(head -c 300 "$work/err")"

# A leading byte-order mark is skipped; our stale ".NAME.tmp" files go, other files stay.
script bom.txt "\xEF\xBB\xBFat 0.1\ntap 10 10\n"
mkdir -p "$work/data"
echo half >"$work/data/.settings.json.tmp"; echo mine >"$work/data/notes.tmp"; echo x >"$work/data/.keep"
echo outside >"$work/outside"; ln -s "$work/outside" "$work/data/.write-test.tmp"
"$headless" --assets "$assets" --data "$work/data" --script "$work/bom.txt" --log "$work/bom.jsonl" 2>"$work/err"
rc=$?
[ $rc -eq 0 ] && grep -q '"kind":"down"' "$work/bom.jsonl" && ok || fail "script with a mark: rc=$rc $(head -c 300 "$work/err")"
[ ! -e "$work/data/.settings.json.tmp" ] && [ -e "$work/data/notes.tmp" ] && [ -e "$work/data/.keep" ] && ok ||
    fail "stale temporaries: $(ls -A "$work/data")"
[ "$(cat "$work/outside")" = outside ] && [ ! -L "$work/data/.write-test.tmp" ] && ok ||
    fail "a link at the write test's name was followed"

# The desktop host plays on without a writable folder and says so once.
if [ -x "$desktop" ] && command -v Xvfb >/dev/null; then
    # Leaks are the desktop suite's business; here only what the host says and does counts.
    ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy bash "$(dirname "$0")/../../hosts/desktop/tests/with_xvfb.sh" "$desktop" --assets "$assets" --data "$work/a-file/sub" --quit-after 0.5 \
        >"$work/dout" 2>"$work/derr"; rc=$?
    n=$(grep -c "nothing will be saved" "$work/derr")
    [ $rc -eq 0 ] && [ "$n" -eq 1 ] && ok || fail "desktop without a data folder: rc=$rc, said $n times"
    "$desktop" --quit-after 1e9 2>"$work/derr"; rc=$?
    [ $rc -eq 2 ] && grep -q -- "--quit-after" "$work/derr" && ok || fail "desktop --quit-after 1e9: rc=$rc"
fi
echo "$passes passed, $fails failed"
[ $fails -eq 0 ]
