"""The whole game as `make demo` plays it: the screens in order with their fades, one analytics
hit per screen, the child's purple kite in every later scene that shows it (and the stock kite
once the phases are entered from the level map), and a clean log.

usage: game_demo_checks.py SOURCE_DIR BUILD_DIR WORK_DIR
"""
import os
import re
import subprocess
import sys
import urllib.parse

from play_checks import Run

source, build, work = sys.argv[1:4]
demo = subprocess.run(["bash", os.path.join(source, "scripts", "demo.sh"), build, work],
                      capture_output=True, text=True)
print(demo.stdout, end="")
run = Run(work, demo.returncode, log="events.jsonl")
shots_tool = os.path.join(build, "tools", "shots", "breezle-shots")

# --- what the demo says it left ------------------------------------------------------------
said = dict(re.findall(r"^(Screenshots|Event log|Saved picture): +(\S+)", demo.stdout, re.M))
named = re.findall(r"^Saved picture: +(\S+)", demo.stdout, re.M)
run.check("the demo names its screenshots and event log",
          os.path.isdir(said.get("Screenshots", "")) and os.path.isfile(said.get("Event log", "")))
run.check("the demo names the saved pictures, all of them there",
          len(named) == 6 and all(os.path.getsize(p) > 0 for p in named))
if os.environ.get("DEMO_PROFILE", "1") != "0":
    frames = sum(1 for _ in open(os.path.join(work, "profile.csv"))) - 1
    run.check("the demo reports its frame times, every frame drawn and profiled",
              re.search(r"^Frame time: +median [0-9.]+ ms, p95 [0-9.]+ ms, worst [0-9.]+ ms; "
                        rf"\d+ of {frames} frames over 16.7 ms$", demo.stdout, re.M) is not None
              and frames > 10000)

# --- the screens in order, with their round fades (0: none) ----------------------------------
expected = [
    ("SplashScreen", 0.0),          # launch
    ("HelloWorld", 0.0),            # the splash's timer
    ("HelloWorld", 0.0),            # a language picked in the chooser
    ("Level_Screen", 0.5),          # play
    ("Phase1_CutTheKite", 1.0),     # level 2
    ("Phase1_CreateTheKite", 1.5),  # the cut's next button
    ("phase2_decoration", 1.0),     # the sticks' next button
    ("Phase3_Knot", 1.5),           # the decoration's next button
    ("Phase5_FlyTheKite", 1.0),     # the knot's next button
    ("Phase5_UseFly", 1.0),         # the walk's next button
    ("Phase5_UseFly", 0.5),         # retry
    ("Level_Screen", 0.5),          # the game-over menu button
    ("phase2_decoration", 1.0),     # level 3
    ("Level_Screen", 1.0),          # a phase's back key
    ("Phase3_Knot", 1.0),           # level 1
    ("Level_Screen", 1.0),
    ("Phase5_FlyTheKite", 1.0),     # level 5
    ("Level_Screen", 1.0),
    ("Phase5_UseFly", 1.0),         # level 4
    ("Level_Screen", 1.5),          # the settings panel's level-map button
    ("HelloWorld", 1.5),            # the level map's back key
    ("Level_Screen", 0.5),          # play
    ("HelloWorld", 0.5),            # the level map's back button
]
scenes = [(e["name"], e["transition"]) for e in run.events if e["ev"] == "scene"]
run.check("the screens in order with their fades", scenes == expected)
if scenes != expected:
    print("  shown:", scenes)

# --- one analytics hit per screen ---------------------------------------------------------------
# Sent hits carry the name in their "cd" parameter; a build without an endpoint logs it instead.
reported_as = {
    "HelloWorld": "Breezle: Main screen", "Level_Screen": "Breezle: Level screen",
    "Phase1_CutTheKite": "Breezle: Phase 1-Cut the kits",
    "Phase1_CreateTheKite": "Breezle: Phase 1-Create the kits",
    "phase2_decoration": "Breezle: Phase 2-Kite Decoration", "Phase3_Knot": "Breezle: Phase 3-Knot",
    "Phase5_FlyTheKite": "Breezle: Phase 5-Fly the kits", "Phase5_UseFly": "Breezle: Phase 5-Use Fly",
}
hits = []
for e in run.events:
    if e["ev"] == "http" and "/collect?" in e.get("url", ""):
        hits += urllib.parse.parse_qs(urllib.parse.urlsplit(e["url"]).query).get("cd", [])
    elif e["ev"] == "log":
        m = re.match(r'Analytics: .*"(Breezle: [^"]*)"', e["text"])
        hits += [m.group(1)] if m else []
