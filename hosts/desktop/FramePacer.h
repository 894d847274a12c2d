#pragma once
// The game steps at a fixed interval whatever the display does: real time is accumulated and
// whole steps are run as they fall due. After a stall (a dragged window, a slow disk) at most
// a few steps are caught up and the rest of the lost time is dropped, so the game slows down
// for a moment instead of racing ahead.
namespace desktop {

class FramePacer {
public:
    explicit FramePacer(double step = 1.0 / 60, int maxCatchUp = 4)
        : step_(step), maxCatchUp_(maxCatchUp) {}

    // Starts counting at `now` (seconds of any steady clock) with nothing due.
    void reset(double now) { next_ = now + step_; }
    // How many steps are due at `now`; the caller runs exactly that many.
    int advance(double now);
    // When the next step falls due.
    double nextStepTime() const { return next_; }
    double step() const { return step_; }

private:
    double step_;
    int maxCatchUp_;
    double next_ = 0;
};

}  // namespace desktop
