#!/usr/bin/env bash
# The cutting script plays from the main menu through the level map to a finished cut, and
# leaves its screenshots behind (SHOTS, for looking at).
set -u
bin=$1; work=$2; assets=$3; script=$4
rm -rf "$work"; mkdir -p "$work/shots"
"$bin" --assets "$assets" --data "$work/data" --script "$script" --log "$work/log.jsonl" \
    --shots "$work/shots" 2>"$work/stderr"
rc=$?
python3 - "$work" "$rc" <<'PY'
import json, os, sys
work, rc = sys.argv[1], int(sys.argv[2])
failed = 0
def check(name, ok):
    global failed
    if not ok:
        failed += 1; print("FAIL", name)
check("exit code 0", rc == 0)
events = [json.loads(l) for l in open(os.path.join(work, "log.jsonl"))]
scenes = [e["name"] for e in events if e["ev"] == "scene"]
check("reaches the cutting scene from the level map",
      scenes[-2:] == ["Level_Screen", "Phase1_CutTheKite"])
plays = [e["file"] for e in events if e["ev"] == "sound" and e.get("op") == "play"]
check("four corners reached", plays.count("CORNER TAP APPLY.mp3") == 4)
logs = [e["text"] for e in events if e["ev"] == "log"]
check("the next button leads on", any("Phase1_CreateTheKite" in t for t in logs))
shots = sorted(os.listdir(os.path.join(work, "shots")))
check("shots before, during and after", {"before-cut.png", "cut-line.png", "piece-falling.png",
                                         "after-cut.png"} <= set(shots))
print("ok" if not failed else f"{failed} failed")
sys.exit(1 if failed else 0)
PY
