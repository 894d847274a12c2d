#!/usr/bin/env python3
"""Writes the cutting paths and the stick glue paths into Classes/KiteTables.h.

The tables in the header are the source of truth; this script only records how they were
made, once, so that they can be remade the same way if a fixed point ever moves.

Usage: python3 tools/tablegen/kite_tables.py [path/to/KiteTables.h]
It rewrites the text between the two "generated" marker lines of the header and leaves the
rest of the file alone. Output is deterministic (fixed seeds, no clock).

Construction of a cutting path (one closed loop per kite shape)
----------------------------------------------------------------
1. The outline: the kite's corners joined by edges. Straight edges are straight; the lower
   edges of shapes 3 and 5 bow inward by a parabola, offset = depth * 4t(1 - t) along the
   edge's inward normal (t = 0 at the edge's first corner, 1 at its second). The same rule
   is in the header as outlinePoint(), so pictures drawn from it match the paths.
2. The guide: a dense polyline that the finger should follow. It starts with the fixed first
   points, joins edge 0 a little ahead, runs along the outline, and at every corner leaves
   the outline at a shoulder a few tens of points before the corner, passes through the
   fixed near-corner point and rejoins the next edge at a shoulder after it. This rounds
   each corner so that the fixed near-corner point is the closest path point to the corner.
   The last edge ends at the fixed last point, just right of the top corner.
3. Resampling: the fixed points are pinned at their path indexes; each stretch of guide
   between two pins is resampled at equal arc length with as many steps as the index gap.
4. Hand-traced feel: a smooth sideways wobble (a sum of three sines of arc length with
   seeded phases) is added to the free points, faded out near every pin so the pins and
   corners stay exact. Points are rounded to whole design points.

Construction of a glue path (one open line per shape and stick)
---------------------------------------------------------------
The course is a straight line (spines and diagonal sticks), a parabolic arc through three
points (the bowed cross sticks of shapes 1 to 3 and the shallow arc of shape 4, stick 2),
or a level line. Fixed points (first and last points, the arc's middle point, and the given
first six and last four points of the spine) are pinned; the free stretches are resampled at
equal arc length along the course, wobbled slightly as above and rounded.
"""

import math
import random
import re
import sys
from pathlib import Path

# ---------------------------------------------------------------------------------------------
# Kite shapes: corners (clockwise from the top), inward bow of each edge, fixed path points.
# ---------------------------------------------------------------------------------------------

SHAPES = {
    1: dict(corners=[(511, 653), (788, 376), (510, 102), (233, 377)],
            bows=[0, 0, 0, 0], count=107,
            pins={0: (518, 650), 1: (522, 642), 2: (528, 637), 3: (533, 629), 4: (539, 622),
                  31: (784, 380), 58: (506, 105), 87: (249, 378), 106: (514, 650)}),
    2: dict(corners=[(511, 653), (719, 423), (510, 102), (302, 421)],
            bows=[0, 0, 0, 0], count=149,
            pins={0: (516, 649), 37: (716, 421), 87: (512, 105), 119: (303, 418),
                  148: (512, 651)}),
    3: dict(corners=[(511, 653), (745, 423), (510, 102), (275, 424)],
            bows=[0, 36, 36, 0], count=168,
            pins={0: (516, 646), 37: (741, 421), 85: (512, 102), 130: (279, 424),
                  167: (513, 653)}),
    4: dict(corners=[(511, 653), (705, 520), (706, 225), (510, 102), (315, 221), (315, 524)],
            bows=[0, 0, 0, 0, 0, 0], count=160,
            pins={0: (519, 645), 1: (523, 642), 2: (532, 638), 3: (542, 631), 4: (546, 626),
                  27: (705, 519), 65: (711, 224), 86: (509, 104), 106: (316, 220),
                  143: (319, 521), 159: (510, 644)}),
    5: dict(corners=[(511, 653), (809, 283), (510, 102), (208, 282)],
            bows=[0, 51, 51, 0], count=149,
            pins={0: (520, 649), 39: (806, 285), 83: (509, 100), 110: (207, 281),
                  148: (511, 652)}),
}

