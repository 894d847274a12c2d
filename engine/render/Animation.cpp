/*
 * Builds the picture list of an animation. Null frames are left out and so add no time: a, null, b
 * at 0.5 seconds each last 1 second per loop.
 */
#include "render/Animation.h"

namespace gust {

Animation* Animation::create() {
    return createAutoreleased<Animation>();
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames,
                                             float delayPerUnit) {
    Animation* a = create();
    for (SpriteFrame* f : frames) a->addSpriteFrame(f);
    a->setDelayPerUnit(delayPerUnit);
    return a;
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (frame) frames_.emplace_back(frame);
}

void Animation::addSpriteFrameWithFileName(const std::string& fileName) {
    addSpriteFrame(SpriteFrame::create(fileName));
}

}  // namespace gust
