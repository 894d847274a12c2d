/*
 * Holds a skeleton's pose in two layers: local values per bone and slot, and world transforms
 * derived from them. The setup-pose methods and applyAnimation() write only local values, so
 * updateWorldTransforms() must run afterwards, before a bone's world place is read. Names are
 * looked up in the shared data, whose indexes match bones_ and slots_.
 */
#include "skeleton/Skeleton.h"

#include <cmath>

namespace gust {

float Bone::worldRotation() const {
    // Clockwise positive: the x axis turned by -angle in the usual y-up maths.
    return -radiansToDegrees(std::atan2(world.b, world.a));
}

float Bone::worldScaleX() const {
    return std::sqrt(world.a * world.a + world.b * world.b);
}

// The determinant keeps the sign, so a mirrored bone gives a negative value here while
// worldScaleX() never does: a = 2, d = -3 with b = c = 0 gives -6 / 2 = -3.
float Bone::worldScaleY() const {
    float det = world.a * world.d - world.b * world.c;
    float sx = worldScaleX();
    return sx > 0 ? det / sx : std::sqrt(world.c * world.c + world.d * world.d);
}

AffineTransform Bone::localTransform() const {
    float r = degreesToRadians(-turn);
    float c = std::cos(r), s = std::sin(r);
    return {c * scale.x, s * scale.x, -s * scale.y, c * scale.y, at.x, at.y};
}

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
    // Sized once and not resized later, because parents and slots point into this vector.
    bones_.resize(data_->bones.size());
    for (size_t i = 0; i < bones_.size(); ++i) {
        const BoneData& d = data_->bones[i];
        bones_[i].data = &d;
        bones_[i].parent = d.parent >= 0 ? &bones_[static_cast<size_t>(d.parent)] : nullptr;
    }
    slots_.resize(data_->slots.size());
    for (size_t i = 0; i < slots_.size(); ++i) {
        slots_[i].data = &data_->slots[i];
        slots_[i].bone = &bones_[static_cast<size_t>(data_->slots[i].bone)];
    }
    setToSetupPose();
    updateWorldTransforms();
}

Bone* Skeleton::findBone(const std::string& name) {
    int i = data_->findBone(name);
    return i < 0 ? nullptr : &bones_[static_cast<size_t>(i)];
}

Slot* Skeleton::findSlot(const std::string& name) {
    int i = data_->findSlot(name);
    return i < 0 ? nullptr : &slots_[static_cast<size_t>(i)];
}

void Skeleton::setBonesToSetupPose() {
    for (Bone& b : bones_) {
        b.at = b.data->at;
        b.turn = b.data->turn;
        b.scale = b.data->scale;
    }
}

void Skeleton::setSlotsToSetupPose() {
    for (Slot& s : slots_) {
        s.picture = s.data->picture;
        s.color = s.data->color;
    }
}

void Skeleton::updateWorldTransforms() {
    for (Bone& b : bones_)
        b.world = b.parent ? b.parent->world * b.localTransform() : b.localTransform();
}

// Touches just the values its channels name and leaves the rest as they were. None is built from
// the current value, so applying twice adds nothing and a later call replaces what an earlier one
// wrote.
void applyAnimation(const AnimationData& animation, Skeleton& skeleton, float time, bool loop) {
    if (loop && animation.duration > 0) time = std::fmod(time, animation.duration);
    auto& bones = skeleton.bones();
    auto& slots = skeleton.slots();
    float v[4];
    for (const Channel& ch : animation.channels) {
        size_t target = static_cast<size_t>(ch.target);
        if (ch.property == ChannelProperty::Picture) {
            slots[target].picture = pictureAt(ch, time);
            continue;
        }
        sampleChannel(ch, time, v);
        switch (ch.property) {
            case ChannelProperty::Turn:
                bones[target].turn = bones[target].data->turn + v[0];
                break;
            case ChannelProperty::Move:
                bones[target].at = bones[target].data->at + Vec2{v[0], v[1]};
                break;
            case ChannelProperty::Scale:
                // Keys multiply the setup scale: 2 with a key of 1.5 gives 3. The colour below is
                // taken as it is.
                bones[target].scale = {bones[target].data->scale.x * v[0],
                                       bones[target].data->scale.y * v[1]};
                break;
            case ChannelProperty::Color:
                slots[target].color = {v[0], v[1], v[2], v[3]};
                break;
            case ChannelProperty::Picture:
                break;
        }
    }
}

}  // namespace gust
