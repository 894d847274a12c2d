"""The flying script plays from the level map: help closed, a sky picked, another kite cut by
steering, the child's kite lost, retry, lost again, and the menu button back to the map."""
from play_checks import Run

run = Run()
scene_events = [e for e in run.events if e["ev"] == "scene"]
run.check("level 4 opens the flying scene",
          [e["name"] for e in scene_events[-4:-2]] == ["Level_Screen", "Phase5_UseFly"])
run.check("retry opens a new flying scene through a 0.5 s fade",
          (scene_events[-2]["name"], scene_events[-2]["transition"]) == ("Phase5_UseFly", 0.5))
run.check("the menu button leads to the level map through a 0.5 s fade",
          (scene_events[-1]["name"], scene_events[-1]["transition"]) == ("Level_Screen", 0.5))

plays = [e for e in run.events if e["ev"] == "sound" and e.get("op") == "play"]
files = [e["file"] for e in plays]
opening = {"LETS FLY OUR KITE HIGH AND CUT ALL THE OTHER KITES.mp3",
           "HEY KIDS LETS FLY KITE AND ENJOY THE DAY.mp3"}
run.check("an opening voice in each flying scene", sum(f in opening for f in files) == 2)
run.check("the wind blows", "wind.mp3" in files)
run.check("another kite cut by steering", "when other kite cut.mp3" in files)
run.check("the child's kite cut twice", files.count("when user kite cut.mp3") == 2)
if "when other kite cut.mp3" in files and "when user kite cut.mp3" in files:
    run.check("the cut comes before the first loss",
              files.index("when other kite cut.mp3") < files.index("when user kite cut.mp3"))

# A duel's voice cuts the voice before it off through its id.
ids = {e["file"]: e["id"] for e in plays}
stops = {e["id"] for e in run.events if e["ev"] == "sound" and e.get("op") == "stop"}
run.check("the praise cut the opening voice off", bool(opening & ids.keys()) and
          any(ids[f] in stops for f in opening if f in ids))

steers = [e["text"] for e in run.events if e["ev"] == "log" and e["text"] in
          ("UP", "DOWN", "LEFT", "RIGHT")]
run.check("seven swipes steered the kite", steers == ["RIGHT"] * 7)
run.check("no picture is missing",
          not any(e["ev"] == "log" and "placeholder" in e["text"] for e in run.events))
run.check("shots of help, chooser, duel and game over",
          {"help.png", "chooser.png", "kite-cut.png", "our-kite-falling.png", "game-over.png",
           "retry-chooser.png", "level-map.png"} <= run.shots())
run.finish()
