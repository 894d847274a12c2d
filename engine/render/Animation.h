#pragma once
// A frame animation: pictures shown one after another, each for the same delay.
#include <string>
#include <vector>

#include "core/Ref.h"
#include "render/SpriteFrame.h"

namespace gust {

class Animation : public Ref {
public:
    static Animation* create();
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames,
                                             float delayPerUnit);

    void addSpriteFrame(SpriteFrame* frame);
    void addSpriteFrameWithFileName(const std::string& fileName);
    const std::vector<RefPtr<SpriteFrame>>& getFrames() const { return frames_; }

    void setDelayPerUnit(float seconds) { delay_ = seconds; }
    float getDelayPerUnit() const { return delay_; }
    // Plays this many times in one Animate (at least 1).
    void setLoops(unsigned loops) { loops_ = loops == 0 ? 1 : loops; }
    unsigned getLoops() const { return loops_; }
    // When on, the sprite shows the picture it had before the animation once it ends.
    void setRestoreOriginalFrame(bool on) { restore_ = on; }
    bool getRestoreOriginalFrame() const { return restore_; }
    float getDuration() const { return delay_ * float(frames_.size()) * float(loops_); }

private:
    friend struct RefFactory;
    Animation() = default;
    bool init() { return true; }
    std::vector<RefPtr<SpriteFrame>> frames_;
    float delay_ = 0;
    unsigned loops_ = 1;
    bool restore_ = false;
};

}  // namespace gust
