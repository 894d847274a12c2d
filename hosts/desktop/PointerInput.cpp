/*
 * Gathers pointer events into runs of one phase, kept in order of arrival until flush hands them
 * to the sink. Moves and releases of a key that is not held are ignored.
 */
#include "PointerInput.h"

#include <algorithm>
#include <set>

namespace desktop {

using gust::TouchPhase;
using gust::TouchPoint;

// Gives the lowest id not in use: with 0 and 2 held, the next is 1.
int PointerInput::freeId() const {
    std::set<int> used;
    for (const auto& [key, h] : held_) used.insert(h.id);
    int id = 0;
    while (used.count(id)) ++id;
    return id;
}

void PointerInput::push(TouchPhase phase, const TouchPoint& point) {
    if (runs_.empty() || runs_.back().first != phase) runs_.push_back({phase, {}});
    auto& points = runs_.back().second;
    // Within one run only the latest position of an id is kept: moves to 10, 12 and 15 leave 15.
    if (phase == TouchPhase::Moved) {
        auto same = std::find_if(points.begin(), points.end(),
                                 [&](const TouchPoint& p) { return p.id == point.id; });
        if (same != points.end()) {
            *same = point;
            return;
        }
    }
    points.push_back(point);
}

void PointerInput::down(PointerKey key, float x, float y) {
    auto it = held_.find(key);
    // A second press of a held key becomes a move, so the touch keeps its id.
    if (it != held_.end()) {
        move(key, x, y);
        return;
    }
    int id = freeId();
    held_[key] = {id, x, y};
    push(TouchPhase::Began, {id, x, y});
}

void PointerInput::move(PointerKey key, float x, float y) {
    auto it = held_.find(key);
    if (it == held_.end()) return;
    it->second.x = x;
    it->second.y = y;
    push(TouchPhase::Moved, {it->second.id, x, y});
}

void PointerInput::up(PointerKey key, float x, float y) {
    auto it = held_.find(key);
    if (it == held_.end()) return;
    int id = it->second.id;
    held_.erase(it);
    push(TouchPhase::Ended, {id, x, y});
}

void PointerInput::cancelAll() {
    for (const auto& [key, h] : held_) push(TouchPhase::Cancelled, {h.id, h.x, h.y});
    held_.clear();
}

void PointerInput::flush(const Sink& sink) {
    // The runs are taken out first, so events arriving while the sink runs wait for the next
    // flush.
    auto runs = std::move(runs_);
    runs_.clear();
    for (const auto& [phase, points] : runs) sink(phase, points);
}

}  // namespace desktop
