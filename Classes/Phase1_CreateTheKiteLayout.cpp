// The stick scene's nodes: the table, the cut kite, the dish with its tools, the brush and the
// snapshot, and the sticks and tapes of the chosen shape.
#include "GameGlobals.h"
#include "GameSounds.h"
#include "Phase1_CreateTheKite.h"
#include "Phase1_CreateTheKiteParts.h"
#include "platform/Log.h"
#include "render/Sprite.h"

using namespace Phase1_CreateTheKiteParts;

// --- layout --------------------------------------------------------------------------------

void Phase1_CreateTheKite::buildLayout() {
    // The background, the cut kite and the sprites SetStick adds all use z 0, so the order of
    // adding decides what covers what; the background has to come first.
    background = addAt(this, "Phase1_MTK_BGIPAD.png", {512, 384}, 0);
    next_button = addAt(this, "Phase1_CTK_next.png", {975, 714}, 7);
    next_button->setTag(GameTag::NextButton);
    next_button->setOpacity(150);
    cut_kite =
        addAt(this, pictureName("Phase1_CTK_Tap_ShapePaper_%d%d.png", WhichShape, WhichPaper),
              {512, 384}, 0);
    for (const SpriteRow& row : kDecor) addAt(this, row.file, {row.x, row.y}, kDecorZ);
    addTools();

    brush = BrushCanvas::makeBrush(this, "fire.png", BrushCanvas::Brush::Eraser);
    brush->setScale(0.5f);
    canvas_.create(this, 4, BrushCanvas::Kind::WornSnapshot);

    glue_probe = addAt(this, "Phase1_CTK_Paper_off.png", {512, 384}, 10);
    glue_probe->setVisible(false);
}

void Phase1_CreateTheKite::addTools() {
    Sprite* tray =
        addAt(this, "Phase1_CTK_toolDish.png", {kDishPlace.x + kDishOffset, kDishPlace.y}, 6);
    // The tray is built at its waiting place, 863 + 1000 = 1863 design units across, and the place
    // on the table is found by going back the same offset. getPosition gives window points, so the
    // offset needs the POSX() factor here but not in the addAt call.
    dish_.init(tray, tray->getPosition() + Vec2{-kDishOffset * POSX(), 0}, tray->getPosition());
    stick_probe = addAt(this, "Phase1_CTK_ToolMove_stick.png", kParked, 6);
    stick_probe->setVisible(false);
    for (int k = 0; k < 3; ++k) {
        Vec2 waiting{kDishToolPlace[k].x + kDishOffset, kDishToolPlace[k].y};
        dish_tool[k] = addAt(this, kDishToolFile[k], waiting, 6);
        dish_tool[k]->setVisible(false);
        held_tool[k] = addAt(this, kHeldToolFile[k], waiting, 6);
        held_tool[k]->setVisible(false);
        dish_.addTool({dish_tool[k], held_tool[k], true});
    }
    held_tool[0]->setRotation(-50);
}

// The pattern takes the shape first, then k: shape 2 with k = 3 turns "Stick_%d%d" into
// "Stick_23". The sprite stays hidden until a later step shows it.
Sprite* Phase1_CreateTheKite::addHidden(const char* pattern, int k, Vec2 at) {
    Sprite* s = addAt(this, pictureName(pattern, WhichShape, k), at, 0);
    s->setVisible(false);
    return s;
}

// Sprites are appended while the points are overwritten by index, so this runs once per scene.
// Both counts must stay within the 200 entries of the point arrays. A shape without sticks is only
// logged; the stick loop then adds nothing.
void Phase1_CreateTheKite::SetStick() {
    const KiteTables::StickLayout& layout = KiteTables::stickLayout(WhichShape);
    if (layout.stickCount == 0)
        log("Phase1_CreateTheKite: no sticks for kite shape %d", WhichShape);
    stick_count = layout.stickCount;
    tape_count = layout.tapeCount;
    for (int k = 1; k <= stick_count; ++k) {
        KiteTables::DesignPoint t = layout.stickTarget[k - 1];
        // Kept in window points for comparing with touches, while the sprites below take the
        // unscaled design values.
        stick_points[k - 1] = toWindow(t);
        stick_sprites.push_back(addHidden("Phase1_CTK_Shape_Stick_%d%d.png", k, {t.x, t.y}));
        stick_hint_sprites.push_back(
            addHidden("Phase1_CTK_Shape_StickHint_%d%d.png", k, {t.x, t.y}));
        // Added after the hint, so the streak lies over the dotted line.
        glue_sprites.push_back(addHidden("Phase1_CTK_Shape_StickGlu_%d%d.png", k, {t.x, t.y}));
    }
    for (int k = 1; k <= tape_count; ++k) {
        KiteTables::DesignPoint t = layout.tapeTarget[k - 1];
        tape_points[k - 1] = toWindow(t);
        tape_sprites.push_back(addHidden("Phase1_CTK_ShapeTap%d%d.png", k, {t.x, t.y}));
    }
}
