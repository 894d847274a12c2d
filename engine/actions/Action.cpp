/*
 * Turns frame times into progress: ActionInterval adds up elapsed time and passes its share of the
 * duration to update(), while ActionInstant goes straight to update(1) on its step.
 * startWithTarget() has to come before stepping, since it sets the target and resets the progress.
 * RepeatForever holds a reference to an inner action and restarts it when a lap is done.
 */
#include "actions/Action.h"

#include <algorithm>

#include "core/Node.h"

namespace gust {

namespace {
constexpr double kTimeEpsilon = 1e-6;
}

void Action::startWithTarget(Node* target) {
    originalTarget_ = target_ = target;
}

void Action::stop() {
    // originalTarget_ stays set, because ActionManager::removeAction() uses it to find the list
    // the action is in.
    target_ = nullptr;
}

bool ActionInterval::initWithDuration(float d) {
    duration_ = std::max(0.f, d);
    elapsed_ = 0;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0;
    started_ = true;
}

void ActionInterval::step(float dt) {
    elapsed_ += dt;
    if (elapsed_ + kTimeEpsilon >= duration_) {
        // Inside the tolerance this lifts elapsed_ to duration_ so that isDone() agrees; an
        // overshoot is kept for RepeatForever to read.
        elapsed_ = std::max<double>(elapsed_, duration_);
        update(1.f);
    } else {
        update(static_cast<float>(elapsed_ / duration_));
    }
}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float) {
    update(1.f);
    done_ = true;
}

RepeatForever* RepeatForever::create(ActionInterval* inner) {
    return createAutoreleased<RepeatForever>(inner);
}

bool RepeatForever::init(ActionInterval* inner) {
    if (!inner) return false;
    inner_ = inner;
    inner_->retain();
    return true;
}

RepeatForever::~RepeatForever() {
    if (inner_) inner_->release();
}

RepeatForever* RepeatForever::clone() const {
    return create(inner_->clone());
}

RepeatForever* RepeatForever::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? create(r) : nullptr;
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    inner_->stop();
    ActionInterval::stop();
}

void RepeatForever::step(float dt) {
    Node* target = target_;
    inner_->step(dt);
    // Hand the time left over after each lap to the next one; an empty lap takes a frame.
    for (int laps = 0; inner_->isDone() && laps < 1024; ++laps) {
        // A 0.5 s lap with 0.52 s elapsed leaves 0.02 s for the next lap.
        double over = inner_->getElapsed() - inner_->getDuration();
        inner_->stop();
        inner_->startWithTarget(target);
        if (inner_->getDuration() <= 0 || over <= kTimeEpsilon) break;
        inner_->step(static_cast<float>(over));
    }
}

}  // namespace gust
