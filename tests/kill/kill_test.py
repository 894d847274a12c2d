#!/usr/bin/env python3
"""The headless host killed at random moments while it stores a language choice and while it
saves the kite; every file and setting must then read as the old state or the new one.

  kill_test.py HOST ASSETS WORK [--language N] [--kite N] [--seed S]

Language: from an empty folder (old: no choice, the device's English, 13) or from a stored
Russian (41), the script picks French (19). After the kill the next launch must report 13/41
or 19 to the Java part, and the settings file must open without being moved aside.
Kite: a folder holding an earlier set of the three pictures; the sticks script saves a new
set. After the kill and a next launch the three files are the earlier set or the new set, as a
whole, with nothing of ours left over (journal, kept copies, temporaries).

Half the kills come shortly after the first write of the save shows in the event log, half at
a random moment of the run's last part. Prints the trials and the outcomes seen.
"""
import argparse
import hashlib
import json
import os
import random
import shutil
import signal
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
STICKS = os.path.join(ROOT, "hosts", "headless", "scripts", "sticks.txt")
KITE_FILES = ("Image_OnlyKiteSave.png", "Photo_click_0.png", "Image_Save_Kites.png")
LANGUAGE_SCRIPT = "at 4.5\ntap 59 712\nat 5.5\ntap 440 594\nat 6.0\nquit\n"
RUSSIAN_SCRIPT = "at 4.5\ntap 59 712\nat 5.5\ntap 269 393\nat 6.0\nquit\n"


def host_cmd(a, data, script, log):
    return [a.host, "--assets", a.assets, "--data", data, "--script", script, "--log", log]


def run_to_end(a, data, script, log):
    p = subprocess.run(host_cmd(a, data, script, log), stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=300)
    if p.returncode != 0:
        raise SystemExit("kill test: a whole run failed (%s)" % p.returncode)


def killed_run(a, rng, data, script, log, trigger, full_seconds):
    """Starts the host and kills it: after `trigger` shows in the log (plus up to 20 ms), or at
    a random moment of the last 40 % of a whole run's wall time."""
    p = subprocess.Popen(host_cmd(a, data, script, log), stdout=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL)
    start = time.monotonic()
    on_event = rng.random() < 0.5
    deadline = start + full_seconds * rng.uniform(0.6, 1.05)
    delay = rng.uniform(0, 0.02)
    seen = None
    while p.poll() is None:
        now = time.monotonic()
        if on_event:
            if seen is None:
                try:
                    with open(log, encoding="utf-8", errors="replace") as f:
                        if trigger in f.read():
                            seen = now
                except OSError:
                    pass
            if seen is not None and now >= seen + delay:
                break
            if now - start > 60:
                break
        elif now >= deadline:
            break
        time.sleep(0.0003)
    if p.poll() is None:
        p.send_signal(signal.SIGKILL)
    p.wait()
    return p.returncode == -signal.SIGKILL


def next_launch(a, data, work):
    """A short launch on the same folder; gives its event log's lines."""
    log = os.path.join(work, "next.jsonl")
    script = os.path.join(work, "idle.txt")
    with open(script, "w") as f:
        f.write("at 0.5\n")
    run_to_end(a, data, script, log)
    return [json.loads(line) for line in open(log, encoding="utf-8")]


def reported_language(events):
    ids = [e["args"][0] for e in events
           if e.get("ev") == "java" and e.get("method") == "call_multilang" and e.get("args")]
    return ids[0] if ids else None


