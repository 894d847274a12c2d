/*
 * Picks the one touch of each set that a gesture should listen to, by touch id. Every call first
 * drops ids that are no longer down, then heard() chooses by the followed id, or by the kept-out
 * list when none is followed.
 */
#include "GestureFinger.h"

#include <algorithm>

#include "core/Director.h"
#include "core/TouchDispatcher.h"

using namespace gust;

namespace {
bool inSet(const TouchSet& touches, int id) {
    return std::any_of(touches.begin(), touches.end(),
                       [id](const Touch* t) { return t && t->getID() == id; });
}

bool stillDown(int id) {
    const TouchDispatcher* d = Director::getInstance()->getTouchDispatcher();
    return d && d->isTouchDown(id);
}
}  // namespace

Touch* GestureFinger::began(const TouchSet& touches) {
    forgetLifted(touches);
    if (!following()) return heard(touches);
    for (const Touch* t : touches)
        if (t && !keptOut(t->getID())) keptOut_.push_back(t->getID());
    return nullptr;
}

Touch* GestureFinger::beginGesture(const TouchSet& touches) {
    Touch* t = began(touches);
    follow(t);
    return t;
}

// A null touch leaves the current state alone, so beginGesture() can pass on whatever began()
// gave.
void GestureFinger::follow(const Touch* touch) {
    if (touch) followed_ = touch->getID();
}

Touch* GestureFinger::moved(const TouchSet& touches) {
    forgetLifted();
    return heard(touches);
}

Touch* GestureFinger::ended(const TouchSet& touches) {
    forgetLifted();
    // Must precede both clean-ups: once its id was erased, a kept-out finger's lift would be heard
    // as the gesture's end.
    Touch* t = heard(touches);
    if (t && t->getID() == followed_) followed_.reset();
    std::erase_if(keptOut_, [&](int id) { return inSet(touches, id); });
    return t;
}

Touch* GestureFinger::heard(const TouchSet& touches) const {
    for (Touch* t : touches) {
        if (!t) continue;
        if (following() ? t->getID() == followed_ : !keptOut(t->getID())) return t;
    }
    return nullptr;
}

bool GestureFinger::keptOut(int id) const {
    return std::find(keptOut_.begin(), keptOut_.end(), id) != keptOut_.end();
}

void GestureFinger::forgetLifted(const TouchSet& began) {
    // An id that has just come down again belongs to a new touch, so its old role is dropped even
    // though it is down.
    auto gone = [&](int id) { return !stillDown(id) || inSet(began, id); };
    if (following() && gone(*followed_)) followed_.reset();
    std::erase_if(keptOut_, gone);
}
