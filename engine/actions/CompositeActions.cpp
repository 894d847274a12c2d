/*
 * Combines actions to run one after another, side by side or a set number of times. In all three,
 * step() and update() turn their input into a time for advanceTo(), which gives children their
 * progress through update() and never through their step(). A child that reaches its end gets
 * update(1) and stop() right away, so a parent's own stop() only has to deal with children still
 * running. Callbacks may stop the parent in the middle of this, which shows as a null target_ and
 * ends the loop.
 */
#include "actions/CompositeActions.h"

#include <algorithm>
#include <cmath>

namespace gust {

namespace {
constexpr double kTimeEpsilon = 1e-6;

std::vector<FiniteTimeAction*> cloneAll(const std::vector<FiniteTimeAction*>& list) {
    std::vector<FiniteTimeAction*> out;
    // The copies are only collected here; the composite built from them takes its own references
    // in init().
    for (auto* a : list) out.push_back(a->clone());
    return out;
}

// Ends an action that its parent is moving past: its final state, then its stop.
void finish(FiniteTimeAction* a) {
    a->update(1.f);
    a->stop();
}

// Moves a child to local progress `t`, or finishes it when t reaches its end.
bool drive(FiniteTimeAction* a, double local) {
    double d = a->getDuration();
    // A child of zero duration ends here, before the division below. Otherwise a local time of 0.2
    // s in a 0.5 s child becomes progress 0.4.
    if (local + kTimeEpsilon >= d) {
        finish(a);
        return true;
    }
    a->update(static_cast<float>(local / d));
    return false;
}
}  // namespace

// --- sequence ----------------------------------------------------------------------------
Sequence* Sequence::createWithArray(const std::vector<FiniteTimeAction*>& actions) {
    return createAutoreleased<Sequence>(actions);
}

bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
    double t = 0;
    for (auto* a : actions) {
        if (!a) continue;
        a->retain();
        actions_.push_back(a);
        // Durations 1, 0 and 2 give starts 0, 1 and 1 and a total of 3. The sums stay in double;
        // only the public duration is rounded to float.
        starts_.push_back(t);
        t += a->getDuration();
    }
    total_ = t;
    return initWithDuration(static_cast<float>(t));
}

Sequence::~Sequence() {
    for (auto* a : actions_) a->release();
}

Sequence* Sequence::clone() const {
    return createWithArray(cloneAll(actions_));
}

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> rev;
    for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) {
        FiniteTimeAction* r = (*it)->reverse();
        // One child without a reverse leaves the whole sequence without one.
        if (!r) return nullptr;
        rev.push_back(r);
    }
    return createWithArray(rev);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No child is started yet: each starts when its turn comes, so it sees the node as the
    // previous child left it.
    current_ = 0;
    currentStarted_ = false;
}

void Sequence::stop() {
    // Earlier children were stopped as they finished and later ones never started, so only the
    // current one can need this.
    if (current_ < actions_.size() && currentStarted_) actions_[current_]->stop();
    currentStarted_ = false;
    ActionInterval::stop();
}

bool Sequence::isDone() const {
    // Counts finished children instead of time, so an empty sequence is done from the start.
    return current_ >= actions_.size();
}

void Sequence::step(float dt) {
    elapsed_ += dt;
    // Children see at most total_, while elapsed_ keeps the overshoot that RepeatForever passes to
    // its next lap.
    advanceTo(elapsed_ + kTimeEpsilon >= total_ ? total_ : elapsed_);
}

void Sequence::update(float t) {
    advanceTo(std::max(0.0, static_cast<double>(t)) * total_);
}

void Sequence::advanceTo(double time) {
    Node* target = target_;
    while (current_ < actions_.size()) {
        FiniteTimeAction* a = actions_[current_];
        if (!currentStarted_) {
            a->startWithTarget(target);
            currentStarted_ = true;
        }
        // One long frame may pass several children, and each still gets its start and final state.
        // With starts 0, 1, 1 and time 1.5, the first two finish and the third, 2 s long, is
        // updated to 0.25.
        if (!drive(a, time - starts_[current_])) return;
        ++current_;
        currentStarted_ = false;
        if (!target_) return;  // a step's callback stopped this sequence
    }
}

