"""The decoration script plays from the level map through cutting, sticks and decoration: a
sticker, a tail, strokes in two colours, an eraser stroke and the photo, then the knot scene."""
import os
import struct

from play_checks import Run


def png_header(path):
    with open(path, "rb") as f:
        head = f.read(26)
    width, height = struct.unpack(">II", head[16:24])
    return width, height, head[25]


run = Run()
run.check("sticks, decoration, then the knot scene",
          run.scenes()[-3:] == ["Phase1_CreateTheKite", "phase2_decoration", "Phase3_Knot"])
plays = run.sounds_played()
run.check("a sticker and a tail sparkled", plays.count("SPARKLE 1.mp3") == 2)
for sound in ("PAINT.mp3", "ERASER.mp3", "particle 2.mp3"):
    run.check(sound + " played", sound in plays)
logs = [e["text"] for e in run.events if e["ev"] == "log"]
run.check("blue chosen from the second page", "isss 3 7" in logs)
run.check("the eraser chosen", "isss 3 1" in logs)
run.check("no picture is missing", not any("placeholder" in t for t in logs))

writes = [e for e in run.events if e["ev"] == "file" and e.get("op") == "write"]
order = [e["name"] for e in writes if e["ok"]]
run.check("the photo was written", "Image_Save_Plaster.png" in order)
run.check("the kite pictures were saved by the sticks and again by the decoration",
          order.count("Image_Save_Kites.png") == 2 and order.count("Image_OnlyKiteSave.png") == 2)
gallery = [e for e in run.events if e["ev"] == "java" and e["method"] == "saveToGallry"]
photo_path = os.path.join(run.work, "data", "Image_Save_Plaster.png")
run.check("the photo's full path went to the gallery",
          len(gallery) == 1 and gallery[0]["made"]
          and os.path.realpath(gallery[0]["args"][0]) == os.path.realpath(photo_path))
index = {id(e): i for i, e in enumerate(run.events)}
photo_write = next((e for e in writes if e["name"] == "Image_Save_Plaster.png"), None)
boxes = [e for e in run.events if e["ev"] == "msgbox"]
run.check("the saved message follows the written photo and the hand-over",
          len(boxes) == 1 and photo_write is not None and gallery
          and index[id(photo_write)] < index[id(gallery[0])] < index[id(boxes[0])]
          and boxes[0]["title"] == "Saved")

for name in ("Image_Save_Plaster.png", "Image_Save_Kites.png"):
    path = os.path.join(run.work, "data", name)
    run.check(name + " is a window-size RGBA picture",
              os.path.exists(path) and png_header(path) == (1024, 768, 6))
run.check("screenshots of every decoration step",
          {"deco-start.png", "deco-sticker.png", "deco-painted.png", "deco-photo.png",
           "deco-after-photo.png", "deco-leaving.png"} <= run.shots())
run.finish()
