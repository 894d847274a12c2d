"""The knot script plays from the level map through every step of the knot scene, and its next
button saves the knotted kite and leads on to the walk to the park."""
import os
import struct
import zlib

from play_checks import Run


def rgba_rows(path):
    """The rows of an 8-bit RGBA PNG as bytes (width, height, rows), or None."""
    with open(path, "rb") as f:
        data = f.read()
    width, height, depth, colour = struct.unpack(">IIBB", data[16:26])
    if (depth, colour) != (8, 6):
        return None
    idat, at = b"", 8
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        if kind == b"IDAT":
            idat += data[at + 8:at + 8 + length]
        at += 12 + length
    raw, stride, rows, prev = zlib.decompress(idat), width * 4, [], bytearray(width * 4)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 4] if i >= 4 else 0
            b, c = prev[i], prev[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return width, height, rows


run = Run()
run.check("the level map opens the knot scene, whose next button opens the walk",
          run.scenes()[-3:] == ["Level_Screen", "Phase3_Knot", "Phase5_FlyTheKite"])
plays = run.sounds_played()
for sound, times in (("HOLE .mp3", 4), ("THREAD GOES IN THE HOLE.mp3", 3), ("KNOT.mp3", 2),
                     ("KNOT 2.mp3", 1), ("particle 2.mp3", 1)):
    run.check(f"{sound} {times} times", plays.count(sound) == times)
prompts = ["MAKE HOLES ON THE KITE .mp3", "PUT ON THE STRING.mp3", "TIE A KNOT .mp3",
           "TAKE A PRECISE MEASUREMENT .mp3", "NOW YOUR KITE IS READY TO FLY HIGH.mp3"]
run.check("the step prompts in order", [p for p in plays if p in prompts] == prompts)

writes = {e["name"]: e["ok"] for e in run.events if e["ev"] == "file" and e.get("op") == "write"}
for name in ("Image_OnlyKiteSave1.png", "Image_Save_Kites1.png"):
    run.check(name + " written", writes.get(name) is True)
kite = os.path.join(run.work, "data", "Image_Save_Kites1.png")
picture = rgba_rows(kite) if os.path.exists(kite) else None
run.check("the knotted kite is a window-size RGBA picture",
          picture is not None and picture[:2] == (1024, 768))
if picture:
    rows = picture[2]
    alpha = lambda x, y: rows[767 - y][x * 4 + 3]  # design point, y up
    run.check("transparent outside the kite", alpha(20, 20) == 0 and alpha(1000, 740) == 0)
    # The turned kite's back paper lies over it at opacity 210, which the snapshot's alpha keeps.
    run.check("the kite itself is there", alpha(512, 384) > 200 and alpha(400, 384) > 200)

run.check("a shot of every step",
          {"knot-start.png", "knot-two-holes.png", "knot-thread-in.png", "knot-pull.png",
           "knot-ready.png", "knot-saving.png"} <= run.shots())
run.finish()
