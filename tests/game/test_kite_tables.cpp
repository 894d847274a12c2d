// Checks the kite and maze geometry tables against the rules the scenes and pictures rely on:
// the fixed points a cut or glue line must hit, how closely paths follow the kite outline,
// the spacing a finger can follow, and that the maze can be solved through its corridors.
#include "KiteTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <queue>
#include <utility>
#include <vector>

using namespace KiteTables;

namespace {

using Path = std::span<const DesignPoint>;

float dist(DesignPoint a, DesignPoint b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Projects p onto the line through a and b, limits the result to the segment, and measures to that
// point. For a (0, 0) and b (10, 0), p (5, 3) gives t 0.5 and distance 3, while p (13, 4) gives t
// 1.3, held to 1, and distance 5.
float segmentDistance(DesignPoint p, DesignPoint a, DesignPoint b) {
    float dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    // When a and b coincide the division would be by zero, so t stays 0 and the result is the
    // distance to a.
    float t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.f, 1.f) : 0;
    return dist(p, {a.x + dx * t, a.y + dy * t});
}

// Distance of p to the right of the line a -> b; the inside of a clockwise kite edge.
float insideDistance(DesignPoint p, DesignPoint a, DesignPoint b) {
    // Unlike segmentDistance this is signed and measured to the endless line. With a (0, 0), b (0,
    // 10) and p (3, 5) it gives (3 * 10 - 5 * 0) / 10 = 3; p (-3, 5) gives -3. The points a and b
    // must differ.
    float dx = b.x - a.x, dy = b.y - a.y;
    return ((p.x - a.x) * dy - (p.y - a.y) * dx) / std::hypot(dx, dy);
}

// A path of n points has n - 1 gaps, so this needs at least two points; a single point would
// divide zero by zero.
float meanSpacing(Path p) {
    float sum = 0;
    for (size_t i = 1; i < p.size(); ++i) sum += dist(p[i - 1], p[i]);
    return sum / float(p.size() - 1);
}

// With fewer than two points the starting values come back, 1e9 and 0, and these would pass both a
// lower and an upper limit. The path's length therefore has to be checked separately.
std::pair<float, float> spacingRange(Path p) {
    float lo = 1e9f, hi = 0;
    for (size_t i = 1; i < p.size(); ++i) {
        lo = std::min(lo, dist(p[i - 1], p[i]));
        hi = std::max(hi, dist(p[i - 1], p[i]));
    }
    return {lo, hi};
}

// Distance to the nearest straight line between consecutive corners.
float cornerLineDistance(int shape, DesignPoint p) {
    // The modulo uses the shape's own corner count, so the last corner joins the first and the
    // parked slots after it take no part.
    const ShapeCorners& c = corners(shape);
    float best = 1e9f;
    for (int k = 0; k < c.count; ++k)
        best = std::min(best, segmentDistance(p, c.slot[k], c.slot[(k + 1) % c.count]));
    return best;
}

// The strict comparison keeps the earliest index on a tie. An empty path also gives 0, which is
// then not a usable index.
size_t closestIndex(Path p, DesignPoint to) {
    size_t best = 0;
    for (size_t i = 1; i < p.size(); ++i)
        if (dist(p[i], to) < dist(p[best], to)) best = i;
    return best;
}

// ---------------------------------------------------------------------------------------------
// Cutting paths
// ---------------------------------------------------------------------------------------------

struct Pinned {
    int index;
    DesignPoint point;
};

// Rows must stay in shape order from 1, because the curved kite test finds its row as
// kCutCases[shape - 1]. Corner 0 has no entry in nearCorners since the path both begins and ends
// beside it, so no single index stands for passing it.
struct CutCase {
    int shape;
    size_t count;
    float meanSpacing;
    std::vector<Pinned> nearCorners;  // corner 1 onward: the closest path index and its point
    std::vector<Pinned> fixed;        // first points and the last point
};

// clang-format off
const std::vector<CutCase> kCutCases = {
    {1, 107, 14.6f, {{31, {784, 380}}, {58, {506, 105}}, {87, {249, 378}}},
     {{0, {518, 650}}, {1, {522, 642}}, {2, {528, 637}}, {3, {533, 629}}, {4, {539, 622}},
      {106, {514, 650}}}},
    {2, 149, 9.5f, {{37, {716, 421}}, {87, {512, 105}}, {119, {303, 418}}},
     {{0, {516, 649}}, {148, {512, 651}}}},
    {3, 168, 8.8f, {{37, {741, 421}}, {85, {512, 102}}, {130, {279, 424}}},
     {{0, {516, 646}}, {167, {513, 653}}}},
    {4, 160, 9.7f,
     {{27, {705, 519}}, {65, {711, 224}}, {86, {509, 104}}, {106, {316, 220}}, {143, {319, 521}}},
     {{0, {519, 645}}, {1, {523, 642}}, {2, {532, 638}}, {3, {542, 631}}, {4, {546, 626}},
      {159, {510, 644}}}},
    {5, 149, 11.7f, {{39, {806, 285}}, {83, {509, 100}}, {110, {207, 281}}},
     {{0, {520, 649}}, {148, {511, 652}}}},
};
// clang-format on

TEST(KiteCutPaths, CountsAndFixedPoints) {
    size_t total = 0;
    for (const CutCase& c : kCutCases) {
        SCOPED_TRACE(c.shape);
        Path path = cutPath(c.shape);
        // A wrong length has to stop the test here, before the pinned indices below are used to
        // read the path.
        ASSERT_EQ(path.size(), c.count);
        total += path.size();
        for (const Pinned& pin : c.fixed) EXPECT_EQ(path[pin.index], pin.point) << pin.index;
        for (const Pinned& pin : c.nearCorners) EXPECT_EQ(path[pin.index], pin.point) << pin.index;
    }
    // The sum of the five rows, 107 + 149 + 168 + 160 + 149. The shapes just outside the range, 0
    // and 6, must yield empty paths rather than those of a neighbour.
    EXPECT_EQ(total, 733u);
    EXPECT_TRUE(cutPath(0).empty());
    EXPECT_TRUE(cutPath(6).empty());
}

TEST(KiteCutPaths, NearCornerPointIsTheClosestAndEveryCornerIsPassed) {
    for (const CutCase& c : kCutCases) {
        SCOPED_TRACE(c.shape);
        Path path = cutPath(c.shape);
        const ShapeCorners& sc = corners(c.shape);
        ASSERT_EQ(c.nearCorners.size(), size_t(sc.count - 1));
        // Starting at 0 also keeps corner 1 from being matched by the very first path point. For
        // shape 1 the indices climb 31, 58, 87, and a path running the other way round would meet
        // them in falling order.
        int previous = 0;
        for (int k = 1; k < sc.count; ++k) {
            const Pinned& pin = c.nearCorners[k - 1];
            EXPECT_EQ(closestIndex(path, sc.slot[k]), size_t(pin.index)) << "corner " << k;
            EXPECT_GT(pin.index, previous) << "corners are met in clockwise order";
            previous = pin.index;
        }
        // Corner points are whole design points, so the reach is judged to the whole point.
        for (int k = 0; k < sc.count; ++k) {
            // Rounding lets an offset of (4, 16), about 16.49 long, count as 16 and pass. For
            // shape 1 the bottom corner (510, 102) and its nearest path point (506, 105) are 5
            // apart. The lower limit of 1 fails a path point lying exactly on a corner.
            float reach = std::round(dist(path[closestIndex(path, sc.slot[k])], sc.slot[k]));
            EXPECT_GE(reach, 1.f) << "corner " << k;
            EXPECT_LE(reach, 16.f) << "corner " << k;
        }
    }
}

TEST(KiteCutPaths, ClosedClockwiseLoopAFingerCanFollow) {
    for (const CutCase& c : kCutCases) {
        SCOPED_TRACE(c.shape);
        Path path = cutPath(c.shape);
        auto [lo, hi] = spacingRange(path);
        EXPECT_GE(lo, 3.6f);
        EXPECT_LE(hi, 35.f);
        EXPECT_NEAR(meanSpacing(path), c.meanSpacing, 0.05f * c.meanSpacing);

        // The path is stored open, so this last step back to the start is not part of the spacing
        // range above and needs its own limits. For shape 1 it runs from (514, 650) to (518, 650),
        // exactly the minimum of 4.
        float gap = dist(path.front(), path.back());
        EXPECT_GE(gap, 4.f);
        EXPECT_LE(gap, 10.f);
        DesignPoint top = corners(c.shape).slot[0];
        EXPECT_GT(path.front().x, top.x) << "the cut starts right of the top corner";
        EXPECT_LT(path.front().y, top.y) << "and below it";

        float area2 = 0;  // shoelace; negative is clockwise with y upward
        for (size_t i = 0; i < path.size(); ++i) {
            // The wrap from the last point to the first closes the polygon. A unit square taken as
            // (0, 0), (0, 1), (1, 1), (1, 0) sums to -2, twice its area, with the minus sign
            // showing the clockwise direction.
            DesignPoint a = path[i], b = path[(i + 1) % path.size()];
            area2 += a.x * b.y - b.x * a.y;
        }
        EXPECT_LT(area2, 0.f);
    }
}

TEST(KiteCutPaths, StraightKitesKeepToTheCornerLines) {
    for (int shape : {1, 2, 4}) {
        SCOPED_TRACE(shape);
        float worst = 0, sum = 0;
        for (DesignPoint p : cutPath(shape)) {
            float d = cornerLineDistance(shape, p);
            worst = std::max(worst, d);
            sum += d;
        }
        float mean = sum / float(cutPath(shape).size());
        EXPECT_LE(worst, 16.f);
        // The mean has a floor as well as a ceiling: a path drawn exactly on the corner lines
        // would average 0 and fail, as would one that strays too far.
        EXPECT_GE(mean, 2.f);
        EXPECT_LE(mean, 3.f);
    }
}

TEST(KiteCutPaths, CurvedKitesBowInwardOnTheLowerEdgesOnly) {
    struct BowCase {
        int shape;
        float depth;
    };
    for (BowCase bc : {BowCase{3, 36.f}, BowCase{5, 51.f}}) {
        SCOPED_TRACE(bc.shape);
        const CutCase& c = kCutCases[bc.shape - 1];
        Path path = cutPath(bc.shape);
        const ShapeCorners& sc = corners(bc.shape);
        int near1 = c.nearCorners[0].index, near2 = c.nearCorners[1].index,
            near3 = c.nearCorners[2].index;
        // Lower edges: right corner to the bottom, bottom to the left corner.
        for (auto [edge, from, to] : {std::tuple{1, near1, near2}, std::tuple{2, near2, near3}}) {
            // Corners run clockwise, so going from slot[edge] to slot[edge + 1] puts the kite's
            // inside on the right, where insideDistance is positive. An outward bulge would come
            // out negative.
            DesignPoint a = sc.slot[edge], b = sc.slot[edge + 1];
            float deepest = -1e9f;
            for (int i = from; i <= to; ++i) {
                float inside = insideDistance(path[i], a, b);
                deepest = std::max(deepest, inside);
                // The share of the way along the chord at which the point projects. Only the
                // middle third is held to 70 percent of the depth, 25.2 for shape 3 and 35.7 for
                // shape 5, because the bow flattens out to nothing toward the corners.
                float t = ((path[i].x - a.x) * (b.x - a.x) + (path[i].y - a.y) * (b.y - a.y)) /
                          (dist(a, b) * dist(a, b));
                if (t > 1.f / 3 && t < 2.f / 3) {
                    EXPECT_GT(inside, bc.depth * 0.7f) << i;
                }
            }
            EXPECT_NEAR(deepest, bc.depth, 2.f) << "edge " << edge;
        }
        // Upper edges stay straight.
        for (int i = 0; i < int(path.size()); ++i) {
            // The points strictly between the right and left corners belong to the bowed edges and
            // are left out, 38 to 129 for shape 3. The two corner points themselves are still
            // checked.
            if (i > near1 && i < near3) continue;
            EXPECT_LE(cornerLineDistance(bc.shape, path[i]), 16.f) << i;
        }
    }
}

// The shape drawing and the paper pieces are drawn along outlinePoint(); the cut must follow it.
TEST(KiteCutPaths, PathFollowsTheDrawnOutline) {
    // Each edge is sampled at 101 points and the samples are joined into one line, so curved
    // shapes are measured against their curve and can meet the same limits as straight ones. Where
    // one edge ends and the next begins the samples may coincide, which segmentDistance handles as
    // a zero-length segment.
    for (int shape = 1; shape <= kShapeCount; ++shape) {
        SCOPED_TRACE(shape);
        std::vector<DesignPoint> outline;
        for (int edge = 0; edge < corners(shape).count; ++edge)
            for (int i = 0; i <= 100; ++i) outline.push_back(outlinePoint(shape, edge, i / 100.f));
        float worst = 0, sum = 0;
        for (DesignPoint p : cutPath(shape)) {
            float d = 1e9f;
            for (size_t i = 1; i < outline.size(); ++i)
                d = std::min(d, segmentDistance(p, outline[i - 1], outline[i]));
            worst = std::max(worst, d);
            sum += d;
        }
        EXPECT_LE(worst, 16.f);
        EXPECT_LE(sum / float(cutPath(shape).size()), 3.f);
    }
    // These ends matter to the loop above, which adds no closing segment: the outline is complete
    // only because edge 0 starts and the last edge stops at the top corner. An unknown shape gives
    // the parking point.
    EXPECT_EQ(outlinePoint(1, 0, 0.f), corners(1).slot[0]);
    EXPECT_EQ(outlinePoint(1, 3, 1.f), corners(1).slot[0]) << "the last edge closes the loop";
    EXPECT_EQ(outlinePoint(9, 0, 0.5f), kUnusedCorner);
}

TEST(KiteCorners, SlotsRunClockwiseFromTheTopAndParkTheRest) {
    for (int shape = 1; shape <= kShapeCount; ++shape) {
        SCOPED_TRACE(shape);
        const ShapeCorners& c = corners(shape);
        EXPECT_EQ(c.count, shape == 4 ? 6 : 4);
        EXPECT_EQ(c.slot[0], (DesignPoint{511, 653}));
        // Half the count is the bottom corner's slot: 2 for four corners, 3 for six. For shape 4
        // that leaves slots 1 and 2 on the right and 4 and 5 on the left.
        int bottom = c.count / 2;
        EXPECT_EQ(c.slot[bottom], (DesignPoint{510, 102}));
        for (int k = 1; k < bottom; ++k) EXPECT_GT(c.slot[k].x, 600.f) << "right side " << k;
        for (int k = bottom + 1; k < c.count; ++k) EXPECT_LT(c.slot[k].x, 420.f) << "left " << k;
        for (int k = c.count; k < kCornerSlots; ++k) EXPECT_EQ(c.slot[k], kUnusedCorner);
    }
    // A count of 0 makes loops over the corners of an unknown shape do nothing, and its slots hold
    // the parking point.
    EXPECT_EQ(corners(0).count, 0);
    EXPECT_EQ(corners(6).slot[0], kUnusedCorner);
}

// ---------------------------------------------------------------------------------------------
// Glue paths
// ---------------------------------------------------------------------------------------------

enum class Course { Spine, Arc, NearlyLevel, Level, Straight };

// The via point is filled in for arcs only and is read only in that branch of expectCourse;
// elsewhere it stays at zero and means nothing.
struct StickCase {
    int shape, stick;
    size_t count;
    DesignPoint first, last;
    Course course;
    float meanSpacing;
    DesignPoint via;  // the point an arc passes through
};

// clang-format off
const std::vector<StickCase> kStickCases = {
    {1, 2, 77, {780, 389}, {239, 384}, Course::Arc, 8.7f, {579, 537}},
    {2, 2, 72, {718, 427}, {308, 428}, Course::Arc, 7.1f, {515, 545}},
    {3, 2, 73, {740, 433}, {284, 432}, Course::Arc, 7.4f, {526, 543}},
    {4, 2, 40, {699, 531}, {315, 530}, Course::NearlyLevel, 9.9f, {}},
    {4, 3, 54, {503, 521}, {318, 234}, Course::Straight, 6.5f, {}},
    {4, 4, 52, {524, 523}, {712, 225}, Course::Straight, 7.0f, {}},
    {5, 2, 24, {594, 545}, {418, 544}, Course::Level, 7.7f, {}},
    {5, 3, 49, {509, 540}, {357, 230}, Course::Straight, 7.3f, {}},
    {5, 4, 44, {519, 530}, {669, 225}, Course::Straight, 8.0f, {}},
    {5, 5, 47, {525, 539}, {810, 288}, Course::Straight, 8.4f, {}},
    {5, 6, 50, {505, 542}, {217, 292}, Course::Straight, 7.9f, {}},
};
// clang-format on

std::vector<StickCase> allStickCases() {
    // The table holds sticks from 2 upward. Stick 1 is the same for each shape, so its row is
    // generated here once per shape.
    std::vector<StickCase> all;
    for (int shape = 1; shape <= kShapeCount; ++shape)
        all.push_back({shape, 1, 67, {514, 649}, {513, 118}, Course::Spine, 8.1f, {}});
    all.insert(all.end(), kStickCases.begin(), kStickCases.end());
    return all;
}

float chordDistance(Path p, DesignPoint q) {
    return segmentDistance(q, p.front(), p.back());
}

// Gathers the largest distance from the straight line between the ends, and whether x and y keep
// to one direction, then applies the limits of the course. The path must not be empty, since its
// front and back define that line.
void expectCourse(const StickCase& c, Path path) {
    float worst = 0;
    for (DesignPoint p : path) worst = std::max(worst, chordDistance(path, p));
    bool monotoneY = true, monotoneX = true;
    // Makes one test serve both directions. Shape 4's stick 3 goes from x 503 to 318 and gets -1,
    // while stick 4 goes from 524 to 712 and gets +1.
    float dirX = c.last.x < c.first.x ? -1.f : 1.f;
    for (size_t i = 1; i < path.size(); ++i) {
        // Equal neighbours are accepted, so a step may be purely sideways here or purely downward
        // in the x test without breaking the run.
        monotoneY = monotoneY && path[i].y <= path[i - 1].y;
        monotoneX = monotoneX && (path[i].x - path[i - 1].x) * dirX >= 0;
    }
    switch (c.course) {
        // Sideways order is not asked of the spine, because its x wanders a little: it goes from
        // 514 to 511 near the top and is back at 514 near the tail.
        case Course::Spine:
            EXPECT_LE(worst, 7.f);
            EXPECT_TRUE(monotoneY) << "straight down the spine";
            break;
        case Course::Straight:
            EXPECT_LE(worst, 6.f);
            EXPECT_TRUE(monotoneY) << "down the kite";
            EXPECT_TRUE(monotoneX) << "toward one side";
            break;
        case Course::Level:
        case Course::NearlyLevel:
            EXPECT_LE(worst, c.course == Course::Level ? 4.f : 17.f);
            EXPECT_TRUE(monotoneX) << "right to left";
            break;
        case Course::Arc: {
            EXPECT_NE(std::find(path.begin(), path.end(), c.via), path.end()) << "through via";
            float top = 0;
            size_t topIndex = 0;
            for (size_t i = 0; i < path.size(); ++i)
                if (path[i].y > top) top = path[i].y, topIndex = i;
            EXPECT_GE(top, 537.f) << "the bow rises to about 537 to 545 mid-way";
            EXPECT_LE(top, 548.f);
            // The top is not the via point in general. For shape 1 the middle is (780 + 239) / 2 =
            // 509.5, so the top must lie between 469.5 and 549.5, while its via point is at x 579
            // on the way up.
            EXPECT_NEAR(path[topIndex].x, (c.first.x + c.last.x) / 2, 40.f) << "rises mid-way";
            EXPECT_TRUE(monotoneX) << "right to left";
            // Apart from the bow upward, the line may dip at most 3 below its lower end; for shape
            // 1 that is 384 - 3 = 381.
            for (DesignPoint p : path) EXPECT_GE(p.y, std::min(c.first.y, c.last.y) - 3.f);
            break;
        }
    }
}

TEST(KiteStickPaths, CountsEndsSpacingAndCourses) {
    size_t total = 0;
    for (const StickCase& c : allStickCases()) {
        SCOPED_TRACE(testing::Message() << "shape " << c.shape << " stick " << c.stick);
        Path path = stickPath(c.shape, c.stick);
        // Stops on a wrong count before front and back are read, and before expectCourse relies on
        // a filled path.
        ASSERT_EQ(path.size(), c.count);
        total += path.size();
        EXPECT_EQ(path.front(), c.first);
        EXPECT_EQ(path.back(), c.last);
        auto [lo, hi] = spacingRange(path);
        EXPECT_GE(lo, 2.8f);
        EXPECT_LE(hi, 24.f);
        EXPECT_NEAR(meanSpacing(path), c.meanSpacing, 0.05f * c.meanSpacing);
        expectCourse(c, path);
    }
    // The spine counts once per shape, 5 * 67 = 335, and the other eleven paths add 582.
    EXPECT_EQ(total, 917u);
}

TEST(KiteStickPaths, SpineIsSharedWithItsFixedEnds) {
    const std::vector<DesignPoint> head = {{514, 649}, {514, 643}, {514, 637},
                                           {514, 628}, {513, 622}, {511, 616}};
    const std::vector<DesignPoint> tail = {{514, 145}, {513, 131}, {513, 123}, {513, 118}};
    Path spine = stickPath(1, 1);
    ASSERT_EQ(spine.size(), 67u);
    EXPECT_TRUE(std::equal(head.begin(), head.end(), spine.begin()));
    // The 4 is the length of tail and must change with it. The size assertion above keeps this
    // iterator inside the path.
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), spine.end() - 4));
    for (int shape = 2; shape <= kShapeCount; ++shape)
        EXPECT_EQ(stickPath(shape, 1).data(), spine.data()) << shape;
}

