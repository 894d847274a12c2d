#!/usr/bin/env bash
# Plays one headless script and hands the run to its checks (a Python file that imports
# play_checks). Screenshots, the event log and the writable folder stay in WORK for looking at.
#   headless_play_script.sh BIN WORK ASSETS SCRIPT CHECKS
set -u
bin=$1; work=$2; assets=$3; script=$4; checks=$5
rm -rf "$work"; mkdir -p "$work/shots"
"$bin" --assets "$assets" --data "$work/data" --script "$script" --log "$work/log.jsonl" \
    --shots "$work/shots" 2>"$work/stderr"
PYTHONDONTWRITEBYTECODE=1 PYTHONPATH="$(dirname "$0")" python3 "$checks" "$work" "$?"
