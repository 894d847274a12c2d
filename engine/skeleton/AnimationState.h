#pragma once
// Numbered animation tracks, each playing one entry and holding a queue of entries to follow.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "skeleton/Skeleton.h"

namespace gust {

enum class TrackEvent { Start, Loop, Complete, End };

struct TrackEntry {
    const AnimationData* animation = nullptr;
    bool loop = false;
    float delay = 0;  // seconds after the entry before has ended (or after queueing)
    float time = 0;   // seconds into the animation; negative while the delay runs
    int loopsDone = 0;
    bool started = false;
    bool completed = false;
    bool finished = false;  // ended with nothing after it: leaves the track at the next update

    const std::string& name() const { return animation->name; }
    float duration() const { return animation->duration; }
};

using TrackListener = std::function<void(int track, const std::string& animation, TrackEvent)>;

class AnimationState {
public:
    explicit AnimationState(std::shared_ptr<const SkeletonData> data);

    // Both return null (and change nothing) for a name the skeleton does not have.
    TrackEntry* setAnimation(int track, const std::string& name, bool loop);
    TrackEntry* addAnimation(int track, const std::string& name, bool loop, float delay);
    void clearTrack(int track);
    void clearTracks();

    // Advances every track by dt seconds (already scaled by the time scale).
    void update(float dt);
    // Poses the skeleton with every track, lowest number first.
    void apply(Skeleton& skeleton) const;

    const TrackEntry* current(int track) const;
    size_t queued(int track) const;
    size_t trackCount() const { return tracks_.size(); }

    void setListener(int track, TrackListener listener);
    void setListener(TrackListener listener) { allListener_ = std::move(listener); }

private:
    struct Track {
        std::unique_ptr<TrackEntry> current;
        std::deque<std::unique_ptr<TrackEntry>> queue;
        TrackListener listener;
        // Once the next entry's start is planned: where the current entry's pose stops and when
        // the next one takes over, both in the current entry's time.
        float holdAt = 0;
        float handoverAt = 0;
        bool handoverKnown = false;
    };

    const AnimationData* lookUp(const std::string& name, const char* what) const;
    Track& track(int index);
    void updateTrack(int index, float dt);
    // Fires the events the current entry passed since `from`; false when a listener changed
    // the track meanwhile.
    bool fireEvents(int index, float from);
    static void planHandover(Track& t);
    // Tells the listener; true when the entry is still the track's current one afterwards.
    bool notify(int index, const TrackEntry* entry, TrackEvent event);
    static float localTime(const Track& t);

    std::shared_ptr<const SkeletonData> data_;
    // A deque: listeners may add tracks while a track is being updated.
    std::deque<Track> tracks_;
    TrackListener allListener_;
};

}  // namespace gust