def language_trials(a, rng, work, trials):
    seen = {}
    failures = []
    base = os.path.join(work, "lang")
    os.makedirs(base, exist_ok=True)
    french = os.path.join(base, "french.txt")
    russian = os.path.join(base, "russian.txt")
    open(french, "w").write(LANGUAGE_SCRIPT)
    open(russian, "w").write(RUSSIAN_SCRIPT)
    # The Russian starting folder, made once by playing it.
    russian_data = os.path.join(base, "russian-data")
    shutil.rmtree(russian_data, ignore_errors=True)
    run_to_end(a, russian_data, russian, os.path.join(base, "russian.jsonl"))
    t0 = time.monotonic()
    run_to_end(a, os.path.join(base, "timing-data"), french, os.path.join(base, "timing.jsonl"))
    full = time.monotonic() - t0
    for trial in range(trials):
        data = os.path.join(base, "data")
        shutil.rmtree(data, ignore_errors=True)
        from_russian = trial % 2 == 1
        if from_russian:
            shutil.copytree(russian_data, data)
        old = "41" if from_russian else "13"
        log = os.path.join(base, "run.jsonl")
        killed_run(a, rng, data, french, log, '"ev":"setting"', full)
        events = next_launch(a, data, base)
        got = reported_language(events)
        aside = [n for n in os.listdir(data) if n.startswith("settings.json") and n != "settings.json"]
        outcome = "old" if got == old else "new" if got == "19" else "neither"
        seen[outcome] = seen.get(outcome, 0) + 1
        if outcome == "neither" or aside:
            kept = os.path.join(work, "failed-lang-%d" % trial)
            shutil.rmtree(kept, ignore_errors=True)
            shutil.copytree(data, kept)
            failures.append("language trial %d: reported %s (old %s), set aside: %s" %
                            (trial, got, old, aside))
    return seen, failures


def digest(path):
    try:
        return hashlib.sha256(open(path, "rb").read()).hexdigest()[:16]
    except OSError:
        return None


def kite_trials(a, rng, work, trials):
    seen = {}
    failures = []
    base = os.path.join(work, "kite")
    os.makedirs(base, exist_ok=True)
    # The new set: a whole run from an empty folder (the run is deterministic).
    fresh = os.path.join(base, "fresh")
    shutil.rmtree(fresh, ignore_errors=True)
    t0 = time.monotonic()
    run_to_end(a, fresh, STICKS, os.path.join(base, "fresh.jsonl"))
    full = time.monotonic() - t0
    new = tuple(digest(os.path.join(fresh, n)) for n in KITE_FILES)
    # The earlier set: three other pictures of the pack under the three names.
    earlier = os.path.join(base, "earlier")
    shutil.rmtree(earlier, ignore_errors=True)
    os.makedirs(earlier)
    for name, picture in zip(KITE_FILES, ("Default_kite.png", "ph5_kite1.png", "Level_1.png")):
        shutil.copy(os.path.join(a.assets, picture), os.path.join(earlier, name))
    old = tuple(digest(os.path.join(earlier, n)) for n in KITE_FILES)
    if None in new or old == new:
        raise SystemExit("kill test: the whole run saved no kite")
    for trial in range(trials):
        data = os.path.join(base, "data")
        shutil.rmtree(data, ignore_errors=True)
        shutil.copytree(earlier, data)
        log = os.path.join(base, "run.jsonl")
        killed_run(a, rng, data, STICKS, log, '"name":"Image_OnlyKiteSave.png"', full)
        next_launch(a, data, base)
        now = tuple(digest(os.path.join(data, n)) for n in KITE_FILES)
        leftovers = [n for n in os.listdir(data) if n.startswith(".")]
        outcome = "old" if now == old else "new" if now == new else "mixed"
        seen[outcome] = seen.get(outcome, 0) + 1
        if outcome == "mixed" or leftovers:
            kept = os.path.join(work, "failed-kite-%d" % trial)
            shutil.rmtree(kept, ignore_errors=True)
            shutil.copytree(data, kept)
            failures.append("kite trial %d: %s, left over: %s" % (trial, now, leftovers))
    return seen, failures


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("host")
    ap.add_argument("assets")
    ap.add_argument("work")
    ap.add_argument("--language", type=int, default=40)
    ap.add_argument("--kite", type=int, default=40)
    ap.add_argument("--seed", type=int, default=1)
    a = ap.parse_args()
    a.assets = os.path.abspath(a.assets)
    rng = random.Random(a.seed)
    os.makedirs(a.work, exist_ok=True)
    start = time.monotonic()
    lang, lang_fail = language_trials(a, rng, a.work, a.language)
    kite, kite_fail = kite_trials(a, rng, a.work, a.kite)
    print("kill test: %d language trials %s, %d kite trials %s in %.0f s" %
          (a.language, lang, a.kite, kite, time.monotonic() - start))
    for f in lang_fail + kite_fail:
        print("  " + f)
    return 1 if lang_fail or kite_fail else 0


if __name__ == "__main__":
    sys.exit(main())
