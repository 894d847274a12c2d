#!/usr/bin/env bash
# The desktop game in a virtual X server: it opens its window, takes mouse clicks and a drag
# from xdotool, follows a resize of the window, answers the back key, shows the hand over the
# main menu's play button and the arrow in the letterbox bar, and quits by itself, writing a
# screenshot of its window. Without Xvfb or xdotool the check is skipped (77).
set -u
bin=$1; work=$2; assets=${3:-}
rm -rf "$work"; mkdir -p "$work"
# The virtual X server, the sound written to a file, SDL's own software drawing, and the clean-up
# on exit; it skips (77) without Xvfb or xdotool.
source "$(dirname "$0")/xvfb.sh"
start_xvfb "$work"
echo "Xvfb on $DISPLAY"

# SDL drops a click that reaches it within 10 ms of the window gaining the focus (the click that
# activates a window). A busy game reads both from its queue at once, so the test's clicks,
# which follow the pointer into the window, would be lost now and then.
export SDL_MOUSE_FOCUS_CLICKTHROUGH=1
# No --quit-after: each step waits for the game to report what it did, and the game is told
# to quit (SIGTERM, as a desktop does) once the last one is seen. Under load it is only slower.
# --verbose: the start-up line the first step waits for goes to the terminal too.
args=(--renderer software --verbose --data "$work/data" --trace-input --shot "$work/shot.png" --seed 3)
[ -n "$assets" ] && args+=(--assets "$assets")
"$bin" "${args[@]}" >"$work/stdout" 2>"$work/stderr" &
game_pid=$!

# Waits until `check` (a shell command) holds, running `nudge` (if given) between looks. The
# limit only turns a hang into a clear failure: a loaded machine passes, just later.
wait_until() {
    local what=$1 check=$2 nudge=${3:-}
    for _ in $(seq 1200); do
        eval "$check" && return 0
        kill -0 "$game_pid" 2>/dev/null || { echo "FAIL: the game ended before $what"; cat "$work/stderr"; exit 1; }
        [ -n "$nudge" ] && eval "$nudge"
        sleep 0.05
    done
    echo "FAIL: no $what in the game's log after 60 s"; tail -n 40 "$work/stderr"; exit 1
}
# A line of the game's log, counted from line `from` (default: the whole log).
logged() { tail -n +"${2:-1}" "$work/stderr" | grep -qF -- "$1"; }
next_line() { echo $(($(wc -l <"$work/stderr") + 1)); }
cursor_is() { [ "$(grep '^breezle: cursor ' "$work/stderr" | tail -n 1)" = "breezle: cursor $1" ]; }

wid=$(timeout 60 xdotool search --sync --onlyvisible --name '^Breezle$' | head -n 1)
[ -n "$wid" ] || { echo "FAIL: no window"; cat "$work/stderr"; exit 1; }
wait_until "start-up line" 'logged "breezle: assets "'
xdotool mousemove --window "$wid" 512 384 click 1
wait_until "click" 'logged "breezle: input up 0 at 512 384"'
xdotool mousemove --window "$wid" 200 600 mousedown 1 mousemove --window "$wid" 260 600 \
    mousemove --window "$wid" 320 600 mouseup 1
wait_until "drag" 'logged "breezle: input up 0 at 320 600"'
from=$(next_line)
xdotool key --window "$wid" Escape
wait_until "back key" 'logged "breezle: input back" $from'
# Hidden and shown again (there is no window manager to minimise it): background, foreground.
# The host judges the window's state once all pending events are in, so the window is shown
# again only once the game has seen it hidden.
xdotool windowunmap "$wid"
wait_until "background" 'logged "breezle: input background"'
xdotool windowmap "$wid" windowfocus "$wid"
wait_until "foreground" 'logged "breezle: input foreground"'
xdotool windowsize "$wid" 900 600
xdotool mousemove --window "$wid" 450 300 click 1
wait_until "click in the resized window" 'logged "breezle: input up 0 at 400 300"'
# The main menu takes taps a moment after it appears: the pointer rests on the play button
# (design 512, 253: the 800 x 600 picture starts 50 pixels in) until the hand shows, then
# moves into the bar beside the picture until the arrow shows.
wait_until "hand cursor" 'cursor_is hand' 'xdotool mousemove --window "$wid" 450 402'
xdotool mousemove --window "$wid" 20 300
wait_until "arrow cursor" 'cursor_is arrow'
# Quits as a desktop asks it to; the screenshot is written on the way out.
kill -TERM "$game_pid"

wait "$game_pid"; rc=$?; game_pid=

