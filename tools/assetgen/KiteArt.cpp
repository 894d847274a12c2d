/*
 * Paints the kite pictures from kite:: geometry, in pixels of a 1024 x 768 window or of a smaller
 * picture centred on a stick, a tape or a thread. Design points have y upward, so px(), path(),
 * local() or the mapping in threadStage() turns them over before drawing. The masks and patterned
 * sheets are built on first use in Lazy slots and then shared unchanged; drawMasked() works on a
 * copy to keep them so. Shape, paper, stick, tape and stage numbers start at 1.
 */
#include "KiteArt.h"

#include <array>
#include <cmath>
#include <mutex>

#include "Art.h"
#include "KiteGeometry.h"

namespace assetgen::kiteart {
namespace {
using kite::px;
// The sheet is 680 wide and 635 tall; in pixels its top edge is at 768 - 695 = 73 and its bottom
// edge at 708.
constexpr double kPaperX0 = 170, kPaperX1 = 850, kPaperY0 = 60, kPaperY1 = 695;  // design
const P kCentre{510, 380};

// One thread runs make while others that ask for the same slot wait, then all read the same value.
// If make throws, the flag stays unset and the next caller tries again. The slots are function
// statics, so the returned reference stays valid between pictures.
template <class T>
struct Lazy {
    std::once_flag once;
    T value;
    template <class F>
    const T& get(F make) {
        std::call_once(once, [&] { value = make(); });
        return value;
    }
};

Shape paperShape() {
    P a = px({kPaperX0, kPaperY1});
    return rect(a.x, a.y, kPaperX1 - kPaperX0, kPaperY1 - kPaperY0);
}
const Mask& paperMask() {
    static Lazy<Mask> m;
    return m.get([] { return Mask::of(paperShape(), kW, kH); });
}
Shape kiteShape(int shape) {
    Contour c = px(kite::cutPath(shape));
    orientCcw(c);
    return Shape{}.add(c);
}
const Mask& kiteMask(int shape) {
    static std::array<Lazy<Mask>, 5> m;
    return m[shape - 1].get([shape] { return Mask::of(kiteShape(shape), kW, kH); });
}

// Piece k (1-based) is the paper outside edge k-1 -> k of the outline, between the rays from the
// kite's middle through the two corners.
const Mask& pieceMask(int shape, int k) {
    static std::array<std::array<Lazy<Mask>, 6>, 5> m;
    return m[shape - 1][k - 1].get([shape, k] {
        std::vector<P> path = kite::cutPath(shape);
        std::vector<int> idx = kite::cornerPathIndex(shape);
        int n = int(idx.size());
        // The last piece runs back to the start of the loop. With corners at 0, 10, 20 and 30 on a
        // 40-point path, piece 4 has i0 = 30 and i1 = 0, which becomes 40; the modulo below brings
        // that back to point 0.
        int i0 = idx[(k - 1) % n], i1 = idx[k % n];
        if (i1 <= i0) i1 += int(path.size());
        Contour c;
        for (int i = i0; i <= i1; ++i) c.push_back(px(path[i % path.size()]));
        P centre = px(kCentre);
        auto dir = [&](P p) {
            P d = p - centre;
            return d * (1 / std::hypot(d.x, d.y));
        };
        // The window's diagonal is 1280 pixels, so a point 2500 from the middle lies well outside
        // it.
        auto far = [&](P p) { return centre + dir(p) * 2500; };
        P a = c.front(), b = c.back();
        P md = dir(a) + dir(b);
        // mid pushes the wedge's outer side outward. For corners 170 degrees apart, one straight
        // side would pass 2500 * cos(85) = 218 pixels from the middle and cut into the paper; with
        // mid the two sides stay about 1840 away. The corners must not lie exactly opposite each
        // other, or md has no length.
        P mid = centre + md * (2500 / std::hypot(md.x, md.y));
        c.push_back(far(b));
        c.push_back(mid);
        c.push_back(far(a));
        orientCcw(c);
        Mask w = Mask::of(Shape{}.add(c), kW, kH);
        w.intersect(paperMask());
        return w;
    });
}

const Canvas& paperSheet(int paper) {
    static std::array<Lazy<Canvas>, 5> m;
    return m[paper - 1].get([paper] {
        Canvas cv(kW, kH);
        cv.fillMask(paperMask(), art::paperPattern(paper));
        return cv;
    });
}

void drawMasked(Canvas& cv, int paper, const Mask& m) {
    // A copy, because multiplyAlpha would otherwise change the cached sheet that other pictures
    // use.
    Canvas sheet = paperSheet(paper);
    sheet.multiplyAlpha(m);
    cv.draw(sheet, 0, 0, 1);
}

// origin lands on the middle of the picture and y turns over: with origin (510, 400) in a 100 x
// 100 picture, design point (520, 430) goes to (60, 20).
Shape path(const std::vector<P>& design, double width, P origin, int w, int h) {
    std::vector<P> pts;
    for (P d : design) pts.push_back({d.x - origin.x + w / 2.0, origin.y - d.y + h / 2.0});
    return stroke(pts, width);
}
std::vector<P> local(const std::vector<P>& design, P origin, int w, int h) {
    std::vector<P> pts;
    for (P d : design) pts.push_back({d.x - origin.x + w / 2.0, origin.y - d.y + h / 2.0});
    return pts;
}
}  // namespace

int pieceCount(int shape) {
    return int(kite::corners(shape).size());
}

void paper(Canvas& cv, int p) {
    Mask shadow = paperMask().shifted(6, 8);
    cv.fillMask(shadow, rgb(0, 0, 0, 60));
    cv.draw(paperSheet(p), 0, 0, 1);
}

void shapeDrawing(Canvas& cv, int shape) {
    cv.fill(stroke(px(kite::cutPath(shape)), 8, true), rgb(90, 60, 40));
}

void cutGuide(Canvas& cv, int shape) {
    std::vector<P> pts = px(kite::cutPath(shape));
    cv.fill(dashed(pts, 8, 18, 12, true), rgb(255, 255, 255, 230));
    cv.fill(dashed(pts, 4, 18, 12, true), rgb(80, 55, 35));
    for (P c : kite::corners(shape)) cv.fill(circle(px(c), 5), rgb(80, 55, 35));
}

void paperWithPiecesRemoved(Canvas& cv, int p, int shape, int k) {
    Mask m = paperMask();
    for (int j = 1; j <= k; ++j) m.subtract(pieceMask(shape, j));
    // The soft edges of the piece masks overlap the kite's border and thin it; uniting with the
    // kite's own mask restores it.
    m.unite(kiteMask(shape));
    drawMasked(cv, p, m);
    cv.fill(stroke(px(kite::cutPath(shape)), 2, true), rgb(0, 0, 0, 40));
}

// The piece lifts off the table: a soft shadow under it and its cut edge drawn, so that while it
// fades it still reads as the paper corner it was.
void cutPiece(Canvas& cv, int shape, int p, int k) {
    cv.fillMask(pieceMask(shape, k).shifted(8, 10), rgb(0, 0, 0, 70));
    drawMasked(cv, p, pieceMask(shape, k));
    std::vector<P> path = kite::cutPath(shape);
    std::vector<int> idx = kite::cornerPathIndex(shape);
    int n = int(idx.size());
    // The same walk as in pieceMask(), wrap included, so the drawn edge follows the border of that
    // mask.
    int i0 = idx[(k - 1) % n], i1 = idx[k % n];
    if (i1 <= i0) i1 += int(path.size());
    std::vector<P> edge;
    for (int i = i0; i <= i1; ++i) edge.push_back(px(path[i % path.size()]));
    cv.fill(stroke(edge, 4), art::paperColor(p).darker(0.55f));
}

void cutKite(Canvas& cv, int shape, int p) {
    drawMasked(cv, p, kiteMask(shape));
    cv.fill(stroke(px(kite::cutPath(shape)), 3, true), art::paperColor(p).darker(0.6f));
}

void finishedKite(Canvas& cv, int shape, int p, bool decorated) {
    cutKite(cv, shape, p);
    for (int s = 1; s <= kite::stickCount(shape); ++s) {
        cv.fill(stroke(px(kite::gluePath(shape, s)), 11), rgb(120, 75, 40));
        cv.fill(stroke(px(kite::gluePath(shape, s)), 6), rgb(210, 160, 100));
    }
    for (int t = 1; t <= kite::tapeCount(shape); ++t) {
        P c = px(kite::tapeTarget(shape, t));
        cv.fill(roundRect(c.x - 18, c.y - 12, 36, 24, 3), rgb(255, 250, 220, 200));
    }
    if (decorated) {
        P c = px({504, 369});
        art::inked(cv, star(c, 70, 32, 5), rgb(255, 220, 60), 4);
        // The tail sways 25 points about x 510 and falls from y 102 to 102 - 30 * 3.4 = 0, the
        // bottom of the window.
        std::vector<P> tail;
        for (int i = 0; i <= 30; ++i)
            tail.push_back(px({510 + 25 * std::sin(i * 0.4), 102.0 - i * 3.4}));
        cv.fill(stroke(tail, 4), art::kInk);
    }
}

// Twice the farthest reach from the target, plus 20 pixels on each side for the stroke's width. A
// path reaching 150 points sideways gives a width of 340.
Box stickBox(int shape, int s) {
    P t = kite::stickTarget(shape, s);
    double hx = 0, hy = 0;
    for (P p : kite::gluePath(shape, s)) {
        hx = std::max(hx, std::abs(p.x - t.x));
        hy = std::max(hy, std::abs(p.y - t.y));
    }
    return {int(std::ceil(hx * 2 + 40)), int(std::ceil(hy * 2 + 40))};
}

void stick(Canvas& cv, int shape, int s) {
    P t = kite::stickTarget(shape, s);
    auto pts = kite::gluePath(shape, s);
    cv.fill(path(pts, 14, t, cv.width(), cv.height()), rgb(120, 75, 40));
    cv.fill(path(pts, 9, t, cv.width(), cv.height()), rgb(215, 165, 105));
    cv.fill(path(pts, 3, t, cv.width(), cv.height()), rgb(235, 200, 150));
}

void stickHint(Canvas& cv, int shape, int s) {
    P t = kite::stickTarget(shape, s);
    std::vector<P> pts = local(kite::gluePath(shape, s), t, cv.width(), cv.height());
    // White dots in a dark ring: they stand out on the lightest and the busiest papers alike.
    cv.fill(dashed(pts, 12, 2, 13), rgb(35, 25, 20, 220));
    cv.fill(dashed(pts, 7, 2, 13), art::kWhite);
}

void stickGlue(Canvas& cv, int shape, int s) {
    P t = kite::stickTarget(shape, s);
    auto pts = kite::gluePath(shape, s);
    cv.fill(path(pts, 18, t, cv.width(), cv.height()), rgb(235, 240, 250, 235));
    cv.fill(path(pts, 6, t, cv.width(), cv.height()), rgb(255, 255, 255, 255));
}

void tape(Canvas& cv, int shape, int t) {
    P target = kite::tapeTarget(shape, t);
    // Turns the strip across the line from the kite's middle to the target. A target straight
    // above gives -90 + 90 = 0, so the strip lies level; one to the right gives 90, so it stands
    // upright.
    double ang =
        std::atan2(-(target.y - kCentre.y), target.x - kCentre.x) * 180 / 3.14159265358979 + 90;
    Affine a = Affine::rotate(ang).then(Affine::translate(cv.width() / 2.0, cv.height() / 2.0));
    Contour c;
    for (int i = 0; i <= 6; ++i) c.push_back({-30.0 + i * 10, -16.0 + (i % 2) * 3});
    for (int i = 6; i >= 0; --i) c.push_back({-30.0 + i * 10, 16.0 - (i % 2) * 3});
    Shape s = a.apply(Shape{}.add(c));
    cv.fill(s, rgb(255, 248, 210, 215));
    cv.fill(a.apply(rect(-30, -5, 60, 3)), rgb(255, 255, 255, 140));
}

void heldCrossStick(Canvas& cv) {
    // The cross stick of shape 1 with the top of its bow at the middle of the picture.
    auto pts = kite::gluePath(1, 2);
    // Pictures.cpp sizes this picture from the same glue path, so both places must name the same
    // shape and stick.
    P apex = pts.front();
    for (P p : pts)
        if (p.y > apex.y) apex = p;
    cv.fill(path(pts, 14, apex, cv.width(), cv.height()), rgb(120, 75, 40));
    cv.fill(path(pts, 9, apex, cv.width(), cv.height()), rgb(215, 165, 105));
}

void maze(Canvas& cv) {
    // Hedges along the walls, drawn on the design grid; the game tests the same segments.
    Shape hedge, core;
    // All walls go into two shapes before filling. Painted wall by wall, the dark border of one
    // would cross the light core of its neighbour where they meet.
    for (const auto& w : kite::mazeWalls()) {
        hedge.add(stroke({px(w.a), px(w.b)}, 16));
        core.add(stroke({px(w.a), px(w.b)}, 8));
    }
    cv.fill(hedge, rgb(50, 120, 50));
    cv.fill(core, rgb(110, 190, 90));
    // The fixed seed gives the same leaf dots on each run.
    art::Rng r(7);
    for (const auto& w : kite::mazeWalls()) {
        P a = px(w.a), b = px(w.b);
        double len = std::hypot(b.x - a.x, b.y - a.y);
        for (double t = 0; t < len; t += 14) {
            P p = a + (b - a) * (t / len);
            cv.fill(circle({p.x + r.range(-3, 3), p.y + r.range(-3, 3)}, 2), rgb(170, 230, 140));
        }
    }
}

ThreadFrame threadFrame(int stage) {
    static const ThreadFrame f[6] = {{721, 446, 1, 1},    {720, 446, 1, 1},    {716, 422, 1, 1.218},
                                     {720, 422, 1, 1.22}, {721, 422, 1, 1.22}, {721, 422, 1, 1.22}};
    return f[stage - 1];
}

void threadStage(Canvas& cv, int stage) {
    // Drawn in design points, then mapped into the picture's own frame.
    ThreadFrame f = threadFrame(stage);
    // Dividing by the frame's scale cancels the stretch the scene applies: with sy 1.22, a point
    // 61 above cy is drawn 50 pixels above the picture's middle.
    auto L = [&](std::vector<P> d) {
        std::vector<P> out;
        for (P p : d)
            out.push_back(
                {(p.x - f.cx) / f.sx + cv.width() / 2.0, (f.cy - p.y) / f.sy + cv.height() / 2.0});
        return out;
    };
    RGBA thread = rgb(250, 250, 250), shade = rgb(120, 100, 90);
    auto draw = [&](std::vector<P> d) {
        cv.fill(stroke(L(d), 7), shade);
        cv.fill(stroke(L(d), 4), thread);
    };
    P topHole{512, 548}, lowHole{512, 301}, knot{850, 372};
    switch (stage) {
        case 1:
            draw(bezier(topHole, {640, 560}, {760, 420}, {900, 330}));
            break;
        case 2:
            draw(bezier(topHole, {640, 560}, {760, 430}, {880, 380}));
            draw(bezier(lowHole, {640, 290}, {760, 330}, {880, 362}));
            break;
        case 3:
            // The upper string ends 20 below the knot's height and the lower one 20 above it, so
            // the two cross.
            draw(bezier(topHole, {640, 560}, {760, 430}, {knot.x + 30, knot.y - 20}));
            draw(bezier(lowHole, {640, 290}, {760, 330}, {knot.x + 30, knot.y + 20}));
            break;
        default: {
            draw(bezier(topHole, {640, 560}, {760, 430}, knot));
            draw(bezier(lowHole, {640, 290}, {760, 330}, knot));
            // The knot grows with the stage: radius 8, 12 and 16 at stages 4, 5 and 6.
            double r = 8 + 4 * (stage - 4);
            cv.fill(circle(L({knot})[0], r + 3), shade);
            cv.fill(circle(L({knot})[0], r), thread);
            if (stage >= 5) draw(arcPoints({knot.x - 14, knot.y + 12}, 14, 12, 0, 360, 20));
            if (stage == 6) {
                draw(arcPoints({knot.x + 14, knot.y + 12}, 14, 12, 0, 360, 20));
                // The loose end stops 4 pixels inside the right edge: 721 + 230 - 4 = 947 in a
                // picture 460 wide.
                draw(bezier(knot, {900, 360}, {930, 420},
                            {f.cx + cv.width() / 2.0 * f.sx - 4, 440}));
            }
        }
    }
}

}  // namespace assetgen::kiteart
