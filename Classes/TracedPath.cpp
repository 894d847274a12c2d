/*
 * Steps an index along a list of points. The caller tests the finger with nextIsWithin and then
 * calls advance, until that returns true.
 */
#include "TracedPath.h"

#include <algorithm>

using namespace gust;

void TracedPath::reset(std::vector<Vec2> points, std::vector<int> corners) {
    if (points.size() > kCapacity) points.resize(kCapacity);
    points_ = std::move(points);
    corners_ = std::move(corners);
    index_ = 0;
}

Vec2 TracedPath::at(int i) const {
    if (points_.empty()) return {};
    return points_[std::clamp(i, 0, size() - 1)];
}

bool TracedPath::nextIsWithin(Vec2 p, Vec2 tolerance) const {
    if (points_.empty()) return false;
    const Vec2 n = next();
    Rect box{n.x - tolerance.x, n.y - tolerance.y, 2 * tolerance.x, 2 * tolerance.y};
    return box.containsPoint(p);
}

// The end is one past the last point: with 3 points the calls return false, false, true.
bool TracedPath::advance() {
    if (index_ < size()) ++index_;
    return finished();
}

bool TracedPath::isCorner(int i) const {
    return std::find(corners_.begin(), corners_.end(), i) != corners_.end();
}
