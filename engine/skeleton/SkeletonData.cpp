/*
 * Looks up setup data by name and reads keyframed channels at a given time. The name lookups scan
 * in order and return the first match. sampleChannel blends numeric keys and pictureAt picks a
 * picture; both use the same binary search, so a channel needs at least one key and its keys
 * sorted by time.
 */
#include "skeleton/SkeletonData.h"

#include <algorithm>

namespace gust {

int SkeletonData::findBone(const std::string& name) const {
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == name) return static_cast<int>(i);
    return -1;
}

int SkeletonData::findSlot(const std::string& name) const {
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].name == name) return static_cast<int>(i);
    return -1;
}

const AnimationData* SkeletonData::findAnimation(const std::string& name) const {
    for (const auto& a : animations)
        if (a.name == name) return &a;
    return nullptr;
}

namespace {
// Index of the last key whose time is at or before `time` (0 when time is before every key).
size_t keyAtOrBefore(const std::vector<Keyframe>& keys, float time) {
    // upper_bound steps past equal times, so of two keys at 0.5 the later one applies from 0.5 on.
    auto it = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    return it == keys.begin() ? 0 : static_cast<size_t>(it - keys.begin()) - 1;
}
}  // namespace

void sampleChannel(const Channel& channel, float time, float out[4]) {
    const auto& keys = channel.keys;
    size_t i = keyAtOrBefore(keys, time);
    const Keyframe& a = keys[i];
    if (channel.interp == Interp::Step || i + 1 >= keys.size() || time <= a.time) {
        std::copy(a.v, a.v + 4, out);
        return;
    }
    const Keyframe& b = keys[i + 1];
    float span = b.time - a.time;
    // Keys of 10 at 1 s and 20 at 3 s give t = 0.25 at 1.5 s, and so 12.5.
    float t = span > 0 ? (time - a.time) / span : 1.f;
    for (int k = 0; k < 4; ++k) out[k] = a.v[k] + (b.v[k] - a.v[k]) * t;
}

const std::string& pictureAt(const Channel& channel, float time) {
    return channel.keys[keyAtOrBefore(channel.keys, time)].picture;
}

}  // namespace gust
