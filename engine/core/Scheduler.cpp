#include "core/Scheduler.h"

#include <algorithm>

namespace gust {

namespace {
constexpr double kTimeEpsilon = 1e-6;  // absorbs float steps summing to just under a boundary
}

void Scheduler::schedule(Node* target, const ScheduleKey& key, std::function<void(float)> callback,
                         float interval, unsigned repeat, float delay, bool paused) {
    auto [it, inserted] = timers_.try_emplace(target);
    if (inserted) {
        it->second.paused = paused;
        timerOrder_.push_back(target);
    }
    Timer fresh;
    fresh.key = key;
    fresh.callback = std::move(callback);
    fresh.interval = std::max(0.f, interval);
    fresh.repeat = repeat;
    fresh.delay = std::max(0.f, delay);
    fresh.useDelay = fresh.delay > 0;
    fresh.pass = pass_;
    // A key scheduled again starts over as a new timer would: new callback, count and clock.
    for (Timer& t : it->second.timers) {
        if (t.key == key && !t.removed) {
            fresh.generation = t.generation + 1;
            t = std::move(fresh);
            return;
        }
    }
    it->second.timers.push_back(std::move(fresh));
}

void Scheduler::unschedule(Node* target, const ScheduleKey& key) {
    auto it = timers_.find(target);
    if (it == timers_.end()) return;
    for (Timer& t : it->second.timers)
        if (t.key == key) t.removed = needsPurge_ = true;
    if (!updating_) purge();
}

bool Scheduler::isScheduled(const Node* target, const ScheduleKey& key) const {
    auto it = timers_.find(target);
    if (it == timers_.end()) return false;
    return std::any_of(it->second.timers.begin(), it->second.timers.end(),
                       [&](const Timer& t) { return t.key == key && !t.removed; });
}

void Scheduler::scheduleUpdate(Node* target, int priority, bool paused) {
    for (auto& u : updates_)
        if (u.target == target && !u.removed) return;
    UpdateEntry e{target, priority, paused, false};
    // Lower priority first; equal priorities keep the order of scheduling.
    auto pos = std::upper_bound(
        updates_.begin(), updates_.end(), e,
        [](const UpdateEntry& a, const UpdateEntry& b) { return a.priority < b.priority; });
    // An entry slipped in ahead of the running update would move that one along and make it
    // run twice; the newcomer waits for the next frame instead.
    if (updating_ && static_cast<size_t>(pos - updates_.begin()) <= updateCursor_) ++updateCursor_;
    updates_.insert(pos, e);
}

void Scheduler::unscheduleUpdate(Node* target) {
    for (auto& u : updates_)
        if (u.target == target) u.removed = needsPurge_ = true;
    if (!updating_) purge();
}

void Scheduler::unscheduleAllForTarget(Node* target) {
    unscheduleUpdate(target);
    auto it = timers_.find(target);
    if (it != timers_.end())
        for (Timer& t : it->second.timers) t.removed = needsPurge_ = true;
    if (!updating_) purge();
}

void Scheduler::pauseTarget(Node* target) {
    auto it = timers_.find(target);
    if (it != timers_.end()) it->second.paused = true;
    for (auto& u : updates_)
        if (u.target == target) u.paused = true;
}

void Scheduler::resumeTarget(Node* target) {
    auto it = timers_.find(target);
    if (it != timers_.end()) it->second.paused = false;
    for (auto& u : updates_)
        if (u.target == target) u.paused = false;
}

bool Scheduler::isTargetPaused(const Node* target) const {
    auto it = timers_.find(target);
    if (it != timers_.end()) return it->second.paused;
    for (auto& u : updates_)
        if (u.target == target) return u.paused;
    return false;
}

void Scheduler::addFrameHook(const void* owner, std::function<void(float)> hook) {
    removeFrameHook(owner);
    hooks_.emplace_back(owner, std::move(hook));
}

void Scheduler::removeFrameHook(const void* owner) {
    std::erase_if(hooks_, [&](auto& h) { return h.first == owner; });
}

size_t Scheduler::timerCount() const {
    size_t n = 0;
    for (auto& [target, tt] : timers_)
        for (auto& t : tt.timers) n += t.removed ? 0 : 1;
    return n;
}

void Scheduler::fireTimers(Node* target, TargetTimers& tt, float dt) {
    for (Timer& t : tt.timers) {
        // A timer (re)scheduled by a callback of this pass waits for the next frame.
        if (t.removed || tt.paused || t.pass == pass_) continue;
        t.elapsed += dt;
        double due = t.useDelay ? t.delay : t.interval;
        if (t.elapsed + kTimeEpsilon < due) continue;
        float firedDt = static_cast<float>(t.elapsed);
        t.elapsed = due > 0 ? std::max(0.0, t.elapsed - due) : 0.0;
        t.useDelay = false;
        ++t.timesFired;
        bool last = t.repeat != kRepeatForever && t.timesFired > t.repeat;
        if (last) t.removed = needsPurge_ = true;
        // The timer stays where it is: while the scheduler updates, timers are only marked
        // removed, and a list keeps its elements in place when others are added. Its callback
        // is moved out for the call, as the callback may schedule its own key again.
        std::function<void(float)> callback;
        callback.swap(t.callback);
        unsigned generation = t.generation;
        if (callback) callback(firedDt);
        if (t.generation == generation) t.callback.swap(callback);
    }
    (void)target;
}

void Scheduler::runFrameHooks(float dt) {
    for (auto hooks = hooks_; auto& [owner, hook] : hooks) hook(dt);
}

void Scheduler::update(float dt) {
    updating_ = true;
    for (updateCursor_ = 0; updateCursor_ < updates_.size(); ++updateCursor_) {
        UpdateEntry e = updates_[updateCursor_];
        if (!e.removed && !e.paused) e.target->update(dt);
    }
    // Timers scheduled by the updates above count from this frame; those that timer
    // callbacks schedule, on any target, from the next.
    ++pass_;
    for (size_t i = 0; i < timerOrder_.size(); ++i) {
        Node* target = timerOrder_[i];
        auto it = timers_.find(target);
        if (it != timers_.end()) fireTimers(target, it->second, dt);
    }
    updating_ = false;
    purge();
}

void Scheduler::purge() {
    if (!needsPurge_) return;
    needsPurge_ = false;
    std::erase_if(updates_, [](const UpdateEntry& u) { return u.removed; });
    for (auto& [target, tt] : timers_)
        tt.timers.remove_if([](const Timer& t) { return t.removed; });
    std::erase_if(timerOrder_, [&](Node* n) {
        auto it = timers_.find(n);
        if (it == timers_.end()) return true;
        if (it->second.timers.empty()) {
            timers_.erase(it);
            return true;
        }
        return false;
    });
}

}  // namespace gust