// Shapes 1 to 3 have two paths, and a number other than 1 selects the second, even 0 or -4. Shapes
// 4 and 5 are strict: numbers outside 1 to 4 and 1 to 6 give an empty path.
TEST(KiteStickPaths, StickNumbersSelectLikeTheScene) {
    for (int shape = 1; shape <= 3; ++shape)
        for (int stick : {0, 2, 3, 6, -4})
            EXPECT_EQ(stickPath(shape, stick).data(), stickPath(shape, 2).data())
                << shape << "," << stick;
    EXPECT_TRUE(stickPath(4, 5).empty());
    EXPECT_TRUE(stickPath(4, 0).empty());
    EXPECT_TRUE(stickPath(5, 7).empty());
    EXPECT_TRUE(stickPath(0, 1).empty());
    EXPECT_TRUE(stickPath(6, 2).empty());
}

// Each stick picture is centred on its target point and drawn along its glue path; the tape
// pieces cover the stick ends at the kite's corners and joints.
TEST(KiteStickLayout, SticksAndTapesSitOnTheGlueLines) {
    const int sticks[] = {2, 2, 2, 4, 6}, tapes[] = {4, 4, 4, 6, 8};
    for (int shape = 1; shape <= kShapeCount; ++shape) {
        SCOPED_TRACE(shape);
        const StickLayout& layout = stickLayout(shape);
        EXPECT_EQ(layout.stickCount, sticks[shape - 1]);
        EXPECT_EQ(layout.tapeCount, tapes[shape - 1]);
        std::vector<DesignPoint> ends;
        for (int stick = 1; stick <= layout.stickCount; ++stick) {
            Path path = stickPath(shape, stick);
            auto [minX, maxX] = std::minmax_element(path.begin(), path.end(),
                                                    [](auto a, auto b) { return a.x < b.x; });
            auto [minY, maxY] = std::minmax_element(path.begin(), path.end(),
                                                    [](auto a, auto b) { return a.y < b.y; });
            // The middle of the bounding box, not the mean of the points, so uneven spacing does
            // not shift it and an arc's height counts. Shape 4's stick 3 spans (503, 521) to (318,
            // 234), which gives (410.5, 377.5).
            DesignPoint centre{(minX->x + maxX->x) / 2, (minY->y + maxY->y) / 2};
            EXPECT_LE(dist(centre, layout.stickTarget[stick - 1]), 16.f) << "stick " << stick;
            ends.push_back(path.front());
            ends.push_back(path.back());
        }
        // Runs after the stick loop because a tape may sit at the end of whichever stick is
        // nearest. The check goes one way: each tape needs a stick end within 30, but a stick end
        // without a tape does not fail.
        for (int tape = 0; tape < layout.tapeCount; ++tape) {
            float nearest = 1e9f;
            for (DesignPoint e : ends)
                nearest = std::min(nearest, dist(e, layout.tapeTarget[tape]));
            EXPECT_LE(nearest, 30.f) << "tape " << tape + 1;
        }
    }
    EXPECT_EQ(stickLayout(0).stickCount, 0);
    EXPECT_EQ(stickLayout(6).tapeCount, 0);
}

