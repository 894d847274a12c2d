#!/usr/bin/env bash
# F11 in a virtual X server, without a window manager and then under one (openbox): the
# window covers the screen, the picture fills it with the 4:3 letterbox kept (nothing
# cropped), and a second F11 brings the window back to its size.
# Usage: fullscreen.sh BREEZLE WORK [ASSETS]. Skipped (77) without Xvfb or xdotool.
set -u
bin=$1; work=$2; assets=${3:-}
source "$(dirname "$0")/xvfb.sh"
rm -rf "$work"; mkdir -p "$work"
start_xvfb "$work"   # 1280 x 1024: the 4:3 picture is 1280 x 960 with bars of 32 above and below

geometry() { xdotool getwindowgeometry "$wid" | sed -n 's/ *Geometry: //p'; }
is_geometry() { [ "$(geometry)" = "$1" ]; }
# "W H TOP-BAR-BLACK PICTURE-LIT" of a screenshot.
shot_facts() {
    python3 - "$1" <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
w, h, depth, ctype = struct.unpack(">IIBB", data[16:26])
bpp = 3 if ctype == 2 else 4
idat, pos = b"", 8
while pos < len(data):
    n, kind = struct.unpack(">I4s", data[pos:pos + 8])
    if kind == b"IDAT": idat += data[pos + 8:pos + 8 + n]
    pos += 12 + n
raw, stride = zlib.decompress(idat), w * bpp
# A black row below a black row (or the top edge) is stored as zeros whatever its filter, so
# the bars are checked without unfiltering: all but the first row of the bottom bar.
def row_black(y):
    return not any(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
bars = (h - w * 3 // 4) // 2
black = bars > 0 and all(row_black(y) for y in list(range(0, bars - 1)) + list(range(h - bars + 1, h)))
middle = raw[(h // 2) * (stride + 1) + 1:(h // 2 + 1) * (stride + 1)]
print(w, h, int(black), int(any(middle)))
PY
}

check_fullscreen() {
    local label=$1 shot
    xdotool key --window "$wid" F11
    wait_until "$label: a window over the whole screen" is_geometry 1280x1024
    wait_for "$work/data/breezle.log" "breezle: full screen on by $2"
    wait_for "$work/data/breezle.log" "breezle: frame 1280x960 at 0,32"
    shot=$(window_shot "$wid") || exit 1
    [ "$(shot_facts "$shot")" = "1280 1024 1 1" ] || fail "$label: full screen shows $(shot_facts "$shot")"
    xdotool key --window "$wid" F11
    wait_until "$label: the window back at 1024x768" is_geometry 1024x768
    wait_for "$work/data/breezle.log" "breezle: frame 1024x768 at 0,0"
    shot=$(window_shot "$wid") || exit 1
    [ "$(shot_facts "$shot")" = "1024 768 0 1" ] || fail "$label: the window shows $(shot_facts "$shot")"
}

run_game() {
    rm -rf "$work/data"
    "$bin" --data "$work/data" --window 1024x768 --quit-after 600 ${assets:+--assets "$assets"} \
        >"$work/stdout" 2>"$work/stderr" &
    game_pid=$!
    wid=$(game_window) || exit 1
}
stop_game() { kill -TERM "$game_pid"; wait "$game_pid"; local rc=$?; game_pid=; [ $rc -eq 0 ] || fail "exit code $rc"; }

run_game
check_fullscreen "no window manager" "the game"
stop_game

command -v openbox >/dev/null && command -v xprop >/dev/null || { echo "full screen right without a window manager; SKIP: openbox or xprop missing"; exit 0; }
openbox >"$work/openbox.log" 2>&1 &
extra_pids+=($!)
# Running once it has announced itself on the root window.
wm_announced() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; }
wait_until "openbox" wm_announced
run_game
check_fullscreen "openbox" "the window manager"
stop_game
echo "full screen right with and without a window manager"
