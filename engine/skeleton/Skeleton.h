#pragma once
// One posed instance of a skeleton: the current local values of every bone and slot and the
// world transforms worked out from them.
#include <memory>
#include <string>
#include <vector>

#include "skeleton/SkeletonData.h"

namespace gust {

struct Bone {
    const BoneData* data = nullptr;
    Bone* parent = nullptr;
    Vec2 at;
    float turn = 0;
    Vec2 scale{1, 1};
    // Skeleton space (the node's own space); up to date after updateWorldTransforms().
    AffineTransform world;

    const std::string& name() const { return data->name; }
    Vec2 worldPosition() const { return {world.tx, world.ty}; }
    // Clockwise degrees of the bone's x axis in skeleton space.
    float worldRotation() const;
    float worldScaleX() const;
    float worldScaleY() const;
    AffineTransform localTransform() const;
};

struct Slot {
    const SlotData* data = nullptr;
    Bone* bone = nullptr;
    std::string picture;
    Color4F color;

    const std::string& name() const { return data->name; }
};

class Skeleton {
public:
    explicit Skeleton(std::shared_ptr<const SkeletonData> data);

    const SkeletonData& data() const { return *data_; }
    std::vector<Bone>& bones() { return bones_; }
    const std::vector<Bone>& bones() const { return bones_; }
    std::vector<Slot>& slots() { return slots_; }  // in drawing order
    const std::vector<Slot>& slots() const { return slots_; }

    Bone* findBone(const std::string& name);
    Slot* findSlot(const std::string& name);

    void setBonesToSetupPose();
    void setSlotsToSetupPose();
    void setToSetupPose() {
        setBonesToSetupPose();
        setSlotsToSetupPose();
    }
    // Parents come before children in the list, so one pass in order is enough.
    void updateWorldTransforms();

private:
    std::shared_ptr<const SkeletonData> data_;
    std::vector<Bone> bones_;
    std::vector<Slot> slots_;
};

// Poses the skeleton with `animation` at `time` seconds (wrapped when it loops).
void applyAnimation(const AnimationData& animation, Skeleton& skeleton, float time, bool loop);

}  // namespace gust
