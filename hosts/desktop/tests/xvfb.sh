# Sourced by the desktop checks that drive the game in a virtual X server. Call start_xvfb WORK
# first; it exports DISPLAY and the SDL settings and stops the server (and the game, when
# $game_pid is set) on exit. fail prints why with the ends of the game's stderr and log.
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || { echo "SKIP: Xvfb or xdotool missing"; exit 77; }
source "$(dirname "${BASH_SOURCE[0]}")/xvfb_server.sh"

xvfb_pid=; game_pid=; extra_pids=()
cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
    for p in "${extra_pids[@]}"; do kill "$p" 2>/dev/null; done
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
}
trap cleanup EXIT

# On stderr, so that it shows from inside $(...) too (whose caller then stops: "|| exit 1").
fail() {
    {
        echo "FAIL: $*"
        for f in "$work/stderr" "$work/data/breezle.log"; do
            [ -f "$f" ] && { echo "--- $f ---"; tail -n 30 "$f"; }
        done
    } >&2
    exit 1
}

start_xvfb() {
    local work=$1
    start_xvfb_server "$work/xvfb.log" || exit 1
    # Real mixing into a file, no sound card; SDL's own software renderer (no emulated OpenGL).
    export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw"
    export SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0
}

# Waits, up to a bound only a broken run reaches, until the command "$@" succeeds.
wait_until() {
    local what=$1; shift
    for _ in $(seq 1200); do
        "$@" && return 0
        [ -n "$game_pid" ] && ! kill -0 "$game_pid" 2>/dev/null && fail "the game ended while waiting for $what"
        sleep 0.1
    done
    fail "no $what"
}
has_line() { grep -q -- "$2" "$1" 2>/dev/null; }
wait_for() { wait_until "'$2' in $1" has_line "$1" "$2"; }

# The game's window, once it is shown. Asked again and again rather than with --sync: a window
# that goes while xdotool looks at it ends xdotool with an X error.
shown_window=
window_shown() {
    shown_window=$(xdotool search --onlyvisible --name '^Breezle' 2>/dev/null | head -n 1)
    [ -n "$shown_window" ]
}
game_window() {
    wait_until "the game's window" window_shown
    echo "$shown_window"
}

# F12, and the path of the screenshot once it is written.
shots_taken() { grep -c "screenshot saved to" "$work/stderr"; }
more_shots_than() { [ "$(shots_taken)" -gt "$1" ]; }
window_shot() {
    local before; before=$(shots_taken)
    xdotool key --window "$1" F12
    wait_until "screenshot" more_shots_than "$before"
    grep "screenshot saved to" "$work/stderr" | tail -n 1 | sed 's/.*saved to //'
}
