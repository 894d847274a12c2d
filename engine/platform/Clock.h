#pragma once
// Time of day in seconds and microseconds. Real on the desktop; virtual in headless runs and
// tests, where it advances only with game time so that runs repeat exactly.
#include <cstdint>

namespace gust {

struct TimeOfDay {
    int64_t seconds = 0;
    int64_t microseconds = 0;
    int64_t totalMilliseconds() const { return seconds * 1000 + microseconds / 1000; }
};

class Clock {
public:
    static Clock& shared();
    TimeOfDay now() const;
    void useVirtual(bool on, int64_t startSeconds = 1'700'000'000);
    bool isVirtual() const { return virtual_; }
    void advance(double seconds);  // moves the virtual clock; no effect on the real one

private:
    bool virtual_ = false;
    int64_t virtualMicros_ = 0;
};

}  // namespace gust