// ---------------------------------------------------------------------------------------------
// Thread maze
// ---------------------------------------------------------------------------------------------

float segmentsDistance(DesignPoint a, DesignPoint b, DesignPoint c, DesignPoint d) {
    // The sign tells on which side of the line from o to p the point q lies, positive for left
    // with y upward.
    auto side = [](DesignPoint o, DesignPoint p, DesignPoint q) {
        return (p.x - o.x) * (q.y - o.y) - (p.y - o.y) * (q.x - o.x);
    };
    float d1 = side(c, d, a), d2 = side(c, d, b), d3 = side(a, b, c), d4 = side(a, b, d);
    // Each segment having its ends on both sides of the other means they cross. This has to come
    // first: two bars of length 10 crossing at their middles have each end 5 away from the other
    // bar, yet their distance is 0. Segments that only touch or overlap in line fall through and
    // get 0 from an end point instead.
    if (((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0))) return 0;
    return std::min({segmentDistance(a, c, d), segmentDistance(b, c, d), segmentDistance(c, a, b),
                     segmentDistance(d, a, b)});
}

// Breadth-first search on a 2-point grid inside the maze's frame (and the strip above it where
// the kite hangs). A pen position is free when the scene's wall probe, a diagonal bar from
// (-5, -5) to (+5, +5) around it, keeps clear of every wall by a margin.
bool mazeSolvable(std::span<const MazeWall> walls, float margin) {
    // The spans divide evenly by the step, giving 324 columns and 240 rows, so the last column and
    // row land exactly on the maximum values.
    constexpr int kStep = 2, kMinX = 190, kMaxX = 836, kMinY = 182, kMaxY = 660;
    auto free = [&](int x, int y) {
        DesignPoint c{x + 5.f, y + 5.f}, d{x - 5.f, y - 5.f};
        // The comparison includes equality, so a bar exactly margin away from a wall counts as
        // blocked.
        for (const MazeWall& w : walls)
            if (segmentsDistance(w.a, w.b, c, d) <= margin) return false;
        return true;
    };
    const int cols = (kMaxX - kMinX) / kStep + 1, rows = (kMaxY - kMinY) / kStep + 1;
    std::vector<char> seen(size_t(cols * rows), 0);
    std::queue<std::pair<int, int>> open;
    // The search starts in the bottom row below the entrance, without testing that cell against
    // the walls. The reel's x must lie between kMinX and kMaxX, or the index into seen would be
    // wrong.
    int startCol = (int(kMazeReel.x) - kMinX) / kStep;
    open.push({startCol, 0});
    seen[size_t(startCol)] = 1;
    while (!open.empty()) {
        auto [col, row] = open.front();
        open.pop();
        int x = kMinX + col * kStep, y = kMinY + row * kStep;
        // Coming within 20 of the kite on both axes is enough, so the search does not depend on
        // the kite's exact point falling on the grid.
        if (std::abs(x - kMazeKite.x) < 20 && std::abs(y - kMazeKite.y) < 20) return true;
        // Steps go along one axis at a time, so the search cannot slip diagonally between two
        // blocked cells that touch at a corner.
        for (auto [dc, dr] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            int nc = col + dc, nr = row + dr;
            // The range tests come first in the chain because they keep the lookup in seen from
            // using an index outside the grid.
            if (nc < 0 || nr < 0 || nc >= cols || nr >= rows || seen[size_t(nr * cols + nc)])
                continue;
            // Marked before the wall test, so a blocked cell is tested once and a free one enters
            // the queue once. That bounds the work and makes the search end.
            seen[size_t(nr * cols + nc)] = 1;
            if (free(kMinX + nc * kStep, kMinY + nr * kStep)) open.push({nc, nr});
        }
    }
    return false;
}

