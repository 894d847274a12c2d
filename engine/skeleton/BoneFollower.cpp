/*
 * Copies one bone's pose onto a sprite, on entering the scene and whenever the parent
 * SkeletonAnimation has updated its world transforms, which must come first.
 */
#include "skeleton/BoneFollower.h"

#include <cmath>

#include "render/TextureCache.h"
#include "skeleton/SkeletonAnimation.h"

namespace gust {

BoneFollower* BoneFollower::create(const std::string& picture, const std::string& boneName) {
    return createWithTexture(TextureCache::shared().addImage(picture), boneName);
}

BoneFollower* BoneFollower::createWithTexture(Texture* texture, const std::string& boneName) {
    auto* f = createAutoreleasedWith<BoneFollower>(
        &BoneFollower::initWithTexture, texture,
        texture ? Rect{{0, 0}, texture->getContentSize()} : Rect{});
    if (f) f->boneName_ = boneName;
    return f;
}

void BoneFollower::onEnter() {
    Sprite::onEnter();
    followBone();
}

void BoneFollower::followBone() {
    auto* skeleton = dynamic_cast<SkeletonAnimation*>(getParent());
    if (!skeleton) return;
    const Bone* bone = skeleton->findBone(boneName_);
    if (!bone) return;
    Vec2 offset = offset_;
    if (followRotation_) {
        // Bone angles run clockwise, the sine and cosine maths the other way, hence the minus: at
        // 90 degrees an offset of (10, 0) becomes (0, -10).
        float r = degreesToRadians(-bone->worldRotation());
        offset = {offset_.x * std::cos(r) - offset_.y * std::sin(r),
                  offset_.x * std::sin(r) + offset_.y * std::cos(r)};
        setRotation(bone->worldRotation());
    }
    if (followScale_) setScale(bone->worldScaleX(), bone->worldScaleY());
    // Bone positions count from the skeleton's origin, child positions from the node's corner, so
    // the origin is added.
    setPosition(skeleton->getSkeletonOrigin() + bone->worldPosition() + offset);
}

}  // namespace gust
