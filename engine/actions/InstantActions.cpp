/*
 * Carries out one-shot changes to a node, or calls back into user code, inside update. The
 * progress argument is ignored, so each update call repeats the effect in full. Without a target
 * nothing happens.
 */
#include "actions/InstantActions.h"

#include "core/Node.h"

namespace gust {

Show* Show::create() {
    return createAutoreleased<Show>();
}
ActionInstant* Show::reverse() const {
    return Hide::create();
}
void Show::update(float) {
    if (target_) target_->setVisible(true);
}

Hide* Hide::create() {
    return createAutoreleased<Hide>();
}
ActionInstant* Hide::reverse() const {
    return Show::create();
}
void Hide::update(float) {
    if (target_) target_->setVisible(false);
}

ToggleVisibility* ToggleVisibility::create() {
    return createAutoreleased<ToggleVisibility>();
}
void ToggleVisibility::update(float) {
    if (target_) target_->setVisible(!target_->isVisible());
}

Place* Place::create(const Vec2& p) {
    return createAutoreleased<Place>(p);
}
void Place::update(float) {
    if (target_) target_->setPosition(position_);
}

RemoveSelf* RemoveSelf::create() {
    return createAutoreleased<RemoveSelf>();
}
void RemoveSelf::update(float) {
    // The pointer is not touched after this call, as the removal may drop the last reference to
    // the node.
    if (target_) target_->removeFromParentAndCleanup(true);
}

CallFunc* CallFunc::create(std::function<void()> fn) {
    return createAutoreleased<CallFunc>(std::move(fn));
}
void CallFunc::update(float) {
    // A callback that takes no node still needs a target: without one, or with an empty function,
    // it is skipped.
    if (fn_ && target_) fn_();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> fn) {
    return createAutoreleased<CallFuncN>(std::move(fn));
}
void CallFuncN::update(float) {
    if (fn_ && target_) fn_(target_);
}

}  // namespace gust
