#pragma once
// Per-frame updates and interval timers, keyed by target node. A target's timers stand still
// while it is paused (a node is paused while it is not in a running scene).
#include <cstdint>
#include <functional>
#include <list>
#include <unordered_map>
#include <vector>

#include "core/Node.h"

namespace gust {

class Scheduler {
public:
    // Timers fire first after `delay` (or after `interval` when there is no delay), then every
    // `interval`; `repeat` extra times after the first (kRepeatForever: without end). At most
    // one firing per timer per frame; the unused time carries over. Scheduling a key that is
    // already scheduled replaces that timer.
    void schedule(Node* target, const ScheduleKey& key, std::function<void(float)> callback,
                  float interval, unsigned repeat, float delay, bool paused);
    void unschedule(Node* target, const ScheduleKey& key);
    bool isScheduled(const Node* target, const ScheduleKey& key) const;
    void scheduleUpdate(Node* target, int priority, bool paused);
    void unscheduleUpdate(Node* target);
    void unscheduleAllForTarget(Node* target);
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    // Functions called every frame before anything else (the engine's own services).
    void addFrameHook(const void* owner, std::function<void(float)> hook);
    void removeFrameHook(const void* owner);

    void runFrameHooks(float dt);
    // Per-frame updates, then timers.
    void update(float dt);

    size_t timerCount() const;

private:
    struct Timer {
        ScheduleKey key;
        std::function<void(float)> callback;
        double interval = 0, delay = 0, elapsed = 0;
        unsigned repeat = 0, timesFired = 0;
        unsigned generation = 0;  // counts the times its key was scheduled again
        uint64_t pass = 0;        // the timer pass it was scheduled in or after
        bool useDelay = false;
        bool removed = false;
    };
    struct TargetTimers {
        std::list<Timer> timers;
        bool paused = false;
    };
    struct UpdateEntry {
        Node* target;
        int priority;
        bool paused;
        bool removed;
    };
    void fireTimers(Node* target, TargetTimers& tt, float dt);
    void purge();

    std::unordered_map<const Node*, TargetTimers> timers_;
    std::vector<Node*> timerOrder_;  // targets in the order they first scheduled, for determinism
    std::vector<UpdateEntry> updates_;
    std::vector<std::pair<const void*, std::function<void(float)>>> hooks_;
    size_t updateCursor_ = 0;  // the per-frame update being run
    bool updating_ = false;
    uint64_t pass_ = 0;        // timer passes begun
    bool needsPurge_ = false;  // something was marked removed since the last purge
};

}  // namespace gust
