/*
 * Counts game time in whole microseconds; zero or negative steps leave the count as it was.
 */
#include "platform/VirtualClock.h"

#include <cmath>

namespace gust {

TimeOfDay VirtualClock::now() const {
    return {micros_ / 1'000'000, micros_ % 1'000'000};
}

void VirtualClock::advance(double seconds) {
    if (seconds > 0) micros_ += static_cast<int64_t>(std::llround(seconds * 1e6));
}

}  // namespace gust
