#pragma once
// Turns the window's pointers (the mouse and each finger on a touch screen) into the engine's
// touch sets. Every held pointer gets the smallest free finger id, so the mouse alone is
// finger 0 and two fingers are 0 and 1. Events that arrive together are grouped into one set
// per phase, in arrival order; the moves of one finger within a run keep only the latest.
#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "core/TouchDispatcher.h"

namespace desktop {

// A pointer of the window system: the mouse, or one finger of one touch device.
struct PointerKey {
    int64_t device;
    int64_t finger;
    auto operator<=>(const PointerKey&) const = default;
};
inline constexpr PointerKey kMousePointer{-1, 0};

class PointerInput {
public:
    using Sink = std::function<void(gust::TouchPhase, const std::vector<gust::TouchPoint>&)>;

    // Positions are window pixels, y down. A second down of a held pointer counts as a move;
    // moves and ups of pointers that are not held are ignored.
    void down(PointerKey key, float x, float y);
    void move(PointerKey key, float x, float y);
    void up(PointerKey key, float x, float y);
    // Every held pointer ends as cancelled (the window lost the player's attention).
    void cancelAll();

    bool isHeld(PointerKey key) const { return held_.count(key) != 0; }
    size_t heldCount() const { return held_.size(); }

    // Hands the grouped sets to `sink`, oldest first, and forgets them.
    void flush(const Sink& sink);

private:
    struct Held {
        int id;
        float x, y;
    };
    int freeId() const;
    void push(gust::TouchPhase phase, const gust::TouchPoint& point);

    std::map<PointerKey, Held> held_;
    std::vector<std::pair<gust::TouchPhase, std::vector<gust::TouchPoint>>> runs_;
};

}  // namespace desktop
