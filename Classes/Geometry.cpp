#include "Geometry.h"

#include <algorithm>

using gust::Vec2;

namespace {

// The sign of the turn a -> b -> c: > 0 left, < 0 right, 0 in line.
float turn(Vec2 a, Vec2 b, Vec2 c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// For c in line with ab: whether c lies within ab's box.
bool within(Vec2 a, Vec2 b, Vec2 c) {
    return std::min(a.x, b.x) <= c.x && c.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= c.y &&
           c.y <= std::max(a.y, b.y);
}

}  // namespace

namespace Geometry {

bool segmentsIntersect(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    const float d1 = turn(c, d, a), d2 = turn(c, d, b), d3 = turn(a, b, c), d4 = turn(a, b, d);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
        return true;
    return (d1 == 0 && within(c, d, a)) || (d2 == 0 && within(c, d, b)) ||
           (d3 == 0 && within(a, b, c)) || (d4 == 0 && within(a, b, d));
}

bool segmentsCross(Vec2 a, Vec2 b, Vec2 c, Vec2 d, Vec2* at) {
    Vec2 ab = b - a, cd = d - c, ac = c - a;
    float denom = ab.x * cd.y - ab.y * cd.x;
    if (denom == 0) return false;
    float s = (ac.x * cd.y - ac.y * cd.x) / denom;
    float t = (ac.x * ab.y - ac.y * ab.x) / denom;
    if (s < 0 || s > 1 || t < 0 || t > 1) return false;
    if (at) *at = a + ab * s;
    return true;
}

}  // namespace Geometry
