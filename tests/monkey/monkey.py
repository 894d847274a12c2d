#!/usr/bin/env python3
"""A monkey for the headless host: seeded random input over every screen it can reach.

Each run writes a script, plays it and checks what came out: exit code 0, nothing from a
sanitizer on stderr, an event log of valid JSON objects in time order, and exactly one
"input" event for every event the script feeds. To get deep it plays each screen the way a
child might, with the game's own tables (KiteTables.h: cuts, glue lines, sticks, tapes) and
random taps, drags, odd finger ids, back presses, background, surface and Java callbacks in
between. A screen is one row of STAGES; a new screen is a new row.

  monkey.py HOST ASSETS WORK [--seconds S | --runs N] [--jobs J] [--seed S]

Prints one line: runs, input events, screens reached (and the failures, with their scripts
kept in WORK/failed-*).
"""
import argparse
import json
import os
import random
import re
import shutil
import subprocess
import sys
import time
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TABLES = os.path.join(ROOT, "Classes", "KiteTables.h")
FPS = 60


def read_tables(path):
    """The point arrays of KiteTables.h by name, and the stick layouts in order."""
    text = open(path).read()
    arrays = {}
    for m in re.finditer(r"inline constexpr DesignPoint (\w+)\[\d+\] = \{(.*?)\};", text, re.S):
        arrays[m.group(1)] = [(float(x), float(y)) for x, y in
                              re.findall(r"\{(-?[\d.]+),\s*(-?[\d.]+)\}", m.group(2))]
    body = re.search(r"kStickLayouts\[kShapeCount\] = \{(.*?)\n\};", text, re.S).group(1)
    layouts = []
    for m in re.finditer(r"\{(\d+), \{(.*?)\},\s*(\d+), \{(.*?)\}\}", body, re.S):
        pts = lambda s: [(float(x), float(y)) for x, y in re.findall(r"\{(-?[\d.]+), (-?[\d.]+)\}", s)]
        layouts.append({"sticks": pts(m.group(2)), "tapes": pts(m.group(4))})
    return arrays, layouts


class Script:
    """Script lines and the number of input events they feed (as the host compiles them)."""

    def __init__(self, rng):
        self.rng = rng
        self.lines = []
        self.inputs = 0

    def add(self, line, inputs):
        self.lines.append(line)
        self.inputs += inputs

    @staticmethod
    def moves(seconds):
        return max(1, int(seconds * FPS + 0.5))

    def wait(self, s):
        self.add("wait %.2f" % s, 0)

    def tap(self, x, y):
        self.add("tap %d %d" % (x, y), 2)

    def path(self, seconds, pts):
        self.add("path %.1f " % seconds + " ".join("%d %d" % p for p in pts), self.moves(seconds) + 2)

    def drag(self, a, b, seconds):
        self.add("drag %d %d %d %d %.1f" % (a + b + (seconds,)), self.moves(seconds) + 2)

    # What a child adds between purposeful moves.
    def noise(self, amount):
        r = self.rng
        for _ in range(r.randint(0, amount)):
            pick = r.random()
            x, y = r.randint(-50, 1074), r.randint(-50, 818)
            if pick < 0.35:
                self.tap(x, y)
            elif pick < 0.5:
                self.drag((x, y), (r.randint(0, 1024), r.randint(0, 768)), r.choice([0.1, 0.3, 0.5]))
            elif pick < 0.65:
                # Several fingers, odd ids, some never lifted or lifted twice.
                ids = [r.choice([0, 1, 2, 7, -1, 99999, 999999999]) for _ in range(r.randint(2, 4))]
                for i in ids:
                    self.add("down %d %d %d" % (r.randint(0, 1024), r.randint(0, 768), i), 1)
                self.add("move %d %d %d" % (x, y, ids[0]), 1)
                for i in ids:
                    if r.random() < 0.8:
                        self.add("up %d %d %d" % (x, y, i), 1)
            elif pick < 0.72:
                self.add("back", 1)
            elif pick < 0.78:
                self.add("background", 1)
                self.wait(r.choice([0.0, 0.2, 1.0]))
                self.add("foreground", 1)
            elif pick < 0.82:
                self.add("surface", 1)
            elif pick < 0.86:
                name = r.choice(["ScaleMyView", "ScaleMyView", "VideoCompleted", "noSuchCallback"])
                arg = r.choice(["89", "0", "-5", "1000000", "x", "%s", ""])
                self.add(("java %s %s" % (name, arg)).rstrip(), 1)
            else:
                self.wait(r.choice([0.05, 0.3, 1.0, 2.5]))


# --- the screens, in the order a play-through meets them ------------------------------------
# Each row: (name, what the row plays). A row plays its screen purposefully with noise between
# the moves; with a small chance it gives up and the rest of the run is noise on that screen.

def menu_row(s, t):
    s.wait(6.0)
    s.noise(3)
    s.tap(512, 250)  # play


def level_map_row(s, t):
    s.wait(2.5 + s.rng.random())
    s.noise(3)
    s.wait(2.6)
    s.tap(600, 408)  # level 2: cutting