python3 - "$work" "$rc" <<'PY'
import os, struct, sys, zlib
work, rc = sys.argv[1], int(sys.argv[2])
err = open(os.path.join(work, "stderr"), errors="replace").read()
checks, fails = [], []
def check(name, ok):
    checks.append(name)
    if not ok: fails.append(name); print("FAIL", name)
check("exit code 0", rc == 0)
check("no sanitizer report", "ERROR: AddressSanitizer" not in err and "ERROR: LeakSanitizer" not in err
      and "runtime error" not in err)
trace = [l[len("breezle: input "):] for l in err.splitlines() if l.startswith("breezle: input ")]
expected = ["down 0 at 512 384", "up 0 at 512 384", "down 0 at 200 600", "up 0 at 320 600", "back",
            "background", "foreground", "down 0 at 400 300", "up 0 at 400 300"]
# The drag's moves may come one by one or merged, depending on how fast the game polls.
check(f"input reached the game in order (got {trace})", [t for t in trace if " move " not in f" {t}"] == expected)
check("the drag moved to its end", "move 0 at 320 600" in trace)
cursor = [l[len("breezle: cursor "):] for l in err.splitlines() if l.startswith("breezle: cursor ")]
check(f"hand over the play button, then the arrow in the bar (got {cursor})",
      cursor[-2:] == ["hand", "arrow"])

def read_png(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    pos, idat, w = 8, b"", 0
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, ctype = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and ctype in (2, 6)
            bpp = 3 if ctype == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    raw, stride, rows, prev = zlib.decompress(idat), w * bpp, [], bytearray(w * bpp)
    for y in range(h):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b, c = prev[i], prev[i - bpp] if i >= bpp else 0
            if f == 1: line[i] = (line[i] + a) & 255
            elif f == 2: line[i] = (line[i] + b) & 255
            elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c; pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line); prev = line
    return w, h, bpp, rows

shot = os.path.join(work, "shot.png")
check("screenshot written", os.path.exists(shot))
if os.path.exists(shot):
    w, h, bpp, rows = read_png(shot)
    check(f"screenshot has the resized window's size (got {w}x{h})", (w, h) == (900, 600))
    # 900 x 600 is wider than 4:3: the 800 x 600 picture has black bars of 50 pixels aside.
    bar = [sum(rows[y][x * bpp:x * bpp + 3]) for y in range(0, h, 50) for x in (5, 45, w - 45, w - 5)]
    check("letterbox bars are black", max(bar) == 0)
    lit = sum(1 for r in rows[::8] for x in range(0, w, 8) if sum(r[x * bpp:x * bpp + 3]) > 30)
    total = len(rows[::8]) * len(range(0, w, 8))
    colours = {bytes(r[x * bpp:x * bpp + 3]) for r in rows[::8] for x in range(0, w, 8)}
    check(f"screenshot is not black ({lit}/{total} lit)", lit > total // 2)
    check("screenshot shows more than one colour", len(colours) > 1)
print(f"{len(checks) - len(fails)} of {len(checks)} checks passed")
if fails:
    print("--- stderr of breezle ---"); print(err[-4000:])
sys.exit(1 if fails else 0)
PY
status=$?
[ $status -ne 0 ] && exit $status

# Without a display, or with one that cannot be opened, the program says so in one line and
# exits with 69 (make play runs the headless demo then).
for display in "" ":9999"; do
    if [ -z "$display" ]; then
        env -u DISPLAY -u WAYLAND_DISPLAY "$bin" --data "$work/data2" >"$work/nodisplay.out" 2>"$work/nodisplay.err"
    else
        env -u WAYLAND_DISPLAY DISPLAY=$display "$bin" --data "$work/data2" >"$work/nodisplay.out" 2>"$work/nodisplay.err"
    fi
    rc=$?
    lines=$(wc -l <"$work/nodisplay.err")
    if [ $rc -ne 69 ] || [ "$lines" -ne 1 ] || ! grep -q "make demo" "$work/nodisplay.err"; then
        echo "FAIL: display '$display': exit $rc, stderr:"; cat "$work/nodisplay.err"; exit 1
    fi
done

# Without an audio device the game plays silently, saying so once.
SDL_AUDIODRIVER=no-such-driver "$bin" --renderer software --data "$work/data3" --quit-after 0.5 >/dev/null 2>"$work/silent.err"
rc=$?
if [ $rc -ne 0 ] || [ "$(grep -c 'no audio device' "$work/silent.err")" -ne 1 ]; then
    echo "FAIL: without audio: exit $rc, stderr:"; cat "$work/silent.err"; exit 1
fi
echo "no display: exit 69 with one line; no audio: silent with one warning"
