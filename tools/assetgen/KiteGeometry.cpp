/*
 * Reads outlines, sticks, tapes and maze walls from KiteTables and returns them as P values in
 * design points with y upward; px() turns those into window pixels. The target lookups take
 * numbers from 1 and subtract 1 without a check.
 */
#include "KiteGeometry.h"

#include <cmath>

#include "KiteTables.h"

namespace assetgen::kite {
namespace {

std::vector<P> toP(std::span<const KiteTables::DesignPoint> pts) {
    std::vector<P> out;
    for (auto p : pts) out.push_back({p.x, p.y});
    return out;
}

}  // namespace

std::vector<P> corners(int shape) {
    const auto& c = KiteTables::corners(shape);
    std::vector<P> out;
    for (int i = 0; i < c.count; ++i) out.push_back({c.slot[i].x, c.slot[i].y});
    return out;
}

std::vector<P> cutPath(int shape) {
    return toP(KiteTables::cutPath(shape));
}

// Scans the whole path for each corner and keeps the nearest point; the strict < keeps the
// earliest of equal distances, which matters where the loop ends on its starting point. Results
// stay in corner order, as the piece walks in KiteArt.cpp need, and a shape must have at least one
// corner.
std::vector<int> cornerPathIndex(int shape) {
    std::vector<P> path = cutPath(shape);
    std::vector<int> idx;
    for (P c : corners(shape)) {
        int best = 0;
        double bd = 1e18;
        for (size_t i = 0; i < path.size(); ++i) {
            double d = std::hypot(path[i].x - c.x, path[i].y - c.y);
            if (d < bd) bd = d, best = int(i);
        }
        idx.push_back(best);
    }
    // Corner 0 is where the loop starts and ends; its piece boundary is the first point.
    idx[0] = 0;
    return idx;
}

int stickCount(int shape) {
    return KiteTables::stickLayout(shape).stickCount;
}
int tapeCount(int shape) {
    return KiteTables::stickLayout(shape).tapeCount;
}
P stickTarget(int shape, int stick) {
    auto p = KiteTables::stickLayout(shape).stickTarget[stick - 1];
    return {p.x, p.y};
}
P tapeTarget(int shape, int tape) {
    auto p = KiteTables::stickLayout(shape).tapeTarget[tape - 1];
    return {p.x, p.y};
}
std::vector<P> gluePath(int shape, int stick) {
    return toP(KiteTables::stickPath(shape, stick));
}

std::vector<Wall> mazeWalls() {
    std::vector<Wall> out;
    for (const auto& w : KiteTables::mazeWalls()) out.push_back({{w.a.x, w.a.y}, {w.b.x, w.b.y}});
    return out;
}

std::vector<P> px(const std::vector<P>& d) {
    std::vector<P> out;
    out.reserve(d.size());
    for (P p : d) out.push_back(px(p));
    return out;
}

}  // namespace assetgen::kite
