#pragma once
// A line the child traces with a finger: window points in tracing order, the last point
// reached, and the box around the next point that the finger (or the tool's tip) has to enter
// to move on. Corners are path points that mean something to the screen (a cut-off piece, a
// marker); the path only says when one is passed.
#include <vector>

#include "core/Types.h"

class TracedPath {
public:
    // Room for the longest path of the game's tables.
    static constexpr size_t kCapacity = 1000;

    TracedPath() { points_.reserve(kCapacity); }

    // A new path (beyond kCapacity points are dropped); the trace starts at point 0.
    void reset(std::vector<gust::Vec2> points, std::vector<int> corners = {});
    void clear() { reset({}); }

    const std::vector<gust::Vec2>& points() const { return points_; }
    const std::vector<int>& corners() const { return corners_; }
    int size() const { return static_cast<int>(points_.size()); }
    bool empty() const { return points_.empty(); }
    // The index of the last point reached.
    int index() const { return index_; }
    // Point `i`, clamped: past the end reads the last point, before the start the first.
    gust::Vec2 at(int i) const;
    gust::Vec2 current() const { return at(index_); }
    gust::Vec2 next() const { return at(index_ + 1); }
    // Whether `p` lies in the square of half side `tolerance` around the next point.
    bool nextIsWithin(gust::Vec2 p, gust::Vec2 tolerance) const;
    // Moves on by one point; true once the index reaches the end of the path.
    bool advance();
    // Jumps `n` points ahead (over the points around a corner); the index may pass the end.
    void skip(int n) { index_ += n; }
    bool finished() const { return !points_.empty() && index_ >= size(); }
    // Whether point `i` is one of the corners.
    bool isCorner(int i) const;

private:
    std::vector<gust::Vec2> points_;
    std::vector<int> corners_;
    int index_ = 0;
};
