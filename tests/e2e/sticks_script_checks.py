"""The sticks script plays from the level map through cutting and the stick scene and saves
the kite."""
import os
import struct

from play_checks import Run

run = Run()
run.check("cutting, the stick scene, then the decoration",
          run.scenes()[-3:] == ["Phase1_CutTheKite", "Phase1_CreateTheKite", "phase2_decoration"])
plays = run.sounds_played()
run.check("six sticks and eight tapes put on the kite", plays.count("STICK PUT.mp3") == 14)
run.check("the glue was spread", "cream.mp3" in plays)
writes = {e["name"]: e["ok"] for e in run.events if e["ev"] == "file" and e.get("op") == "write"}
for name in ("Image_OnlyKiteSave.png", "Image_Save_Kites.png"):
    run.check(name + " written", writes.get(name) is True)

kite = os.path.join(run.work, "data", "Image_Save_Kites.png")
if os.path.exists(kite):
    with open(kite, "rb") as f:
        head = f.read(26)
    width, height = struct.unpack(">II", head[16:24])
    run.check("the clipped kite is a window-size RGBA picture",
              (width, height, head[25]) == (1024, 768, 6))
else:
    run.check("the clipped kite is saved", False)
run.finish()
