/*
 * Supplies the shared clock, which reads the system's time of day through gettimeofday until
 * setBackend() puts another source in.
 */
#include "platform/Clock.h"

#include <sys/time.h>

namespace gust {
namespace {

class SystemClock : public ClockBackend {
public:
    TimeOfDay now() const override {
        timeval tv{};
        gettimeofday(&tv, nullptr);
        return {tv.tv_sec, tv.tv_usec};
    }
};

}  // namespace

Clock::Clock() : backend_(std::make_unique<SystemClock>()) {}

Clock& Clock::shared() {
    static Clock c;
    return c;
}

void Clock::setBackend(std::unique_ptr<ClockBackend> backend) {
    // backend_ is never left null, so now() can use it unchecked.
    backend_ = backend ? std::move(backend) : std::make_unique<SystemClock>();
}

}  // namespace gust
