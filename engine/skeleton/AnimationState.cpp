/*
 * Runs the clocks of numbered tracks and turns them into a pose. The set and add calls fill a
 * track, update() moves its current entry's time on, fires the events passed and hands over to the
 * queue, and apply() then writes the pose of the tracks whose entry has begun. Listeners run in
 * the middle of these steps and may change the very track being worked on, so code after a
 * notify() must check that its entry is still there before using it.
 */
#include "skeleton/AnimationState.h"

#include <algorithm>
#include <cmath>

#include "platform/Log.h"

namespace gust {
namespace {
constexpr int kMaxTracks = 32;
constexpr int kMaxLoopEventsPerStep = 1000;
// Used where a track may be created: 40 becomes 31 and -1 becomes 0. The calls that look at or
// clear a track ignore a bad index instead.
int clampTrack(int index) {
    return std::clamp(index, 0, kMaxTracks - 1);
}
}  // namespace

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {}

const AnimationData* AnimationState::lookUp(const std::string& name, const char* what) const {
    const AnimationData* a = data_->findAnimation(name);
    if (!a)
        log("skeleton: %s: no animation named \"%s\"; the track is left as it was", what,
            name.c_str());
    return a;
}

AnimationState::Track& AnimationState::track(int index) {
    size_t i = static_cast<size_t>(clampTrack(index));
    if (tracks_.size() <= i) tracks_.resize(i + 1);
    return tracks_[i];
}

TrackEntry* AnimationState::setAnimation(int index, const std::string& name, bool loop) {
    const AnimationData* a = lookUp(name, "setAnimation");
    if (!a) return nullptr;
    index = clampTrack(index);
    Track& t = track(index);
    // The new entry is in place before End goes out, so a listener that asks for or changes the
    // track sees the new state. `old` keeps the former entry alive until then, and a finished one
    // has had its End already.
    std::unique_ptr<TrackEntry> old = std::move(t.current);
    t.queue.clear();
    t.handoverKnown = false;
    t.current = std::make_unique<TrackEntry>();
    t.current->animation = a;
    t.current->loop = loop;
    TrackEntry* entry = t.current.get();
    if (old && !old->finished) notify(index, old.get(), TrackEvent::End);
    return entry;
}

TrackEntry* AnimationState::addAnimation(int index, const std::string& name, bool loop,
                                         float delay) {
    const AnimationData* a = lookUp(name, "addAnimation");
    if (!a) return nullptr;
    index = clampTrack(index);
    Track& t = track(index);
    auto entry = std::make_unique<TrackEntry>();
    entry->animation = a;
    entry->loop = loop;
    entry->delay = std::isfinite(delay) ? std::max(0.f, delay) : 0.f;
    TrackEntry* raw = entry.get();
    if (!t.current || t.current->finished) {
        // Nothing to wait for, so the delay becomes negative time: with 0.5 and steps of 0.2 the
        // clock goes -0.3, -0.1, 0.1, and Start fires on the third step.
        entry->time = -entry->delay;
        t.current = std::move(entry);
        t.handoverKnown = false;
    } else {
        t.queue.push_back(std::move(entry));
    }
    return raw;
}

void AnimationState::clearTrack(int index) {
    if (index < 0 || static_cast<size_t>(index) >= tracks_.size()) return;
    Track& t = tracks_[static_cast<size_t>(index)];
    std::unique_ptr<TrackEntry> old = std::move(t.current);
    t.queue.clear();
    t.handoverKnown = false;
    if (old && !old->finished) notify(index, old.get(), TrackEvent::End);
}

void AnimationState::clearTracks() {
    for (size_t i = 0; i < tracks_.size(); ++i) clearTrack(static_cast<int>(i));
}

const TrackEntry* AnimationState::current(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= tracks_.size()) return nullptr;
    const auto& c = tracks_[static_cast<size_t>(index)].current;
    return c && !c->finished ? c.get() : nullptr;
}

size_t AnimationState::queued(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= tracks_.size()) return 0;
    return tracks_[static_cast<size_t>(index)].queue.size();
}

void AnimationState::setListener(int index, TrackListener listener) {
    track(index).listener = std::move(listener);
}

bool AnimationState::notify(int index, const TrackEntry* entry, TrackEvent event) {
    // Copies: a listener may replace itself.
    TrackListener own = tracks_[static_cast<size_t>(index)].listener;
    TrackListener all = allListener_;
    // Copied as well, since a listener that replaces the animation frees `entry`; after the calls
    // only its address is compared.
    std::string name = entry->name();
    if (own) own(index, name, event);
    if (all) all(index, name, event);
    return tracks_[static_cast<size_t>(index)].current.get() == entry;
}