SHOULDER = 34.0      # arc distance from a corner at which the path leaves the outline
JOIN_AHEAD = 24.0    # how far along edge 0 the fixed first points join the outline
CUT_WOBBLE = {1: 6.0, 2: 6.0, 3: 2.0, 4: 6.0, 5: 2.0}   # sideways wobble of each cutting path
STICK_WOBBLE = 1.4   # amplitude of the sideways wobble of the glue paths
FADE = 30.0          # arc length over which the wobble fades in after a pin

# ---------------------------------------------------------------------------------------------
# Glue paths: (shape, stick) -> course, point count, pins. Stick 1 is shared by every shape.
# ---------------------------------------------------------------------------------------------

SPINE_HEAD = [(514, 649), (514, 643), (514, 637), (514, 628), (513, 622), (511, 616)]
SPINE_TAIL = [(514, 145), (513, 131), (513, 123), (513, 118)]

STICKS = {
    (0, 1): dict(course="line", count=67),
    (1, 2): dict(course="arc", count=77, ends=((780, 389), (239, 384)), via=(579, 537)),
    (2, 2): dict(course="arc", count=72, ends=((718, 427), (308, 428)), via=(515, 545)),
    (3, 2): dict(course="arc", count=73, ends=((740, 433), (284, 432)), via=(526, 543)),
    (4, 2): dict(course="arc", count=40, ends=((699, 531), (315, 530)), rise=15),
    (4, 3): dict(course="line", count=54, ends=((503, 521), (318, 234))),
    (4, 4): dict(course="line", count=52, ends=((524, 523), (712, 225))),
    (5, 2): dict(course="line", count=24, ends=((594, 545), (418, 544))),
    (5, 3): dict(course="line", count=49, ends=((509, 540), (357, 230))),
    (5, 4): dict(course="line", count=44, ends=((519, 530), (669, 225))),
    (5, 5): dict(course="line", count=47, ends=((525, 539), (810, 288))),
    (5, 6): dict(course="line", count=50, ends=((505, 542), (217, 292))),
}

# ---------------------------------------------------------------------------------------------
# Geometry helpers
# ---------------------------------------------------------------------------------------------


def lerp(a, b, t):
    return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)


def dist(a, b):
    return math.hypot(a[0] - b[0], a[1] - b[1])


def outline_point(corners, bows, edge, t):
    """Point at parameter t of an edge; bowed edges curve toward the kite's inside."""
    a, b = corners[edge], corners[(edge + 1) % len(corners)]
    length = dist(a, b)
    # Corners run clockwise on a y-up grid, so the inside lies to the right of each edge.
    nx, ny = (b[1] - a[1]) / length, -(b[0] - a[0]) / length
    off = bows[edge] * 4.0 * t * (1.0 - t)
    p = lerp(a, b, t)
    return (p[0] + nx * off, p[1] + ny * off)


def edge_polyline(corners, bows, edge, t0, t1, steps=200):
    return [outline_point(corners, bows, edge, t0 + (t1 - t0) * i / steps)
            for i in range(steps + 1)]


def edge_t_at(corners, edge, distance):
    """Edge parameter at an arc distance from the edge's first corner (chord approximation)."""
    a, b = corners[edge], corners[(edge + 1) % len(corners)]
    return distance / dist(a, b)


def arc_length(poly):
    return sum(dist(poly[i], poly[i + 1]) for i in range(len(poly) - 1))


def resample(poly, steps):
    """steps + 1 points at equal arc length along a polyline, ends included."""
    cum = [0.0]
    for i in range(len(poly) - 1):
        cum.append(cum[-1] + dist(poly[i], poly[i + 1]))
    total, out, j = cum[-1], [], 0
    for k in range(steps + 1):
        s = total * k / steps
        while j < len(poly) - 2 and cum[j + 1] < s:
            j += 1
        seg = cum[j + 1] - cum[j]
        out.append(lerp(poly[j], poly[j + 1], 0.0 if seg == 0 else (s - cum[j]) / seg))
    return out


