#include "FramePacer.h"

#include <cmath>

namespace desktop {

int FramePacer::advance(double now) {
    if (now < next_) return 0;
    double due = std::floor((now - next_) / step_) + 1;
    if (due > maxCatchUp_) {
        next_ = now + step_;  // the stall is forgotten: time goes on from here
        return maxCatchUp_;
    }
    next_ += due * step_;
    return static_cast<int>(due);
}

}  // namespace desktop
