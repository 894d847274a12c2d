#pragma once
// A clock that advances only with game time, so that runs repeat exactly.
#include "platform/ClockBackend.h"

namespace gust {

class VirtualClock : public ClockBackend {
public:
    explicit VirtualClock(int64_t startSeconds = 1'700'000'000)
        : micros_(startSeconds * 1'000'000) {}
    TimeOfDay now() const override;
    void advance(double seconds) override;

private:
    int64_t micros_;
};

}  // namespace gust
