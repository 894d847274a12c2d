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
source "$(dirname "$0")/xvfb.sh"
rm -rf "$work"; mkdir -p "$work/home"
start_xvfb "$work"
# The pictures folder is found from the home folder: this run's own.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
unset XDG_PICTURES_DIR XDG_DATA_HOME

# The cursor shape the game shows now: the last it logged, the arrow before it logged one.
cursor() {
    local last; last=$(grep "^breezle: cursor " "$work/stderr" | tail -n 1 | cut -d' ' -f3)
    echo "${last:-arrow}"
}
is_cursor() { [ "$(cursor)" = "$1" ]; }
wait_cursor() { wait_until "$1 cursor at $2" is_cursor "$1"; }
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
# Pixels of the card's fill colour in a band along its bottom (design points, y up).
card_pixels() { "$shots_tool" count "$1" 255 255 255 2 212 30 812 60; }

args=(--data "$work/data" --trace-input --seed 3 --window 1024x768)
[ -n "$assets" ] && args+=(--assets "$assets")
"$bin" "${args[@]}" >"$work/stdout" 2>"$work/stderr" &
game_pid=$!
wid=$(game_window) || exit 1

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
with_card=$(window_shot "$wid") || exit 1
xdotool mousemove --window "$wid" $(at 512 384) click 1
wait_for "$work/stderr" "breezle: input up 0 at 512 384"
without_card=$(window_shot "$wid") || exit 1
kill -TERM "$game_pid"; wait "$game_pid"; rc=$?; game_pid=

[ $rc -eq 0 ] || fail "exit code $rc"
ls "$work/home/Pictures/Breezle/"Breezle-*.png >/dev/null 2>&1 || fail "no photo in the pictures folder"
cmp -s "$(ls "$work/home/Pictures/Breezle/"Breezle-*.png | head -n 1)" "$work/data/Image_Save_Plaster.png" ||
    fail "the copy is not the photo"
band=$((600 * 30))
n=$(card_pixels "$with_card"); [ "$n" -gt $((band / 2)) ] || fail "no card in $with_card ($n of $band)"
n=$(card_pixels "$without_card"); [ "$n" -lt $((band / 20)) ] || fail "the card stayed after a tap ($n of $band)"
grep -q "^breezle: message Saved: Your image has been saved" "$work/data/breezle.log" ||
    fail "the card's message is not in the log"

# The terminal: notices only (this run asked for the input trace); the game's lines are in the log.
others=$(grep -v -E "^breezle: (input|cursor|photo saved to|screenshot saved to) " "$work/stderr")
[ -z "$others" ] || fail "more than notices on the terminal: $others"
grep -q "^ccp(POSX" "$work/data/breezle.log" || fail "the game's touch lines are not in the log"
grep -q "^Analytics: " "$work/data/breezle.log" || fail "the game's screen reports are not in the log"
grep -q "^breezle: java " "$work/data/breezle.log" || fail "the bridge calls are not in the log"

# --verbose: the game's own lines on the terminal too (the main menu's screen report).
"$bin" --data "$work/data-verbose" --verbose ${assets:+--assets "$assets"} >/dev/null 2>"$work/verbose.err" &
game_pid=$!
wait_for "$work/verbose.err" "^Analytics: "
kill -TERM "$game_pid"; wait "$game_pid"; game_pid=
echo "photo copied, card shown and closed by a tap; terminal quiet, --verbose shows the log"
