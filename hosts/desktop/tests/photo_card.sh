#!/usr/bin/env bash
# The decoration's photo on the desktop, in a virtual X server: from the main menu through the
# level map into the decoration, a sticker, a tail and a paint stroke light the camera, whose
# photo is copied into the pictures folder and announced on a card over the game (the title and
# text the game passes and the folder), which a tap closes. The terminal meanwhile shows only
# what a user needs, the game's own lines going to the log file; with --verbose they show.
# Every step waits for what it looks for: the hand cursor over the button it is about to press
# (the game answers it then), a line on stderr or in the log, a file.
# Usage: photo_card.sh BREEZLE BREEZLE-SHOTS WORK [ASSETS]. Skipped (77) without Xvfb or xdotool.
set -u
bin=$1; shots_tool=$2; work=$3; assets=${4:-}
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || { echo "SKIP: Xvfb or xdotool missing"; exit 77; }
rm -rf "$work"; mkdir -p "$work/home"

xvfb_pid=; game_pid=
cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; echo "--- stderr ---"; tail -n 30 "$work/stderr"; echo "--- log ---"; tail -n 30 "$work/data/breezle.log"; exit 1; }

exec 3<> <(:)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
read -r -t 10 display <&3 || { echo "FAIL: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
exec 3<&-
export DISPLAY=:$display
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw"
export SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0
# The pictures folder is found from the home folder: this run's own.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
unset XDG_PICTURES_DIR XDG_DATA_HOME

# Waits (up to a bound that only a broken run reaches) until FILE has a line matching PATTERN.
wait_for() {
    local file=$1 pattern=$2
    for _ in $(seq 300); do
        grep -q -- "$pattern" "$file" 2>/dev/null && return 0
        kill -0 "$game_pid" 2>/dev/null || fail "the game ended while waiting for '$pattern'"
        sleep 0.1
    done
    fail "no '$pattern' in $file"
}
# The cursor shape the game shows now: the last it logged, the arrow before it logged one.
cursor() {
    local last; last=$(grep "^breezle: cursor " "$work/stderr" | tail -n 1 | cut -d' ' -f3)
    echo "${last:-arrow}"
}
wait_cursor() {
    for _ in $(seq 300); do
        [ "$(cursor)" = "$1" ] && return 0
        kill -0 "$game_pid" 2>/dev/null || fail "the game ended while waiting for the $1"
        sleep 0.1
    done
    fail "the cursor never became the $1 at $2"
}
# Design points (1024 x 768, y up) to the 1024 x 768 window's pixels.
at() { echo "$1 $((768 - $2))"; }
# Presses the button at design X Y once the game answers it: the pointer first rests where
# nothing is (the arrow), then on the button until the hand shows.
hover() {
    xdotool mousemove --window "$wid" $(at 512 740)
    wait_cursor arrow "512 740"
    xdotool mousemove --window "$wid" $(at "$1" "$2")
    wait_cursor hand "$1 $2"
}
press() { hover "$1" "$2"; xdotool click 1; }
shot() {
    local before; before=$(grep -c "screenshot saved to" "$work/stderr")
    xdotool key --window "$wid" F12
    for _ in $(seq 300); do
        [ "$(grep -c "screenshot saved to" "$work/stderr")" -gt "$before" ] && break
        sleep 0.1
    done
    grep "screenshot saved to" "$work/stderr" | tail -n 1 | sed 's/.*saved to //'
}
# Pixels of the card's fill colour in its top band (design points, y up).
card_pixels() { "$shots_tool" count "$1" 255 255 255 2 212 700 812 740; }

args=(--data "$work/data" --trace-input --seed 3 --window 1024x768)
[ -n "$assets" ] && args+=(--assets "$assets")
"$bin" "${args[@]}" >"$work/stdout" 2>"$work/stderr" &
game_pid=$!
wid=$(timeout 15 xdotool search --sync --onlyvisible --name '^Breezle' | head -n 1)
[ -n "$wid" ] || fail "no window"

press 512 253    # the main menu's play button
press 486 182    # level 3 on the map: the decoration, with the ready-made kite
press 62 545     # sticker 1
press 956 395    # the tails tool
press 62 445     # tail 2
press 958 228    # the paint tool, on its first colour
hover 62 545     # the colours listen: so does the canvas
xdotool mousemove --window "$wid" $(at 430 330) mousedown 1
for x in 450 470 490 510 530 550 570 590 600; do xdotool mousemove --window "$wid" $(at $x 320); done
xdotool mouseup 1
press 975 79     # the camera, lit once a sticker, a tail and paint are on the kite
wait_for "$work/stderr" "breezle: photo saved to"
wait_for "$work/data/breezle.log" "breezle: message "
with_card=$(shot)
xdotool mousemove --window "$wid" $(at 512 384) click 1
wait_for "$work/stderr" "breezle: input up 0 at 512 384"
without_card=$(shot)
kill -TERM "$game_pid"; wait "$game_pid"; rc=$?; game_pid=

[ $rc -eq 0 ] || fail "exit code $rc"
ls "$work/home/Pictures/Breezle/"Breezle-*.png >/dev/null 2>&1 || fail "no photo in the pictures folder"
cmp -s "$(ls "$work/home/Pictures/Breezle/"Breezle-*.png | head -n 1)" "$work/data/Image_Save_Plaster.png" ||
    fail "the copy is not the photo"
band=$((600 * 40))
n=$(card_pixels "$with_card"); [ "$n" -gt $((band / 2)) ] || fail "no card in $with_card ($n of $band)"
n=$(card_pixels "$without_card"); [ "$n" -lt $((band / 20)) ] || fail "the card stayed after a tap ($n of $band)"
grep -q "^breezle: message Saved: Your image has been saved" "$work/data/breezle.log" ||
    fail "the card's message is not in the log"

# The terminal: notices only (this run asked for the input trace); the game's lines are in the log.
others=$(grep -v -E "^breezle: (input|cursor|photo saved to|screenshot saved to) " "$work/stderr")
[ -z "$others" ] || fail "more than notices on the terminal: $others"
grep -q "^ccp(POSX" "$work/data/breezle.log" || fail "the game's touch lines are not in the log"
grep -q "^breezle: java " "$work/data/breezle.log" || fail "the bridge calls are not in the log"

# --verbose: the game's own lines on the terminal too.
"$bin" --data "$work/data-verbose" --verbose ${assets:+--assets "$assets"} >/dev/null 2>"$work/verbose.err" &
game_pid=$!
wait_for "$work/verbose.err" "^breezle: java "
kill -TERM "$game_pid"; wait "$game_pid"; game_pid=
echo "photo copied, card shown and closed by a tap; terminal quiet, --verbose shows the log"
