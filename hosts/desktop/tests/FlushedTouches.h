/*
 * Flattens the flushed sets into one string that tests can compare; flushing also empties the
 * input, so a second call without new events returns "".
 */
#pragma once
// The touch sets a PointerInput hands over, written as "down 0@1,2 1@3,4 | up 0@1,2".
#include <string>
#include <vector>

#include "PointerInput.h"

inline std::string flushed(desktop::PointerInput& in) {
    std::string out;
    in.flush([&](gust::TouchPhase phase, const std::vector<gust::TouchPoint>& points) {
        // Indexed by the numeric phase, so the order must follow gust::TouchPhase.
        static const char* names[] = {"down", "move", "up", "cancel"};
        out += std::string(out.empty() ? "" : " | ") + names[static_cast<int>(phase)];
        for (const auto& p : points)
            out += " " + std::to_string(p.id) + "@" + std::to_string(int(p.x)) + "," +
                   std::to_string(int(p.y));
    });
    return out;
}