screens = [reported_as[name] for name, _ in scenes if name in reported_as]
# The maze is an overlay on the first walk, reported when it opens.
walk = screens.index("Breezle: Phase 5-Fly the kits")
screens.insert(walk + 1, "Breezle: Phase 5-Puzzle")
run.check("one analytics hit per screen, in order", hits == screens)
if hits != screens:
    print("  reported:", hits)


# --- the child's kite travels ----------------------------------------------------------------
def colour_counts(picture, rgb, boxes):
    """How many pixels of each box (design points, y up) lie within 30 of the colour."""
    args = [shots_tool, "count", picture, *map(str, rgb), "30"]
    for box in boxes:
        args += map(str, box)
    out = subprocess.run(args, capture_output=True, text=True)
    return [int(n) for n in out.stdout.split()] if out.returncode == 0 else [-1] * len(boxes)


PURPLE = (160, 95, 205)  # paper 5, the one the demo picks (no stock or rival kite is purple)
RED = (232, 72, 72)      # paper 1, the stock kites'
LEFT_WING = (280, 300, 380, 380)  # the kite lies at the window's centre, its left wing here
# Where each later scene shows the child's kite in the demo's screenshots, and the shot of the
# same moment with the phase entered from the level map instead (None: not taken).
kite_shots = [
    ("decoration", "deco-start", "stock-decoration", LEFT_WING),
    ("knot", "knot-start", "stock-knot", LEFT_WING),
    # The boy carries it (7 s into the walk), it flies over the park, it hangs in the big tree.
    ("the boy's hands", "walk-in", "stock-walk", (812, 202, 860, 258)),
    ("the sky over the park", "run-kite-up", None, (404, 518, 500, 622)),
    ("the tree", "kite-in-tree", None, (306, 444, 390, 556)),
    # The maze's goal at (225, 621).
    ("the maze's goal", "maze-open", None, (185, 581, 265, 661)),
    # Steered about by the flicks: anywhere in the window (no rival kite is purple).
    ("the flying scene", "kite-cut", "stock-flying", (0, 0, 1024, 768)),
]
shots = os.path.join(work, "shots")
for where, shot, stock, box in kite_shots:
    (purple,) = colour_counts(os.path.join(shots, shot + ".png"), PURPLE, [box])
    run.check(f"the child's kite in {where} ({shot}.png)", purple >= 300)
    if stock:
        stock_png = os.path.join(shots, stock + ".png")
        (purple,), (red,) = (colour_counts(stock_png, PURPLE, [box]),
                             colour_counts(stock_png, RED, [box]))
        run.check(f"entered from the level map, the stock kite in {where} ({stock}.png)",
                  purple == 0 and red >= 300)

data = os.path.join(work, "data")
for name in ("Image_Save_Kites.png", "Image_OnlyKiteSave.png", "Image_Save_Kites1.png",
             "Image_OnlyKiteSave1.png"):
    (purple,) = colour_counts(os.path.join(data, name), PURPLE, [LEFT_WING])
    run.check(name + " holds the child's kite", purple >= 3000)
run.check("the photo was saved", os.path.getsize(os.path.join(data, "Image_Save_Plaster.png")) > 0)

# --- a clean run ---------------------------------------------------------------------------
troubles = re.compile(r"error|fail|cannot|could not|invalid|placeholder|missing|not saved|"
                      r"not handed", re.I)
bad = [e["text"] for e in run.events if e["ev"] == "log" and troubles.search(e["text"])]
run.check("no error lines and no missing pictures in the log", not bad)
for line in bad[:5]:
    print("  logged:", line)
run.check("every file write succeeded",
          all(e["ok"] for e in run.events if e["ev"] == "file" and e.get("op") == "write"))

gallery = open(os.path.join(source, "scripts", "gallery.sh")).read()
wanted = set(re.findall(r"\d\d-[a-z-]+:([a-z0-9-]+)", gallery))
run.check("a screenshot for every picture of the gallery",
          len(wanted) >= 20 and {w + ".png" for w in wanted} <= run.shots())
run.finish()
