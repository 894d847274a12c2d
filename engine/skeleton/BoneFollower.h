#pragma once
// A sprite that rides on one bone of the skeleton it is a child of: every frame it takes the
// bone's position plus an offset, and (each switchable) the bone's rotation and scale.
#include <string>

#include "render/Sprite.h"

namespace gust {

class SkeletonAnimation;

class BoneFollower : public Sprite {
public:
    // `picture` goes through the texture cache (a missing one shows its placeholder).
    static BoneFollower* create(const std::string& picture, const std::string& boneName);
    static BoneFollower* createWithTexture(Texture* texture, const std::string& boneName);

    void setBoneName(const std::string& name) { boneName_ = name; }
    const std::string& getBoneName() const { return boneName_; }
    // Added to the bone's position; turned with the bone while its rotation is followed.
    void setOffset(const Vec2& offset) { offset_ = offset; }
    const Vec2& getOffset() const { return offset_; }
    // Both on by default. Off, the sprite keeps the rotation (scale) it is given.
    void setFollowRotation(bool on) { followRotation_ = on; }
    bool isFollowRotation() const { return followRotation_; }
    void setFollowScale(bool on) { followScale_ = on; }
    bool isFollowScale() const { return followScale_; }

    // Takes the bone's place now; the skeleton calls it after every pose. Does nothing when
    // the parent is not a skeleton or has no such bone.
    void followBone();

    void onEnter() override;

protected:
    friend struct RefFactory;
    BoneFollower() = default;

private:
    std::string boneName_;
    Vec2 offset_;
    bool followRotation_ = true;
    bool followScale_ = true;
};

}  // namespace gust
