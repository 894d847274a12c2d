#include "ScreenNodes.h"

#include "ScreenLayout.h"

using namespace gust;

namespace ScreenNodes {

void setDesignScale(Node* node, float sx, float sy) {
    node->setScaleX(sx * POSX());
    node->setScaleY(sy * POSY());
}

Sprite* addSprite(Node* parent, const std::string& file, float x, float y, int z) {
    Sprite* sprite = Sprite::create(file);
    sprite->setPosition(designPoint(x, y));
    setDesignScale(sprite, 1);
    parent->addChild(sprite, z);
    return sprite;
}

SkeletonAnimation* addSkeleton(Node* parent, const std::string& json, const std::string& atlas,
                               float dataScale, float x, float y, float scale, float scaleX) {
    SkeletonAnimation* skeleton = SkeletonAnimation::createWithFile(json, atlas, dataScale);
    skeleton->setPosition(designPoint(x, y));
    setDesignScale(skeleton, scaleX, scale);
    parent->addChild(skeleton);
    return skeleton;
}

void runTurning(Node* button) {
    runForever(button, DelayTime::create(0.5f), RotateBy::create(0.5f, 360),
               DelayTime::create(0.5f));
}

void runPressPulse(Node* button, FiniteTimeAction* then) {
    const float s = POSXY_MEAN();
    auto* grow = ScaleTo::create(0.2f, 1.1f * s);
    auto* back = ScaleTo::create(0.2f, s);
    button->runAction(then ? Sequence::create(grow, back, then) : Sequence::create(grow, back));
}

bool holds(const Node* node, const Vec2& point) {
    return node && node->getBoundingBox().containsPoint(point);
}

bool hasChild(const Node* parent, const void* child) {
    if (!parent || !child) return false;
    for (const Node* n : parent->getChildren())
        if (n == child) return true;
    return false;
}

}  // namespace ScreenNodes
