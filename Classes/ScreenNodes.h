#pragma once
// Small builders the screens share: pictures and skeletons placed on the design grid with the
// layout factors applied, layout tables, and hit tests in a layer's space. The motions that
// buttons and tools run are in Motions.h.
#include <string>

#include "Motions.h"
#include "render/Label.h"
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

// One picture of a screen's layout table. Scales are design scales (multiplied by the layout
// factors); tag 0 leaves the tag alone.
struct SpriteRow {
    const char* file;
    float x, y;
    float sx = 1, sy = 1;
    int z = 0;
    int tag = 0;
    bool visible = true;
};
// Builds every row, in order, into `parent`; `out[i]` receives row i's sprite when `out` is
// given (it must have room for every row).
void addSprites(gust::Node* parent, const SpriteRow* rows, size_t count, gust::Sprite** out);
template <size_t N>
void addSprites(gust::Node* parent, const SpriteRow (&rows)[N], gust::Sprite** out = nullptr) {
    addSprites(parent, rows, N, out);
}

// Marks `node` as a button, or no longer one (a dimmed or spent button): the desktop pointer
// is a hand over its box while its screen takes touches. Returns the node, so that building
// and marking is one line: `play_ = markButton(addSprite(this, "MAIN_play.png", 512, 266));`
template <class T>
T* markButton(T* node, bool on = true) {
    if (node) node->setTapRole(on ? gust::TapRole::Button : gust::TapRole::None);
    return node;
}
// Marks a popup's backdrop: while it shows, no button behind it gets the hand.
template <class T>
T* markCover(T* node) {
    if (node) node->setTapRole(gust::TapRole::Cover);
    return node;
}

// The localised title `key` on a panel's title plate: the panels' brown stencil lettering at
// size 30, shrunk to fit `width` points.
gust::Label* addPlateTitle(gust::Sprite* plate, const std::string& key, float width);

// Whether `point` (in the parent's space of `node`) lies in the node's box.
bool holds(const gust::Node* node, const gust::Vec2& point);

// Whether `child` is one of `parent`'s children. Compares addresses only, so a pointer to a
// node that is already gone may be asked about safely.
bool hasChild(const gust::Node* parent, const void* child);

}  // namespace ScreenNodes
