"""The walk script plays from the level map through the walk to the park: the story, the
joystick run with a stop and a restart, the kite stuck in the big tree, the tap that opens the
thread maze, the maze solved, the celebration and the next button to the kite flying."""
import re

from play_checks import Run

run = Run()
run.check("the level map, the walk, then the kite flying",
          run.scenes()[-3:] == ["Level_Screen", "Phase5_FlyTheKite", "Phase5_UseFly"])
plays = run.sounds_played()
for voice in ("WIND .mp3", "LOOK HE IS SO EXCEITED .mp3", "mother father left.mp3",
              "HO I AM LOVING IT .mp3", "ITS SO MUCH FUN .mp3"):
    run.check("the story plays " + voice, voice in plays)
run.check("two runs, each with its loop", plays.count("JOY STICK MOVE - KIDS RUN .mp3") == 2)
stuck = plays.index("KITE STUCK UP IN TREE.mp3") if "KITE STUCK UP IN TREE.mp3" in plays else -1
run.check("the kite sticks in the tree, then the boy is upset, then the tap on it",
          stuck > 0 and plays[stuck + 1:stuck + 3] == ["BOY UPSET .mp3", "TAP BUTTON.mp3"])
run.check("the maze solved: the family cheers, then the next button",
          "CHEER AFTER FINISH PUZZLE.mp3" in plays[stuck:]
          and "TAP BUTTON.mp3" in plays[plays.index("CHEER AFTER FINISH PUZZLE.mp3"):])

logs = [e["text"] for e in run.events if e["ev"] == "log"]
park = [int(m.group(1)) for t in logs for m in [re.match(r"BgPos :- (-?\d+)", t)] if m]
run.check("the park scrolled to its far end", park and min(park) <= -7700 and park[0] > -3000)
run.check("the maze was opened over the park",
          any("Breezle: Phase 5-Puzzle" in t for t in logs))
run.check("no picture is missing", not any("using a placeholder" in t for t in logs))
run.check("screenshots of every step",
          {"walk-in.png", "zoomed-park.png", "run-kite-up.png", "kite-in-tree.png",
           "maze-open.png", "celebration.png", "to-flying.png"} <= run.shots())
run.finish()
