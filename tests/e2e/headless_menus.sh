#!/usr/bin/env bash
# The menus script: splash, main menu, chooser, French, main menu in French, level map, back.
set -u
bin=$1; work=$2; assets=$3; script=$4
rm -rf "$work"; mkdir -p "$work"
"$bin" --assets "$assets" --data "$work/data" --script "$script" --log "$work/log.jsonl" \
    --shots "$work/shots" 2>"$work/stderr"
rc=$?
python3 - "$work" "$rc" <<'PY'
import json, os, sys
work, rc = sys.argv[1], int(sys.argv[2])
passed = failed = 0
def check(name, ok):
    global passed, failed
    if ok: passed += 1
    else:
        failed += 1; print("FAIL", name)
check("exit code 0", rc == 0)
events = [json.loads(l) for l in open(os.path.join(work, "log.jsonl"))]
scenes = [(e["name"], e["transition"]) for e in events if e["ev"] == "scene"]
check("screens in order: " + str(scenes), scenes == [
    ("SplashScreen", 0), ("HelloWorld", 0), ("HelloWorld", 0), ("Level_Screen", 0.5),
    ("HelloWorld", 1.5)])
reports = [e["args"] for e in events if e["ev"] == "java" and e["method"] == "call_multilang"]
check("French reported after the start-up language", reports[-1:] == [["19"]])
stored = {e["key"]: e["value"] for e in events if e["ev"] == "setting" and "key" in e}
check("the choice is stored", stored.get("IsLocalAppLanguage") is True
      and stored.get("MyMultiLanguageID") == 19)
shots = sorted(os.listdir(os.path.join(work, "shots")))
check("eight screenshots", len(shots) == 8)
print(f"{passed} passed, {failed} failed")
sys.exit(1 if failed else 0)
PY
