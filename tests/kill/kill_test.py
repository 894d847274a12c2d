#!/usr/bin/env python3
"""The headless host killed at random moments while it stores a language choice and while it
saves the kite (in the sticks, decoration and knot scenes); every file and setting must then
read as the old state or the new one.

  kill_test.py HOST ASSETS WORK [--language N] [--kite N] [--decoration N] [--knot N] [--seed S]

Language: from an empty folder (old: no choice, the device's English, 13) or from a stored
Russian (41), the script picks French (19). After the kill the next launch must report 13/41
or 19 to the Java part, and the settings file must open without being moved aside.
Kite: a folder holding an earlier set of the three pictures; the sticks script saves a new
set. After the kill and a next launch the three files are the earlier set or the new set, as a
whole, with nothing of ours left over (journal, kept copies, temporaries). The decoration
script saves twice (its sticks part, then the decorated kite; the kill aims at the second save),
so the set after its first save is whole too; the knot script saves the knot's own set.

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
SCRIPTS = os.path.join(ROOT, "hosts", "headless", "scripts")
KITE_FILES = ("Image_OnlyKiteSave.png", "Photo_click_0.png", "Image_Save_Kites.png")
KNOT_FILES = ("Image_OnlyKiteSave1.png", "Photo_click_0.png", "Image_Save_Kites1.png")


class KiteSave:
    """One scene's kite save: the script that reaches it, the files of its set, the event that
    starts it (its snapshot written for the `nth` time), and the times at which the script has
    finished an earlier save (each a whole set the folder may hold after a kill)."""

    def __init__(self, name, script, files, nth=1, between=()):
        self.name = name
        self.script = os.path.join(SCRIPTS, script)
        self.files = files
        self.trigger = '"name":"%s"' % files[0]
        self.nth = nth
        self.between = between


SAVES = {
    "kite": KiteSave("sticks", "sticks.txt", KITE_FILES),
    # The decoration script's sticks part saves at 70.7 s, the decorated kite at 90 s.
    "decoration": KiteSave("decoration", "decoration.txt", KITE_FILES, nth=2, between=(80,)),
    "knot": KiteSave("knot", "knot.txt", KNOT_FILES),
}
LANGUAGE_SCRIPT = "at 4.5\ntap 59 712\nat 5.5\ntap 440 594\nat 6.0\nquit\n"
RUSSIAN_SCRIPT = "at 4.5\ntap 59 712\nat 5.5\ntap 269 393\nat 6.0\nquit\n"


def host_cmd(a, data, script, log, until=None):
    cmd = [a.host, "--assets", a.assets, "--data", data, "--script", script, "--log", log]
    return cmd + ["--until", str(until)] if until is not None else cmd


def run_to_end(a, data, script, log, until=None):
    p = subprocess.run(host_cmd(a, data, script, log, until), stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=300)
    if p.returncode != 0:
        raise SystemExit("kill test: a whole run failed (%s)" % p.returncode)


def killed_run(a, rng, data, script, log, trigger, full_seconds, nth=1):
    """Starts the host and kills it: after `trigger` shows in the log for the `nth` time (plus
    up to 20 ms), or at a random moment of the last 40 % of a whole run's wall time."""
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
                        if f.read().count(trigger) >= nth:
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


def set_of(folder, files):
    return tuple(digest(os.path.join(folder, n)) for n in files)


def kite_trials(a, rng, work, trials, save):
    seen = {}
    failures = []
    base = os.path.join(work, save.name)
    os.makedirs(base, exist_ok=True)
    # The new set: a whole run from an empty folder (the run is deterministic); the sets of
    # earlier saves in the same script from runs stopped between them.
    fresh = os.path.join(base, "fresh")
    shutil.rmtree(fresh, ignore_errors=True)
    t0 = time.monotonic()
    run_to_end(a, fresh, save.script, os.path.join(base, "fresh.jsonl"))
    full = time.monotonic() - t0
    new = set_of(fresh, save.files)
    partial = []
    for until in save.between:
        stopped = os.path.join(base, "until-%s" % until)
        shutil.rmtree(stopped, ignore_errors=True)
        run_to_end(a, stopped, save.script, os.path.join(base, "until.jsonl"), until)
        partial.append(set_of(stopped, save.files))
    # The earlier set: three other pictures of the pack under the three names.
    earlier = os.path.join(base, "earlier")
    shutil.rmtree(earlier, ignore_errors=True)
    os.makedirs(earlier)
    for name, picture in zip(save.files, ("Default_kite.png", "ph5_kite1.png", "Level_1.png")):
        shutil.copy(os.path.join(a.assets, picture), os.path.join(earlier, name))
    old = set_of(earlier, save.files)
    if None in new or old == new or any(None in p or p in (old, new) for p in partial):
        raise SystemExit("kill test: the whole %s run saved no kite of its own" % save.name)
    for trial in range(trials):
        data = os.path.join(base, "data")
        shutil.rmtree(data, ignore_errors=True)
        shutil.copytree(earlier, data)
        log = os.path.join(base, "run.jsonl")
        killed_run(a, rng, data, save.script, log, save.trigger, full, save.nth)
        next_launch(a, data, base)
        now = set_of(data, save.files)
        leftovers = [n for n in os.listdir(data) if n.startswith(".")]
        outcome = ("old" if now == old else "new" if now == new else
                   "earlier save" if now in partial else "mixed")
        seen[outcome] = seen.get(outcome, 0) + 1
        if outcome == "mixed" or leftovers:
            kept = os.path.join(work, "failed-%s-%d" % (save.name, trial))
            shutil.rmtree(kept, ignore_errors=True)
            shutil.copytree(data, kept)
            failures.append("%s trial %d: %s, left over: %s" % (save.name, trial, now, leftovers))
    return seen, failures


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("host")
    ap.add_argument("assets")
    ap.add_argument("work")
    ap.add_argument("--language", type=int, default=40)
    ap.add_argument("--kite", type=int, default=40)
    ap.add_argument("--decoration", type=int, default=20)
    ap.add_argument("--knot", type=int, default=20)
    ap.add_argument("--seed", type=int, default=1)
    a = ap.parse_args()
    a.assets = os.path.abspath(a.assets)
    rng = random.Random(a.seed)
    os.makedirs(a.work, exist_ok=True)
    start = time.monotonic()
    lang, failures = language_trials(a, rng, a.work, a.language)
    figures = ["%d language trials %s" % (a.language, lang)]
    for option, save in SAVES.items():
        trials = getattr(a, option)
        if trials == 0:
            continue
        seen, failed = kite_trials(a, rng, a.work, trials, save)
        figures.append("%d %s-save trials %s" % (trials, save.name, seen))
        failures += failed
    print("kill test: %s in %.0f s" % (", ".join(figures), time.monotonic() - start))
    for f in failures:
        print("  " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