def cutting_row(s, t):
    s.wait(2.5)
    s.tap(712, 500)  # paper 2
    s.wait(1.3)
    s.tap(953, 263)  # the shape panel
    s.wait(0.8)
    s.tap(712, 240)  # shape 5
    s.wait(1.2)
    cut = t["arrays"]["kCutPath5"]
    n = len(cut)
    edges = [cut[i:i + n // 4 + 2] for i in range(0, n, n // 4)]
    for edge in edges:
        if len(edge) >= 2:
            s.path(2.0, edge)
            s.wait(0.7)
            s.noise(1)
    s.path(1.0, cut[-8:] + cut[:3])
    s.wait(1.5)
    s.tap(975, 714)  # next


def sticks_row(s, t):
    s.wait(1.8)
    spine = t["arrays"]["kStickPathSpine"]
    lines = [spine] + [t["arrays"]["kStickPath5_%d" % k] for k in range(2, 7)]
    for line in lines:  # the glue tube's nozzle sits 130 left of and 80 above the finger
        s.path(2.5, [(768, 107)] + [(x + 130, y - 80) for x, y in line])
        s.wait(1.3)
        s.noise(1)
    s.wait(0.5)
    for x, y in t["layouts"][4]["sticks"]:
        s.drag((763, 107), (x, y), 0.4)
        s.wait(0.8)
    s.wait(1.5)
    for x, y in t["layouts"][4]["tapes"]:  # held 100 above the finger
        s.drag((763, 107), (x, y - 100), 0.4)
        s.wait(0.8)
        s.noise(1)
    s.wait(0.8)
    s.tap(975, 714)  # next: the kite is saved


def after_sticks_row(s, t):
    s.wait(2.0)
    s.noise(12)


STAGES = [
    ("HelloWorld", menu_row),
    ("Level_Screen", level_map_row),
    ("Phase1_CutTheKite", cutting_row),
    ("Phase1_CreateTheKite", sticks_row),
    ("later", after_sticks_row),
]


def make_script(seed, tables):
    rng = random.Random(seed)
    s = Script(rng)
    s.add("# monkey seed %d" % seed, 0)
    for _, row in STAGES:
        if rng.random() < 0.08:  # a child who only plays with this screen
            s.noise(25)
            break
        row(s, tables)
        s.noise(2)
    return s


SANITIZER = re.compile(r"AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer|runtime error:")


def check_run(host, assets, work, seed, tables):
    s = make_script(seed, tables)
    run = os.path.join(work, "run-%d" % seed)
    shutil.rmtree(run, ignore_errors=True)
    os.makedirs(run)
    script = os.path.join(run, "script.txt")
    with open(script, "w") as f:
        f.write("\n".join(s.lines) + "\n")
    log = os.path.join(run, "events.jsonl")
    cmd = [host, "--assets", assets, "--data", os.path.join(run, "data"), "--script", script,
           "--log", log, "--seed", str(seed % 4294967296)]
    try:
        p = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=600)
        rc, err = p.returncode, p.stderr.decode("utf-8", "replace")
    except subprocess.TimeoutExpired:
        rc, err = "timeout", ""
    problems = []
    if rc != 0:
        problems.append("exit %s" % rc)
    if SANITIZER.search(err):
        problems.append("sanitizer: " + SANITIZER.search(err).group(0))
    inputs, screens, last_t = 0, set(), -1.0
    try:
        for n, line in enumerate(open(log, encoding="utf-8"), 1):
            e = json.loads(line)
            if not isinstance(e, dict) or "t" not in e or "ev" not in e:
                problems.append("line %d is no event" % n)
                break
            if e["t"] < last_t:
                problems.append("line %d goes back in time" % n)
                break
            last_t = e["t"]
            inputs += e["ev"] == "input"
            if e["ev"] == "scene":
                screens.add(e["name"])
    except (OSError, ValueError) as x:
        problems.append("event log: %s" % x)
    if not problems and inputs != s.inputs:
        problems.append("%d inputs logged, %d fed" % (inputs, s.inputs))
    if problems:
        kept = os.path.join(work, "failed-%d" % seed)
        shutil.rmtree(kept, ignore_errors=True)
        shutil.move(run, kept)
        with open(os.path.join(kept, "stderr.txt"), "w") as f:
            f.write(err)
    else:
        shutil.rmtree(run, ignore_errors=True)
    return seed, problems, inputs, screens


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("host")
    ap.add_argument("assets")
    ap.add_argument("work")
    ap.add_argument("--seconds", type=float, default=0)
    ap.add_argument("--runs", type=int, default=0)
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--seed", type=int, default=1)
    a = ap.parse_args()
    if not a.seconds and not a.runs:
        a.runs = 8
    arrays, layouts = read_tables(TABLES)
    tables = {"arrays": arrays, "layouts": layouts}
    os.makedirs(a.work, exist_ok=True)
    start = time.monotonic()
    runs = events = 0
    screens = set()
    failures = []
    next_seed = a.seed

    def more():
        if a.runs:
            return runs + len(pending) < a.runs
        return time.monotonic() - start < a.seconds

    with ThreadPoolExecutor(max_workers=a.jobs) as pool:
        pending = []
        while True:
            while more() and len(pending) < a.jobs:
                pending.append(pool.submit(check_run, a.host, a.assets, a.work, next_seed, tables))
                next_seed += 1
            if not pending:
                break
            done = pending.pop(0).result()
            seed, problems, inputs, reached = done
            runs += 1
            events += inputs
            screens |= reached
            if problems:
                failures.append((seed, problems))
    print("monkey: %d runs, %d input events, %d screens reached (%s) in %.0f s; %d failed"
          % (runs, events, len(screens), ", ".join(sorted(screens)), time.monotonic() - start,
             len(failures)))
    for seed, problems in failures:
        print("  seed %d: %s (kept in %s/failed-%d)" % (seed, "; ".join(problems), a.work, seed))
    deepest = [name for name, _ in STAGES if name != "later"]
    missing = [n for n in deepest if n not in screens]
    if runs >= 8 and missing:
        print("monkey: never reached %s" % ", ".join(missing))
        return 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
