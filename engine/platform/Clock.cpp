#include "platform/Clock.h"

#include <cmath>
#include <sys/time.h>

namespace gust {

Clock& Clock::shared() {
    static Clock c;
    return c;
}

TimeOfDay Clock::now() const {
    if (virtual_) return {virtualMicros_ / 1'000'000, virtualMicros_ % 1'000'000};
    timeval tv{};
    gettimeofday(&tv, nullptr);
    return {tv.tv_sec, tv.tv_usec};
}

void Clock::useVirtual(bool on, int64_t startSeconds) {
    virtual_ = on;
    virtualMicros_ = startSeconds * 1'000'000;
}

void Clock::advance(double seconds) {
    if (virtual_ && seconds > 0)
        virtualMicros_ += static_cast<int64_t>(std::llround(seconds * 1e6));
}

}  // namespace gust
