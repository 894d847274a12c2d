#!/usr/bin/env bash
# Runs a command in a virtual X server of its own (xvfb_server.sh); 77, the skip code, without
# Xvfb.
set -u
command -v Xvfb >/dev/null || { echo "SKIP: no Xvfb"; exit 77; }
source "$(dirname "$0")/xvfb_server.sh"
log=$(mktemp)
xvfb_pid=
trap '[ -n "$xvfb_pid" ] && kill $xvfb_pid 2>/dev/null; wait 2>/dev/null; rm -f "$log"' EXIT
start_xvfb_server "$log" || exit 1
"$@"
