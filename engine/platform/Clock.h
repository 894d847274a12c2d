#pragma once
// Time of day in seconds and microseconds. Real on the desktop; virtual (VirtualClock) in
// headless runs and tests, where it advances only with game time so that runs repeat exactly.
#include <memory>

#include "platform/ClockBackend.h"

namespace gust {

class Clock {
public:
    static Clock& shared();
    TimeOfDay now() const { return backend_->now(); }
    // nullptr brings the system clock back.
    void setBackend(std::unique_ptr<ClockBackend> backend);
    void advance(double seconds) { backend_->advance(seconds); }  // game time went by

private:
    Clock();
    std::unique_ptr<ClockBackend> backend_;
};

}  // namespace gust