def arc_polyline(a, c, via, steps=400):
    """Parabolic arc from a to c through via, as y over x (the sticks run across the kite).

    A parabola leaves the side corners at about the slope of the upper edges, so the bowed
    cross sticks stay on the paper; a circle through the same points would poke out past them.
    """
    (x1, y1), (x2, y2), (x3, y3) = a, via, c

    def y(x):
        return (y1 * (x - x2) * (x - x3) / ((x1 - x2) * (x1 - x3))
                + y2 * (x - x1) * (x - x3) / ((x2 - x1) * (x2 - x3))
                + y3 * (x - x1) * (x - x2) / ((x3 - x1) * (x3 - x2)))

    return [(x1 + (x3 - x1) * i / steps, y(x1 + (x3 - x1) * i / steps)) for i in range(steps + 1)]


# ---------------------------------------------------------------------------------------------
# Path building
# ---------------------------------------------------------------------------------------------


class Guide:
    """A dense polyline with pinned path points at known positions along it."""

    def __init__(self):
        self.poly, self.pins = [], []   # pins: (path index, position in poly)

    def extend(self, points):
        for p in points:
            if not self.poly or dist(self.poly[-1], p) > 1e-9:
                self.poly.append(p)

    def pin(self, index, point):
        self.extend([point])
        self.pins.append((index, len(self.poly) - 1))


def wobble(rng):
    """A smooth sideways offset as a function of arc length, amplitude about 1."""
    waves = [(rng.uniform(140, 200), rng.uniform(0, 2 * math.pi)),
             (rng.uniform(260, 380), rng.uniform(0, 2 * math.pi)),
             (rng.uniform(70, 90), rng.uniform(0, 2 * math.pi))]
    weights = (0.6, 0.5, 0.15)
    return lambda s: sum(w * math.sin(2 * math.pi * s / lam + ph)
                         for w, (lam, ph) in zip(weights, waves))


def sample_guide(guide, count, amplitude, rng):
    """Resample the guide between pins, add the faded wobble, round to whole points."""
    offset = wobble(rng)
    out, s_base = [], 0.0
    for (i0, p0), (i1, p1) in zip(guide.pins, guide.pins[1:]):
        piece = guide.poly[p0:p1 + 1]
        length = arc_length(piece)
        pts = resample(piece, i1 - i0)
        for k, p in enumerate(pts[:-1]):
            if k == 0:
                out.append(p)
                continue
            s = length * k / (i1 - i0)
            fade = min(1.0, s / FADE, (length - s) / FADE)
            fade = fade * fade * (3 - 2 * fade)
            a, b = pts[k - 1], pts[k + 1]
            tl = dist(a, b)
            nx, ny = (b[1] - a[1]) / tl, -(b[0] - a[0]) / tl
            d = amplitude * fade * offset(s_base + s)
            out.append((p[0] + nx * d, p[1] + ny * d))
        s_base += length
    out.append(guide.poly[guide.pins[-1][1]])
    assert len(out) == count, (len(out), count)
    return [(int(round(x)), int(round(y))) for x, y in out]


def cut_path(shape):
    kite = SHAPES[shape]
    corners, bows, pins = kite["corners"], kite["bows"], kite["pins"]
    n = len(corners)
    order = sorted(pins)
    head = [0]
    while head[-1] + 1 in pins:
        head.append(head[-1] + 1)
    near = [i for i in order if i not in head][:n - 1]
    last = order[-1]
    g = Guide()
    for i in head:
        g.pin(i, pins[i])
    # Join edge 0 a little ahead of the last fixed first point.
    t_prev = edge_t_at(corners, 0, dist(corners[0], pins[head[-1]]) + JOIN_AHEAD)
    for k in range(1, n):
        edge_in = k - 1
        t_in = 1.0 - edge_t_at(corners, edge_in, SHOULDER)
        g.extend(edge_polyline(corners, bows, edge_in, t_prev, t_in))
        g.pin(near[k - 1], pins[near[k - 1]])
        t_prev = edge_t_at(corners, k, SHOULDER)
    t_end = 1.0 - edge_t_at(corners, n - 1, SHOULDER)
    g.extend(edge_polyline(corners, bows, n - 1, t_prev, t_end))
    g.pin(last, pins[last])
    rng = random.Random(1000 + shape)
    path = sample_guide(g, kite["count"], CUT_WOBBLE[shape], rng)
    # The corners must stay the rounding points: each fixed near-corner point is the closest.
    for k, idx in enumerate(near, start=1):
        best = min(range(len(path)), key=lambda i: dist(path[i], corners[k]))
        assert best == idx, (shape, k, best, idx)
    return path


