/*
 * Builds sprites, skeletons and titles and adds them to a given parent, and answers small
 * questions about nodes. Positions on the design grid go through designPoint and scales through
 * setDesignScale, so both follow the window's factors.
 */
#include "ScreenNodes.h"

#include "LabelWrapText.h"
#include "ScreenLayout.h"
#include "VexMultiLanguageString.h"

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

void addSprites(Node* parent, const SpriteRow* rows, size_t count, Sprite** out) {
    for (size_t i = 0; i < count; ++i) {
        const SpriteRow& r = rows[i];
        Sprite* sprite = addSprite(parent, r.file, r.x, r.y, r.z);
        // Replaces the scale addSprite has just set; the two do not multiply.
        setDesignScale(sprite, r.sx, r.sy);
        // Tag 0 in a row means the sprite gets none.
        if (r.tag) sprite->setTag(r.tag);
        sprite->setVisible(r.visible);
        // `out` may be null; otherwise it needs room for `count` pointers.
        if (out) out[i] = sprite;
    }
}

Label* addPlateTitle(Sprite* plate, const std::string& key, float width) {
    Label* title = Label::create(VexMultiLanguageString(key), "StencilStd.otf", 30);
    title->setColor({108, 63, 0});
    const Size& size = plate->getContentSize();
    // Measured in the plate's own space, so no design factor applies: a 390 x 250 plate puts the
    // title at (200, 100).
    title->setPosition(size.width / 1.95f, size.height / 2.5f);
    wrapText(title, {width, 200});
    plate->addChild(title);
    return title;
}

bool holds(const Node* node, const Vec2& point) {
    // The box is in the coordinates of the node's parent, so the point must be too. A null node
    // holds nothing.
    return node && node->getBoundingBox().containsPoint(point);
}

bool hasChild(const Node* parent, const void* child) {
    if (!parent || !child) return false;
    // Looks at direct children only and compares addresses; `child` is never dereferenced, so it
    // need not point at a living node.
    for (const Node* n : parent->getChildren())
        if (n == child) return true;
    return false;
}

}  // namespace ScreenNodes
