#!/usr/bin/env bash
# Runs a command in a virtual X server of its own (a free display Xvfb picks itself); 77, the
# skip code, without Xvfb.
set -u
command -v Xvfb >/dev/null || { echo "SKIP: no Xvfb"; exit 77; }
log=$(mktemp)
exec 3<> <(:)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$log" 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; wait 2>/dev/null; rm -f "$log"' EXIT
read -r -t 10 display <&3 || { echo "FAIL: Xvfb did not start"; cat "$log"; exit 1; }
exec 3<&-
DISPLAY=:$display "$@"