def stick_path(shape, stick):
    line = STICKS[(shape, stick)]
    g = Guide()
    count = line["count"]
    if (shape, stick) == (0, 1):
        for i, p in enumerate(SPINE_HEAD):
            g.pin(i, p)
        g.extend(resample([SPINE_HEAD[-1], SPINE_TAIL[0]], 100))
        for i, p in enumerate(SPINE_TAIL):
            g.pin(count - len(SPINE_TAIL) + i, p)
    elif line["course"] == "line":
        a, b = line["ends"]
        g.pin(0, a)
        g.extend(resample([a, b], 100))
        g.pin(count - 1, b)
    else:
        a, b = line["ends"]
        via = line.get("via")
        if via is None:
            mid = lerp(a, b, 0.5)
            arc = arc_polyline(a, b, (mid[0], mid[1] + line["rise"]))
            g.pin(0, a)
            g.extend(arc)
            g.pin(count - 1, b)
        else:
            arc = arc_polyline(a, b, via)
            k = min(range(len(arc)), key=lambda i: dist(arc[i], via))
            frac = arc_length(arc[:k + 1]) / arc_length(arc)
            g.pin(0, a)
            g.extend(arc[1:k])
            g.pin(round(frac * (count - 1)), via)
            g.extend(arc[k + 1:])
            g.pin(count - 1, b)
    rng = random.Random(2000 + 10 * shape + stick)
    return sample_guide(g, count, STICK_WOBBLE, rng)


# ---------------------------------------------------------------------------------------------
# Output
# ---------------------------------------------------------------------------------------------

PER_LINE = 7


def c_array(name, points):
    lines = [f"inline constexpr DesignPoint {name}[{len(points)}] = {{"]
    for i in range(0, len(points), PER_LINE):
        row = ", ".join(f"{{{x}, {y}}}" for x, y in points[i:i + PER_LINE])
        lines.append(f"    {row},")
    lines.append("};")
    return "\n".join(lines)


def generated_block():
    parts = []
    for shape in SHAPES:
        pts = cut_path(shape)
        parts.append(f"// Cutting path of shape {shape}: {len(pts)} points, clockwise from the top.\n"
                     + c_array(f"kCutPath{shape}", pts))
    for (shape, stick) in STICKS:
        pts = stick_path(shape, stick)
        who = "every shape" if shape == 0 else f"shape {shape}"
        name = "kStickPathSpine" if shape == 0 else f"kStickPath{shape}_{stick}"
        parts.append(f"// Glue path of stick {stick}, {who}: {len(pts)} points.\n"
                     + c_array(name, pts))
    return "\n\n".join(parts)


BEGIN = "// ---- generated by tools/tablegen/kite_tables.py: begin ----"
END = "// ---- generated by tools/tablegen/kite_tables.py: end ----"


def main():
    root = Path(__file__).resolve().parents[2]
    header = Path(sys.argv[1]) if len(sys.argv) > 1 else root / "Classes" / "KiteTables.h"
    text = header.read_text()
    pattern = re.compile(re.escape(BEGIN) + r".*?" + re.escape(END), re.S)
    if not pattern.search(text):
        sys.exit(f"{header}: marker lines not found")
    block = BEGIN + "\n" + generated_block() + "\n" + END
    header.write_text(pattern.sub(lambda _: block, text))


if __name__ == "__main__":
    main()
