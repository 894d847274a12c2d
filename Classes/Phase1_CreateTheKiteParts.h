#pragma once
// What the stick scene's two files share: its pictures, places, sounds and small builders.
#include <cstdio>
#include <string>

#include "KiteTables.h"
#include "ScreenLayout.h"
#include "ScreenNodes.h"
#include "ToolDish.h"
#include "core/Layer.h"

namespace Phase1_CreateTheKiteParts {

using namespace gust;
using ScreenNodes::SpriteRow;

inline constexpr Vec2 kParked = ToolDish::kParked;
inline constexpr float kDishOffset = 1000;  // the dish and its tools wait this far to the right
inline constexpr float kFadeToDecoration = 1.0f;

// Dish tools, in the order of the steps: glue, sticks, tape.
inline constexpr const char* kDishToolFile[3] = {"Phase1_CTK_glue.png", "Phase1_CTK_sticks.png",
                                                 "Phase1_CTK_tap.png"};
inline constexpr const char* kHeldToolFile[3] = {
    "Phase1_CTK_ToolMove_glue.png", "Phase1_CTK_STickmove1.png", "Phase1_CTK_ToolMove_tap.png"};
inline constexpr Vec2 kDishToolPlace[3] = {{768, 107}, {763, 107}, {763, 107}};
inline constexpr Vec2 kDishPlace{863, 98};

inline constexpr const char* kStraightStick = "Phase1_CTK_STickmove1.png";
inline constexpr const char* kCrossStick = "Phase1_CTK_STickmove2.png";  // the bowed second stick

// clang-format off
inline constexpr SpriteRow kDecor[] = {
    {"Phase1_CTK_bgObj1.png", 919, 0},   {"Phase1_CTK_bgObj2.png", 1017, 0},
    {"Phase1_CTK_bgObj3.png", 103, 330}, {"Phase1_CTK_bgObj4.png", 101, 72},
    {"Phase1_CTK_bgObj5.png", 0, 610},   {"Phase1_CTK_bgObj6.png", 59, 13},
};
// clang-format on
inline constexpr int kDecorZ = 5;

inline constexpr const char* kPutSound = "STICK PUT.mp3";
inline constexpr const char* kGlueSound = "cream.mp3";

inline std::string pictureName(const char* pattern, int a, int b) {
    char name[96];
    std::snprintf(name, sizeof name, pattern, a, b);
    return name;
}

inline Vec2 toWindow(KiteTables::DesignPoint p) {
    return designPoint(p.x, p.y);
}

inline Sprite* addAt(Node* parent, const std::string& file, Vec2 design, int z) {
    return ScreenNodes::addSprite(parent, file, design.x, design.y, z);
}

inline bool touchedAny(Sprite* a, Sprite* b, Vec2 p) {
    return ScreenNodes::holds(a, p) || ScreenNodes::holds(b, p);
}

}  // namespace Phase1_CreateTheKiteParts
