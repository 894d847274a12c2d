"""The cutting script plays from the main menu through the level map to a finished cut."""
from play_checks import Run

run = Run()
scenes = run.scenes()
run.check("reaches the cutting scene from the level map",
          scenes[-3:-1] == ["Level_Screen", "Phase1_CutTheKite"])
run.check("four corners reached", run.sounds_played().count("CORNER TAP APPLY.mp3") == 4)
run.check("the next button leads on", scenes[-1] == "Phase1_CreateTheKite")
run.check("shots before, during and after",
          {"before-cut.png", "cut-line.png", "piece-falling.png", "after-cut.png"} <= run.shots())
run.finish()
