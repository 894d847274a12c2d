#pragma once
// What a skeleton file holds once loaded: the setup of every bone and slot and the keyframed
// animations. Shared, read-only, by every skeleton made from the same file.
#include <optional>
#include <string>
#include <vector>

#include "core/Types.h"

namespace gust {

struct BoneData {
    std::string name;
    int parent = -1;  // index of an earlier bone, -1 for a root bone
    Vec2 at;
    float turn = 0;  // degrees, clockwise
    Vec2 scale{1, 1};
    float length = 0;
};

struct SlotData {
    std::string name;
    int bone = 0;
    std::string picture;  // empty: nothing shown
    Vec2 at;
    float turn = 0;
    Vec2 scale{1, 1};
    Vec2 pivot{0.5f, 0.5f};
    std::optional<Size> size;  // skeleton units; nullopt: the picture's own size
    Color4F color{1, 1, 1, 1};
};

enum class ChannelProperty { Turn, Move, Scale, Picture, Color };
enum class Interp { Linear, Step };

struct Keyframe {
    float time = 0;
    float v[4] = {0, 0, 0, 0};  // turn: v[0]; move and scale: v[0], v[1]; colour: all four
    std::string picture;        // for picture keys; empty: nothing shown
};

struct Channel {
    ChannelProperty property = ChannelProperty::Turn;
    int target = 0;  // bone index, or slot index for picture and colour
    Interp interp = Interp::Linear;
    std::vector<Keyframe> keys;  // at least one, in increasing time

    bool targetsSlot() const {
        return property == ChannelProperty::Picture || property == ChannelProperty::Color;
    }
};

struct AnimationData {
    std::string name;
    float duration = 0;
    std::vector<Channel> channels;
};

struct SkeletonData {
    std::vector<BoneData> bones;
    std::vector<SlotData> slots;
    std::vector<AnimationData> animations;

    int findBone(const std::string& name) const;
    int findSlot(const std::string& name) const;
    const AnimationData* findAnimation(const std::string& name) const;
    bool empty() const { return bones.empty(); }
};

// The value of a channel at `time` (keys[0] before the first key, the last key after the end).
// For picture channels use pictureAt.
void sampleChannel(const Channel& channel, float time, float out[4]);
const std::string& pictureAt(const Channel& channel, float time);

}  // namespace gust
