# Sourced wherever a check needs a virtual X server: start_xvfb_server LOG starts one, exports
# DISPLAY and sets xvfb_pid; it returns 1, with the server's log printed, when none comes up.
# Xvfb picks a free display itself (-displayfd) and writes its number once it answers. It runs
# with -noreset: an X server resets when its last client goes, and refuses connections while it
# does, which a second client meets when it connects just then (SDL opens the display twice as
# it starts; the window manager follows a game that has quit). Checks running at once hit that.
start_xvfb_server() {
    local log=$1 display
    exec 3<> <(:)
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset >"$log" 2>&1 &
    xvfb_pid=$!
    if ! read -r -t 10 display <&3; then
        exec 3<&-
        echo "FAIL: Xvfb did not start"
        cat "$log"
        return 1
    fi
    exec 3<&-
    export DISPLAY=:$display
}