void AnimationState::update(float dt) {
    if (!(dt > 0)) return;
    for (size_t i = 0; i < tracks_.size(); ++i) updateTrack(static_cast<int>(i), dt);
}

// Needs a current entry and a filled queue. With a 2 second loop at time 5 the third loop is
// finished, so holdAt is 6, and a delay of 0.5 puts handoverAt at 6.5. An entry that does not loop
// ends at its duration.
void AnimationState::planHandover(Track& t) {
    const TrackEntry& e = *t.current;
    float d = e.duration();
    float end = d;
    // A looping entry finishes the loop it is in.
    // In double: a loop far shorter than the time played must not overflow to infinity.
    if (e.loop) end = d > 0 ? float(d * std::max(1.0, std::ceil(double(e.time) / d))) : 0.f;
    t.holdAt = end;
    t.handoverAt = end + t.queue.front()->delay;
    t.handoverKnown = true;
}

bool AnimationState::fireEvents(int index, float from) {
    Track& t = tracks_[static_cast<size_t>(index)];
    TrackEntry* e = t.current.get();
    float d = e->duration();
    if (!e->started) {
        e->started = true;
        if (!notify(index, e, TrackEvent::Start)) return false;
    }
    if (e->loop) {
        if (d <= 0) return true;
        // Once the handover is planned, the wait after holdAt counts no loops. With d = 2, from =
        // 1.5 and time = 6.5 unplanned, the floors are 3 and 0, so Loop fires three times.
        float until = t.handoverKnown ? std::min(e->time, t.holdAt) : e->time;
        // A loop far shorter than a frame would pass countless times in one step; its
        // listeners hear a bounded number of them.
        double passed = std::floor(double(until) / d) - std::floor(double(std::max(from, 0.f)) / d);
        int loops = static_cast<int>(std::clamp(passed, 0.0, double(kMaxLoopEventsPerStep)));
        for (int k = 0; k < loops; ++k) {
            ++e->loopsDone;
            if (!notify(index, e, TrackEvent::Loop)) return false;
        }
    } else if (!e->completed && e->time >= d) {
        e->completed = true;
        if (!notify(index, e, TrackEvent::Complete)) return false;
    }
    return true;
}

void AnimationState::updateTrack(int index, float dt) {
    Track& t = tracks_[static_cast<size_t>(index)];
    // A finished entry stays until the next update so that apply() can show its last frame.
    if (t.current && t.current->finished) t.current.reset();
    if (!t.current) return;
    float from = t.current->time;
    t.current->time += dt;
    // Each pass hands the time left over to the next entry; the guard stops zero-length loops.
    for (int pass = 0; pass < 64 && t.current; ++pass) {
        TrackEntry* e = t.current.get();
        if (e->time < 0) return;
        if (!fireEvents(index, from)) return;
        if (!t.queue.empty()) {
            if (!t.handoverKnown) planHandover(t);
            if (e->time < t.handoverAt) return;
            // Time past the handover belongs to the next entry: at 2.3 with handoverAt 2 it starts
            // 0.3 seconds in, and the next pass fires its events from 0.
            float carry = e->time - t.handoverAt;
            std::unique_ptr<TrackEntry> old = std::move(t.current);
            t.current = std::move(t.queue.front());
            t.queue.pop_front();
            t.handoverKnown = false;
            t.current->time = carry;
            from = 0;
            TrackEntry* next = t.current.get();
            notify(index, old.get(), TrackEvent::End);
            if (t.current.get() != next) return;
            continue;
        }
        if (!e->loop && e->time >= e->duration()) {
            // Set before End goes out: an addAnimation() from the listener then starts at once
            // instead of queueing, and a setAnimation() sends no second End.
            e->finished = true;
            notify(index, e, TrackEvent::End);
        }
        return;
    }
}

float AnimationState::localTime(const Track& t) {
    const TrackEntry& e = *t.current;
    float d = e.duration();
    float time = t.handoverKnown ? std::min(e.time, t.holdAt) : e.time;
    if (!e.loop || d <= 0) return std::min(time, d);
    // fmod would turn the held end of a loop into 0 and jump to the first frame, so the end is
    // given as d itself.
    if (t.handoverKnown && time >= t.holdAt) return d;
    return std::fmod(time, d);
}

void AnimationState::apply(Skeleton& skeleton) const {
    for (const Track& t : tracks_) {
        if (!t.current || t.current->time < 0) continue;
        // Passes false because localTime() has wrapped already; wrapping again would turn a held d
        // into 0.
        applyAnimation(*t.current->animation, skeleton, localTime(t), false);
    }
}

}  // namespace gust
