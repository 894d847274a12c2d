/*
 * Hands its target a sequence of a wait and a one-frame animation, so the picture is changed by
 * the sprite's own actions and not by this action's updates. The two creators store the file name,
 * and everything else happens in startWithTarget().
 */
#include "CCImageChange.h"

#include "actions/Actions.h"
#include "actions/Animate.h"
#include "platform/Log.h"
#include "render/Animation.h"
#include "render/Sprite.h"

using namespace gust;

namespace {
constexpr float kFrameDelay = 0.1f;
}

CCImageChange* CCImageChange::create(const std::string& fileName, float duration) {
    return createAutoreleased<CCImageChange>(fileName, duration);
}

CCImageChange* CCImageChange::create(const std::string& fileName) {
    return createAutoreleased<CCImageChange>(fileName);
}

bool CCImageChange::init(const std::string& fileName, float duration) {
    if (!initWithDuration(duration)) return false;
    fileName_ = fileName;
    return true;
}

bool CCImageChange::init(const std::string& fileName) {
    fileName_ = fileName;
    return true;
}

void CCImageChange::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Only a sprite has a picture to swap. For another node, or null, the action still runs out
    // its time, so a surrounding sequence keeps its timing.
    if (!dynamic_cast<Sprite*>(target)) {
        log("CCImageChange: %s can only be shown by a sprite; nothing changes", fileName_.c_str());
        return;
    }
    // One frame that stays once shown: the sprite keeps the new picture and its size.
    Animation* animation = Animation::create();
    animation->addSpriteFrameWithFileName(fileName_);
    animation->setDelayPerUnit(kFrameDelay);
    animation->setRestoreOriginalFrame(false);
    // With duration 2 the wait takes 2 s and the single frame another 0.1 s, so the sprite's
    // sequence outlasts this action.
    target->runAction(
        Sequence::create(DelayTime::create(duration_), Animate::create(animation), nullptr));
}

void CCImageChange::stop() {
    ActionInterval::stop();
}

CCImageChange* CCImageChange::clone() const {
    return create(fileName_, duration_);
}
