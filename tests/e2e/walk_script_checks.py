"""The walk script plays from the level map through the walk to the park: the story, the
joystick run with a stop and a restart, the kite stuck in the big tree and the tap that opens
the thread maze."""
import re

from play_checks import Run

run = Run()
run.check("the level map, then the walk", run.scenes()[-2:] == ["Level_Screen", "Phase5_FlyTheKite"])
plays = run.sounds_played()
for voice in ("WIND .mp3", "LOOK HE IS SO EXCEITED .mp3", "mother father left.mp3",
              "HO I AM LOVING IT .mp3", "ITS SO MUCH FUN .mp3"):
    run.check("the story plays " + voice, voice in plays)
run.check("two runs, each with its loop", plays.count("JOY STICK MOVE - KIDS RUN .mp3") == 2)
run.check("the kite sticks in the tree, then the boy is upset",
          plays[-3:-1] == ["KITE STUCK UP IN TREE.mp3", "BOY UPSET .mp3"])
run.check("the tap on the stuck kite", plays[-1] == "TAP BUTTON.mp3")

logs = [e["text"] for e in run.events if e["ev"] == "log"]
park = [int(m.group(1)) for t in logs for m in [re.match(r"BgPos :- (-?\d+)", t)] if m]
run.check("the park scrolled to its far end", park and min(park) <= -7700 and park[0] > -3000)
run.check("the maze was opened over the park",
          any("Breezle: Phase 5-Puzzle" in t for t in logs))
run.check("no picture is missing", not any("using a placeholder" in t for t in logs))
run.check("screenshots of every step",
          {"walk-in.png", "zoomed-park.png", "run-kite-up.png", "kite-in-tree.png",
           "maze-open.png"} <= run.shots())
run.finish()
