"""The fingers script walks to the park with two hands: the joystick finger held from the first
push to the kite in the tree, a tap with another finger while running, the stuck kite tapped
and the maze traced with the other hand, the joystick finger lifted in the middle of the trace.
No other finger stops the run or wipes the thread."""
from play_checks import Run

run = Run()
run.check("the level map, the walk, then the kite flying",
          run.scenes()[-3:] == ["Level_Screen", "Phase5_FlyTheKite", "Phase5_UseFly"])
inputs = [e for e in run.events if e["ev"] == "input" and e["kind"] in ("down", "move", "up")]
run.check("three fingers were fed", {e["id"] for e in inputs} >= {0, 1, 2})
plays = run.sounds_played()
run.check("one run all the way: the tap of the second finger did not stop it",
          plays.count("JOY STICK MOVE - KIDS RUN .mp3") == 1
          and "KITE STUCK UP IN TREE.mp3" in plays)


def first(kind, finger, after=0.0):
    return next((e["t"] for e in inputs
                 if e["kind"] == kind and e["id"] == finger and e["t"] >= after), None)


sounds = [e for e in run.events if e["ev"] == "sound" and e.get("op") == "play"]
cheer = next((e["t"] for e in sounds if e["file"] == "CHEER AFTER FINISH PUZZLE.mp3"), None)
trace = first("down", 2)
joystick_lift = first("up", 0, after=trace or 0)
run.check("the joystick finger lifted while the thread was traced, and the maze was solved",
          trace is not None and joystick_lift is not None and cheer is not None
          and trace < joystick_lift < cheer)
run.check("screenshots", {"run-with-a-second-finger.png", "kite-in-tree.png",
                          "celebration.png"} <= run.shots())
run.finish()