TEST(KiteMaze, WallsLeaveOneWayFromTheReelToTheKite) {
    std::span<const MazeWall> walls = mazeWalls();
    ASSERT_EQ(walls.size(), 31u);
    EXPECT_EQ(walls[0].a, (DesignPoint{830, 180}));
    EXPECT_EQ(walls[0].b, (DesignPoint{830, 584}));
    EXPECT_EQ(walls[30].a, (DesignPoint{639, 178}));
    EXPECT_EQ(walls[30].b, (DesignPoint{638, 344}));
    // The reel sits under the entrance between the bottom wall's end and the right wall; the
    // kite above the exit between the left wall and the top wall's end.
    EXPECT_GT(kMazeReel.x, walls[3].b.x);
    EXPECT_LT(kMazeReel.x, walls[0].a.x);
    EXPECT_GT(kMazeKite.x, walls[2].a.x);
    EXPECT_LT(kMazeKite.x, walls[1].b.x);

    EXPECT_TRUE(mazeSolvable(walls, 4.f)) << "a thread with room to spare fits the corridors";
    // The walls come as a read-only view, so the extra wall goes into a copy. It spans x 197 to
    // 260 at y 584, across the gap at the exit. Failing with it in place shows that the first
    // success did not come from a leak elsewhere or from a search that accepts anything.
    std::vector<MazeWall> closed(walls.begin(), walls.end());
    closed.push_back({{197, 584}, {260, 584}});
    EXPECT_FALSE(mazeSolvable(closed, 4.f)) << "with the exit shut there is no way";
}

}  // namespace
