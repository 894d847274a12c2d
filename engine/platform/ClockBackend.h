#pragma once
// What the clock reads underneath: the system's time of day by default, a VirtualClock in
// headless runs and tests.
#include <cstdint>

namespace gust {

struct TimeOfDay {
    int64_t seconds = 0;
    int64_t microseconds = 0;
    int64_t totalMilliseconds() const { return seconds * 1000 + microseconds / 1000; }
};

class ClockBackend {
public:
    virtual ~ClockBackend() = default;
    virtual TimeOfDay now() const = 0;
    // Game time went by; a clock that follows the system's ignores it.
    virtual void advance(double /*seconds*/) {}
};

}  // namespace gust