// --- spawn -------------------------------------------------------------------------------
Spawn* Spawn::createWithArray(const std::vector<FiniteTimeAction*>& actions) {
    return createAutoreleased<Spawn>(actions);
}

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
    float longest = 0;
    for (auto* a : actions) {
        if (!a) continue;
        a->retain();
        actions_.push_back(a);
        // The spawn lasts as long as its longest child; shorter ones finish earlier and are
        // skipped from then on.
        longest = std::max(longest, a->getDuration());
    }
    finished_.assign(actions_.size(), false);
    return initWithDuration(longest);
}

Spawn::~Spawn() {
    for (auto* a : actions_) a->release();
}

Spawn* Spawn::clone() const {
    return createWithArray(cloneAll(actions_));
}

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> rev;
    for (auto* a : actions_) {
        FiniteTimeAction* r = a->reverse();
        if (!r) return nullptr;
        rev.push_back(r);
    }
    return createWithArray(rev);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    finished_.assign(actions_.size(), false);
    for (auto* a : actions_) a->startWithTarget(target);
}

void Spawn::stop() {
    for (size_t i = 0; i < actions_.size(); ++i)
        if (!finished_[i]) actions_[i]->stop();
    // Marking all as finished keeps a second stop() from reaching the children again.
    finished_.assign(actions_.size(), true);
    ActionInterval::stop();
}

void Spawn::step(float dt) {
    elapsed_ += dt;
    // A time one second past the end lies beyond every child's duration, so rounding cannot leave
    // one unfinished on the last step.
    advanceTo(elapsed_ + kTimeEpsilon >= duration_ ? duration_ + 1.0 : elapsed_);
}

void Spawn::update(float t) {
    advanceTo(std::max(0.0, static_cast<double>(t)) * duration_);
}

void Spawn::advanceTo(double time) {
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (finished_[i]) continue;
        // At time 2, a child of 1 s finishes while one of 3 s is updated to 2/3.
        if (drive(actions_[i], time)) finished_[i] = true;
        if (!target_) return;
    }
}

// --- repeat ------------------------------------------------------------------------------
Repeat* Repeat::create(FiniteTimeAction* inner, unsigned times) {
    return createAutoreleased<Repeat>(inner, times);
}

bool Repeat::init(FiniteTimeAction* inner, unsigned times) {
    if (!inner) return false;
    inner_ = inner;
    inner_->retain();
    times_ = times;
    // Zero times gives a duration of 0, and the inner action is never started.
    return initWithDuration(static_cast<float>(static_cast<double>(inner->getDuration()) * times));
}

Repeat::~Repeat() {
    if (inner_) inner_->release();
}

Repeat* Repeat::clone() const {
    return create(inner_->clone(), times_);
}

Repeat* Repeat::reverse() const {
    FiniteTimeAction* r = inner_->reverse();
    return r ? create(r, times_) : nullptr;
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    done_ = 0;
    innerRunning_ = false;
}

void Repeat::stop() {
    if (innerRunning_) inner_->stop();
    innerRunning_ = false;
    ActionInterval::stop();
}

void Repeat::step(float dt) {
    elapsed_ += dt;
    advanceTo(elapsed_);
}

void Repeat::update(float t) {
    // Works from the inner duration in double, as advanceTo() does, so that t = 1 lands on the end
    // of the last lap.
    advanceTo(std::max(0.0, static_cast<double>(t)) * inner_->getDuration() * times_);
}

void Repeat::advanceTo(double time) {
    Node* target = target_;
    double d = inner_->getDuration();
    // Laps of no duration end all at once, with a cap so that a huge count cannot stall a frame.
    int emptyLaps = 0;
    while (done_ < times_) {
        if (!innerRunning_) {
            inner_->startWithTarget(target);
            innerRunning_ = true;
        }
        // For laps of 0.5 s and time 1.2, the local time is 1.2, then 0.7, which finish two laps,
        // then 0.2, which updates the third to 0.4.
        double local = time - d * done_;
        if (d > 0 && local + kTimeEpsilon < d) {
            inner_->update(static_cast<float>(local / d));
            return;
        }
        finish(inner_);
        innerRunning_ = false;
        ++done_;
        if (!target_) return;
        // done_ keeps its count, so the next call carries on: 3000 empty laps take three calls.
        if (d <= 0 && ++emptyLaps >= 1024) return;
    }
}

}  // namespace gust
