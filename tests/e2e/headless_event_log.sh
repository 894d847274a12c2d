#!/usr/bin/env bash
# A scripted run writes one JSON object a line, stamped with the host clock, ending in "end";
# its profile one CSV line a frame, named after the scene running.
set -u
bin=$1; work=$2; assets=${3:-$2}
rm -rf "$work"; mkdir -p "$work"
cat > "$work/s.txt" <<'S'
at 0.5
tap 512 384
background
wait 1
foreground
back
wait 0.5
S
"$bin" --assets "$assets" --data "$work/data" --script "$work/s.txt" --log "$work/log.jsonl" \
    --profile "$work/profile.csv" 2>"$work/stderr"
rc=$?
python3 - "$work/log.jsonl" "$rc" "$work/profile.csv" <<'PY'
import csv, json, sys
path, rc, profile = sys.argv[1], int(sys.argv[2]), sys.argv[3]
passed = failed = 0
def check(name, ok):
    global passed, failed
    if ok: passed += 1
    else:
        failed += 1; print("FAIL", name)
check("exit code 0", rc == 0)
events = [json.loads(l) for l in open(path)]
check("every line has t and ev first", all(list(e)[:2] == ["t", "ev"] for e in events))
check("times never go back", all(a["t"] <= b["t"] for a, b in zip(events, events[1:])))
inputs = [e for e in events if e["ev"] == "input"]
check("the tap went in at 0.5 s", inputs and inputs[0]["t"] == 0.5 and inputs[0]["kind"] == "down")
kinds = [e["kind"] for e in inputs]
check("lifecycle inputs are logged", "background" in kinds and "foreground" in kinds)
check("a first scene ran", any(e["ev"] == "scene" for e in events))
check("ends with end", events[-1]["ev"] == "end" and events[-1]["t"] == 3.017)
rows = list(csv.reader(open(profile)))
check("profile header", rows and rows[0] == ["t", "screen", "input_ms", "update_ms", "draw_ms"])
frames = rows[1:]
check("a profile line a frame", len(frames) == events[-1]["frames"])
check("profile times step by one frame",
      all(abs(float(f[0]) - round((i + 1) / 60, 3)) < 1e-9 for i, f in enumerate(frames)))
scenes = [e for e in events if e["ev"] == "scene"]
first = scenes[0]["name"] if scenes else None
check("frames named after the scene running", frames and frames[0][1] == first)
check("every frame drawn", all(float(f[4]) > 0 for f in frames)
      and all(min(map(float, f[2:])) >= 0 for f in frames))
print(f"{passed} passed, {failed} failed")
sys.exit(1 if failed else 0)
PY
