#pragma once
// Small builders the menu screens share: pictures and skeletons placed on the design grid with
// the layout factors applied, the endless button motions, and hit tests in a layer's space.
#include <string>

#include "actions/Actions.h"
#include "render/Sprite.h"
#include "skeleton/SkeletonAnimation.h"

namespace ScreenNodes {

// Scale (sx, sy) on the design grid, multiplied by the layout factors.
void setDesignScale(gust::Node* node, float sx, float sy);
inline void setDesignScale(gust::Node* node, float s) {
    setDesignScale(node, s, s);
}

// A picture at design point (x, y), added to `parent` with z-order `z`.
gust::Sprite* addSprite(gust::Node* parent, const std::string& file, float x, float y, int z = 0);

// A skeleton from its JSON and atlas files at design point (x, y); the node scale is `scale`
// up and `scaleX` across.
gust::SkeletonAnimation* addSkeleton(gust::Node* parent, const std::string& json,
                                     const std::string& atlas, float dataScale, float x, float y,
                                     float scale, float scaleX);

// Runs `steps` on `node` for ever, in sequence.
template <class... A>
gust::Action* runForever(gust::Node* node, A... steps) {
    return node->runAction(gust::RepeatForever::create(gust::Sequence::create(steps...)));
}

// The round buttons' idle motion: wait 0.5 s, turn once in 0.5 s, wait 0.5 s, for ever.
void runTurning(gust::Node* button);
// The press pulse of a round button: to 1.1 in 0.2 s and back to 1.0 in 0.2 s, then `then`
// (may be null).
void runPressPulse(gust::Node* button, gust::FiniteTimeAction* then = nullptr);

// Whether `point` (in the parent's space of `node`) lies in the node's box.
bool holds(const gust::Node* node, const gust::Vec2& point);

// Whether `child` is one of `parent`'s children. Compares addresses only, so a pointer to a
// node that is already gone may be asked about safely.
bool hasChild(const gust::Node* parent, const void* child);

}  // namespace ScreenNodes
