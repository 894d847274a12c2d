/*
 * Maps the progress of an interval action to a frame index and hands that frame to the target
 * sprite only when the index changes. The sprite's own frame is saved at the start, if the
 * animation asks for it, and put back by stop(). A target that is not a sprite is left alone.
 */
#include "actions/Animate.h"

#include <algorithm>
#include <cmath>

#include "render/Sprite.h"

namespace gust {

Animate* Animate::create(Animation* animation) {
    return createAutoreleased<Animate>(animation);
}

bool Animate::init(Animation* animation) {
    if (!animation) return false;
    animation_ = animation;
    // The duration is read once here, so later changes to the animation's timing do not reach this
    // action.
    return initWithDuration(animation->getDuration());
}

Animate* Animate::clone() const {
    return create(animation_.get());
}

Animate* Animate::reverse() const {
    Animation* backwards = Animation::create();
    const auto& frames = animation_->getFrames();
    for (auto it = frames.rbegin(); it != frames.rend(); ++it) backwards->addSpriteFrame(it->get());
    backwards->setDelayPerUnit(animation_->getDelayPerUnit());
    backwards->setLoops(animation_->getLoops());
    backwards->setRestoreOriginalFrame(animation_->getRestoreOriginalFrame());
    return create(backwards);
}

Sprite* Animate::sprite() const {
    return dynamic_cast<Sprite*>(target_);
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No index equals -1, so the first update sets a frame even when it is frame 0.
    shown_ = -1;
    original_ = RefPtr<SpriteFrame>();
    if (Sprite* s = sprite(); s && animation_->getRestoreOriginalFrame())
        original_ = s->getDisplayFrame();
}

void Animate::update(float t) {
    Sprite* s = sprite();
    const auto& frames = animation_->getFrames();
    if (!s || frames.empty()) return;
    // Frame k of each loop shows from k/n to (k+1)/n of that loop; the last frame stays at the end.
    size_t n = frames.size();
    double total = double(n) * animation_->getLoops();
    double at = std::clamp(double(t), 0.0, 1.0) * total;
    // With 4 frames and 2 loops, t = 0.7 gives at = 5.6, so frame 5 mod 4 = 1. At t = 1 the
    // remainder would wrap to frame 0, hence the separate case.
    int index = at >= total ? int(n - 1) : int(std::fmod(std::floor(at), double(n)));
    if (index == shown_) return;
    shown_ = index;
    s->setDisplayFrame(frames[size_t(index)].get());
}

void Animate::stop() {
    // Must precede the base stop(), which clears the target that sprite() reads.
    if (Sprite* s = sprite(); s && original_) s->setDisplayFrame(original_.get());
    original_ = RefPtr<SpriteFrame>();
    ActionInterval::stop();
}

}  // namespace gust
