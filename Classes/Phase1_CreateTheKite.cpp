#include "Phase1_CreateTheKite.h"
#include "GameSounds.h"

#include <cmath>
#include <cstdio>

#include "GameGlobals.h"
#include "HintAnimation.h"
#include "KiteSnapshot.h"
#include "KiteTables.h"
#include "ParticleSetup.h"
#include "ScreenLayout.h"
#include "SettingPanel.h"
#include "phase2_decoration.h"
#include "actions/Actions.h"
#include "audio/SoundEngine.h"
#include "core/Director.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "render/RenderTarget.h"
#include "render/Sprite.h"

using namespace gust;

namespace {

constexpr Vec2 kParked{10000, 10000};  // far outside the window
constexpr float kDishOffset = 1000;    // the dish and its tools wait this far to the right
constexpr int kPathCapacity = 1000;
constexpr float kFadeToDecoration = 1.0f;

// Dish tools, in the order of the steps: glue, sticks, tape.
constexpr const char* kDishToolFile[3] = {"Phase1_CTK_glue.png", "Phase1_CTK_sticks.png",
                                          "Phase1_CTK_tap.png"};
constexpr const char* kHeldToolFile[3] = {
    "Phase1_CTK_ToolMove_glue.png", "Phase1_CTK_STickmove1.png", "Phase1_CTK_ToolMove_tap.png"};
constexpr Vec2 kDishToolPlace[3] = {{768, 107}, {763, 107}, {763, 107}};
constexpr Vec2 kDishPlace{863, 98};

constexpr const char* kStraightStick = "Phase1_CTK_STickmove1.png";
constexpr const char* kCrossStick = "Phase1_CTK_STickmove2.png";  // the bowed second stick

struct Decor {
    const char* file;
    Vec2 at;
};
constexpr Decor kDecor[6] = {
    {"Phase1_CTK_bgObj1.png", {919, 0}},   {"Phase1_CTK_bgObj2.png", {1017, 0}},
    {"Phase1_CTK_bgObj3.png", {103, 330}}, {"Phase1_CTK_bgObj4.png", {101, 72}},
    {"Phase1_CTK_bgObj5.png", {0, 610}},   {"Phase1_CTK_bgObj6.png", {59, 13}},
};

constexpr const char* kPutSound = "STICK PUT.mp3";
constexpr const char* kGlueSound = "cream.mp3";

constexpr int kNextButtonTag = 123;
constexpr int kParticlesTag = 124;
constexpr int kHintTag = 125;

std::string pictureName(const char* pattern, int a, int b) {
    char name[96];
    std::snprintf(name, sizeof name, pattern, a, b);
    return name;
}

Vec2 toWindow(KiteTables::DesignPoint p) {
    return designPoint(p.x, p.y);
}

// The touch of a set, in the layer's coordinates.
Vec2 touchIn(Node* layer, const TouchSet& touches) {
    return touches.empty() ? Vec2{} : layer->convertTouchToNodeSpace(touches.front());
}

}  // namespace

// Touch comes on once the glue tube has arrived (StartPhase).
const ScreenStartup Phase1_CreateTheKite::kStartup = {
    "Phase1_CreateTheKite", "Breezle: Phase 1-Create the kits", 1, CacheEmptied::AtStart,
    {{InputSwitch::kAtHead, true}, {InputSwitch::kAtTail, false}}, {2.0f},
    ViewScale::Variant::Logging, LevelMapEntry{}, EffectRelease::KeepPlaying, 0.7f};

bool Phase1_CreateTheKite::init() {
    if (!initHead()) return false;

    glue_path.reserve(kPathCapacity);
    setting_ph1_create = SettingPanel::create();
    addChild(setting_ph1_create, 1000);
    particles = ParticleSetup::create();
    addChild(particles, 100, kParticlesTag);
    hint_layer = HintAnimation::create();
    addChild(hint_layer, 100, kHintTag);

    buildLayout();
    SetStick();
    // Stick 1 is the spine, the same for every shape, so shape 1's first line fits any kite.
    SetStickHint(1, 1);
    Entry(1);

    scheduleOnce(&Phase1_CreateTheKite::StartPhase, 1.0f);
    initTail();
    return true;
}

// --- layout --------------------------------------------------------------------------------

Sprite* Phase1_CreateTheKite::addSprite(const char* file, Vec2 designPos, int z) {
    Sprite* s = Sprite::create(file);
    s->setScale(POSX(), POSY());
    s->setPosition(designPoint(designPos.x, designPos.y));
    addChild(s, z);
    return s;
}

void Phase1_CreateTheKite::buildLayout() {
    background = addSprite("Phase1_MTK_BGIPAD.png", {512, 384}, 0);
    next_button = addSprite("Phase1_CTK_next.png", {975, 714}, 7);
    next_button->setTag(kNextButtonTag);
    next_button->setOpacity(150);
    cut_kite =
        addSprite(pictureName("Phase1_CTK_Tap_ShapePaper_%d%d.png", WhichShape, WhichPaper).c_str(),
                  {512, 384}, 0);
    addDecor();
    addTools();

    brush = Sprite::create("fire.png");
    brush->setPosition(designPoint(-512, 384));
    brush->setScale(0.5f);
    brush->setBlendFunc({BlendFactor::Zero, BlendFactor::OneMinusSrcAlpha});
    addChild(brush, -1);

    Size win = Director::getInstance()->getWinSize();
    snapshot_ = RenderTarget::create(static_cast<int>(win.width), static_cast<int>(win.height));
    snapshot_->setPosition(designPoint(512, 384));
    addChild(snapshot_, 4);

    glue_probe = addSprite("Phase1_CTK_Paper_off.png", {512, 384}, 10);
    glue_probe->setVisible(false);
}

void Phase1_CreateTheKite::addDecor() {
    for (const Decor& d : kDecor) addSprite(d.file, d.at, 5);
}

void Phase1_CreateTheKite::addTools() {
    tool_dish = addSprite("Phase1_CTK_toolDish.png", {kDishPlace.x + kDishOffset, kDishPlace.y}, 6);
    stick_probe = addSprite("Phase1_CTK_ToolMove_stick.png", kParked, 6);
    stick_probe->setVisible(false);
    for (int k = 0; k < 3; ++k) {
        Vec2 waiting{kDishToolPlace[k].x + kDishOffset, kDishToolPlace[k].y};
        dish_tool[k] = addSprite(kDishToolFile[k], waiting, 6);
        dish_tool[k]->setVisible(false);
        held_tool[k] = addSprite(kHeldToolFile[k], waiting, 6);
        held_tool[k]->setVisible(false);
    }
    held_tool[0]->setRotation(-50);
}

void Phase1_CreateTheKite::SetStick() {
    const KiteTables::StickLayout& layout = KiteTables::stickLayout(WhichShape);
    if (layout.stickCount == 0)
        log("Phase1_CreateTheKite: no sticks for kite shape %d", WhichShape);
    stick_count = layout.stickCount;
    tape_count = layout.tapeCount;
    for (int k = 1; k <= stick_count; ++k) {
        stick_points[k - 1] = toWindow(layout.stickTarget[k - 1]);
        Vec2 at{layout.stickTarget[k - 1].x, layout.stickTarget[k - 1].y};
        auto add = [&](const char* pattern) {
            Sprite* s = addSprite(pictureName(pattern, WhichShape, k).c_str(), at, 0);
            s->setVisible(false);
            return s;
        };
        stick_sprites.push_back(add("Phase1_CTK_Shape_Stick_%d%d.png"));
        stick_hint_sprites.push_back(add("Phase1_CTK_Shape_StickHint_%d%d.png"));
        // Added after the hint, so the streak lies over the dotted line.
        glue_sprites.push_back(add("Phase1_CTK_Shape_StickGlu_%d%d.png"));
    }
    for (int k = 1; k <= tape_count; ++k) {
        tape_points[k - 1] = toWindow(layout.tapeTarget[k - 1]);
        Sprite* s = addSprite(pictureName("Phase1_CTK_ShapeTap%d%d.png", WhichShape, k).c_str(),
                              {layout.tapeTarget[k - 1].x, layout.tapeTarget[k - 1].y}, 0);
        s->setVisible(false);
        tape_sprites.push_back(s);
    }
}

// --- glue lines ----------------------------------------------------------------------------

void Phase1_CreateTheKite::SetStickHint(int shape, int stick) {
    if (stick < 1 || stick > static_cast<int>(stick_sprites.size())) {
        log("Phase1_CreateTheKite: kite shape %d has no stick %d", shape, stick);
        return;
    }
    current_line = stick - 1;
    stick_hint_sprites[current_line]->setVisible(true);
    glue_sprites[current_line]->setVisible(true);
    glue_path.clear();
    glue_path.reserve(kPathCapacity);
    glue_index = 0;
    for (KiteTables::DesignPoint p : KiteTables::stickPath(shape, stick))
        glue_path.push_back(toWindow(p));
    if (!glue_path.empty()) brush->setPosition(glue_path.front());
    reset();
}

void Phase1_CreateTheKite::reset() {
    snapshot_->beginWithClear(0, 0, 0, 1);
    snapshot_->visitNode(background);
    snapshot_->visitNode(cut_kite);
    if (current_line < static_cast<int>(stick_hint_sprites.size()))
        snapshot_->visitNode(stick_hint_sprites[current_line]);
    snapshot_->end();
}

void Phase1_CreateTheKite::drawTexture() {
    snapshot_->begin();
    snapshot_->setColorMask(ColorMask::alphaOnly());
    snapshot_->visitNode(brush);
    snapshot_->setColorMask(ColorMask::all());
    snapshot_->end();
}

// --- the dish and the steps ----------------------------------------------------------------

void Phase1_CreateTheKite::Entry(int tool) {
    Vec2 by{-kDishOffset * POSX(), 0};
    tool_dish->runAction(EaseBackOut::create(MoveBy::create(0.5f, by)));
    dish_tool[tool - 1]->runAction(EaseBackOut::create(MoveBy::create(0.5f, by)));
    dish_tool[tool - 1]->setVisible(true);
}

void Phase1_CreateTheKite::ExitBtn(int tool) {
    Vec2 by{kDishOffset * POSX(), 0};
    tool_dish->runAction(EaseBackIn::create(MoveBy::create(0.5f, by)));
    dish_tool[tool - 1]->runAction(EaseBackIn::create(MoveBy::create(0.5f, by)));
}

void Phase1_CreateTheKite::StartPhase(float) {
    SoundEngine::shared().playEffect("APPLY THE GLUE ON HE LINE .mp3");
    setTouchEnabled(true);
    hint_layer->BlinkHint(dish_tool[0]->getPosition(), 0.6f);
}

// The next tool arrives in the dish; the hint waits where it is about to stop.
void Phase1_CreateTheKite::stepStart(const char* voice, int tool) {
    SoundEngine::shared().playEffect(voice);
    tool_state = kNothingHeld;
    Entry(tool);
    Vec2 arriving = dish_tool[tool - 1]->getPosition() + Vec2{-kDishOffset * POSX(), 0};
    hint_layer->BlinkHint(arriving, 0.3f);
}

void Phase1_CreateTheKite::ToolComplete(float) {
    stepStart("TIME TO PUT THE STICK ON IT .mp3", 2);
}

void Phase1_CreateTheKite::tapCall(float) {
    stepStart("PUT THE CELLOTAP ON THE KITE .mp3", 3);
}

void Phase1_CreateTheKite::TouchOn(float) {
    setTouchEnabled(true);
}

// --- touches -------------------------------------------------------------------------------

bool Phase1_CreateTheKite::touchedAny(Sprite* a, Sprite* b, Vec2 p) {
    return a->getBoundingBox().containsPoint(p) || b->getBoundingBox().containsPoint(p);
}

void Phase1_CreateTheKite::ccTouchesBegan(const TouchSet& touches) {
    touch_point = touchIn(this, touches);
    if (beganOnNextButton(touch_point)) return;
    if (tool_state != kNothingHeld) return;
    if (touchedAny(dish_tool[0], held_tool[0], touch_point))
        pickUpGlue(touch_point);
    else if (touchedAny(dish_tool[1], held_tool[1], touch_point))
        pickUpStick(touch_point);
    else if (touchedAny(dish_tool[2], held_tool[2], touch_point))
        pickUpTape(touch_point);
}

bool Phase1_CreateTheKite::beganOnNextButton(Vec2 p) {
    if (!next_button->getBoundingBox().containsPoint(p) || next_button->getOpacity() != 255)
        return false;
    setting_ph1_create->DisabledPanel();
    SoundEngine::shared().playEffect(GameSound::Tap);
    particles->setVisible(false);
    isFromLevel = 0;
    getOnlyKite();
    SaveKite();
    setTouchEnabled(false);
    openDecorationPhase();
    tool_state = kLeaving;
    return true;
}

void Phase1_CreateTheKite::openDecorationPhase() {
    gate().leave(phase2_decoration::scene(), kFadeToDecoration);
}

void Phase1_CreateTheKite::pickUpGlue(Vec2 p) {
    SoundEngine::shared().playEffect(GameSound::Tap);
    tool_state = kGlueHeld;
    held_tool[0]->setVisible(true);
    held_tool[0]->setPosition(p);
    dish_tool[0]->setVisible(false);
    hint_layer->HideHint();
    // A line already begun goes on from where it was left, without the start marker.
    if (glue_index == 0 && !glue_path.empty()) hint_layer->RoundHint(glue_path.front(), 0);
}

void Phase1_CreateTheKite::pickUpStick(Vec2 p) {
    SoundEngine::shared().playEffect(GameSound::Tap);
    hint_layer->HideHint();
    bool crossStick = sticks_placed == 1 && WhichShape >= 1 && WhichShape <= 3;
    if (crossStick) {
        // The bowed cross stick is held by the top of its bow, above its centre.
        hint_layer->RoundHint(stick_points[1] + Vec2{0, 70 * POSY()}, 0);
        held_tool[1]->setTexture(kCrossStick);
    } else {
        hint_layer->RoundHint(stick_points[sticks_placed], 0);
        held_tool[1]->setTexture(kStraightStick);
    }
    popTool(dish_tool[1]);
    tool_state = kStickHeld;
    held_tool[1]->setVisible(true);
    held_tool[1]->setPosition(p);
}

void Phase1_CreateTheKite::pickUpTape(Vec2 p) {
    SoundEngine::shared().playEffect(GameSound::Tap);
    hint_layer->HideHint();
    hint_layer->RoundHint(tape_points[tapes_placed], 0);
    popTool(dish_tool[2]);
    tool_state = kTapeHeld;
    held_tool[2]->setVisible(true);
    held_tool[2]->setPosition(p);
}

void Phase1_CreateTheKite::popTool(Sprite* tool) {
    tool->setScale(0);
    tool->runAction(EaseBackOut::create(ScaleTo::create(0.3f, POSX(), POSY())));
}

void Phase1_CreateTheKite::ccTouchesMoved(const TouchSet& touches) {
    touch_point = touchIn(this, touches);
    if (tool_state < kGlueHeld || tool_state > kTapeHeld) return;
    showPanelAndNext(false);
    switch (tool_state) {
        case kGlueHeld:
            moveGlue(touch_point);
            break;
        case kStickHeld:
            moveStick(touch_point);
            break;
        default:
            moveTape(touch_point);
            break;
    }
}

void Phase1_CreateTheKite::moveGlue(Vec2 p) {
    held_tool[0]->setPosition(p.x - 60 * POSX(), p.y);
    glue_probe->setPosition(p.x - 130 * POSX(), p.y + 80 * POSY());  // the nozzle
    brush_start = brush->getPosition();

    int length = static_cast<int>(glue_path.size());
    if (glue_index + 1 > length) return;
    // Past the end reads the last point: the line closes once the nozzle stays on it.
    Vec2 next = glue_path[std::min(glue_index + 1, length - 1)];
    Rect box{next.x - 20 * POSX(), next.y - 20 * POSY(), 40 * POSX(), 40 * POSY()};
    if (!box.containsPoint(glue_probe->getPosition())) return;

    playThrottledEffect(kGlueSound);
    hint_layer->HideRoundHint();

    brush_target = next;
    float d = brush_start.distance(brush_target);
    if (d <= 1) return;
    for (int i = 0; i < static_cast<int>(d); ++i) {
        brush->setPosition(brush_start + (brush_target - brush_start) * (i / d));
        brush->setRotation(static_cast<float>(Random::shared().next() % 360));
        drawTexture();
    }
    if (++glue_index == length) glueLineFinished();
}

void Phase1_CreateTheKite::glueLineFinished() {
    showPanelAndNext(true);
    held_tool[0]->setPosition(kParked);
    held_tool[0]->setVisible(false);
    setTouchEnabled(false);
    scheduleOnce(&Phase1_CreateTheKite::TouchOn, 1.1f);
    dish_tool[0]->setVisible(true);
    particles->ResetParticle(false, stick_points[current_line], 0);
    tool_state = kNothingHeld;
    // The finished streak now lies over the snapshot, which the next line redraws.
    glue_sprites[lines_glued]->setLocalZOrder(5);
    ++lines_glued;

    if (lines_glued < stick_count) {
        SetStickHint(WhichShape, lines_glued + 1);
        return;
    }
    snapshot_->beginWithClear(0, 0, 0, 0);
    snapshot_->end();
    held_tool[0]->setPosition(kParked);
    ExitBtn(1);
    scheduleOnce(&Phase1_CreateTheKite::ToolComplete, 0.6f);
}

void Phase1_CreateTheKite::moveStick(Vec2 p) {
    held_tool[1]->setPosition(p);
    stick_probe->setPosition(p);
    if (sticks_placed >= stick_count) return;
    if (stick_probe->getBoundingBox().containsPoint(stick_points[sticks_placed])) stickPlaced();
}

void Phase1_CreateTheKite::stickPlaced() {
    showPanelAndNext(true);
    hint_layer->HideHint();
    hint_layer->HideRoundHint();
    SoundEngine::shared().playEffect(kPutSound);
    stick_sprites[sticks_placed]->setVisible(true);
    stick_sprites[sticks_placed]->setLocalZOrder(5);
    glue_sprites[sticks_placed]->setVisible(false);
    stick_hint_sprites[sticks_placed]->setVisible(false);
    particles->ResetParticle(false, stick_points[sticks_placed], 0);
    ++sticks_placed;
    tool_state = kNothingHeld;
    held_tool[1]->setPosition(kParked);
    held_tool[1]->setVisible(false);
    setTouchEnabled(false);
    scheduleOnce(&Phase1_CreateTheKite::TouchOn, 0.6f);

    if (sticks_placed == stick_count) {
        ExitBtn(2);
        scheduleOnce(&Phase1_CreateTheKite::tapCall, 0.6f);
        scheduleOnce(&Phase1_CreateTheKite::TouchOn, 1.1f);
    } else {
        hint_layer->BlinkHint(dish_tool[1]->getPosition(), 0.3f);
    }
}

void Phase1_CreateTheKite::moveTape(Vec2 p) {
    held_tool[2]->setPosition(p.x, p.y + 100 * POSY());
    if (tapes_placed >= tape_count) return;
    if (held_tool[2]->getBoundingBox().containsPoint(tape_points[tapes_placed])) tapePlaced();
}

void Phase1_CreateTheKite::tapePlaced() {
    showPanelAndNext(true);
    hint_layer->HideHint();
    hint_layer->HideRoundHint();
    tape_sprites[tapes_placed]->setVisible(true);
    tape_sprites[tapes_placed]->setLocalZOrder(5);
    held_tool[2]->setPosition(kParked);
    held_tool[2]->setVisible(false);
    particles->ResetParticle(false, tape_points[tapes_placed], 0);
    ++tapes_placed;
    SoundEngine::shared().playEffect(kPutSound);
    // Touch is off until TouchOn, so this touch's end never comes: the tape is put down here.
    tool_state = kNothingHeld;
    setTouchEnabled(false);
    scheduleOnce(&Phase1_CreateTheKite::TouchOn, 0.6f);

    if (tapes_placed < tape_count) {
        hint_layer->BlinkHint(dish_tool[2]->getPosition(), 0.3f);
        return;
    }
    ExitBtn(3);
    particles->ResetParticle(true, Vec2{}, 0);
    float s = POSXY_MEAN();
    next_button->setOpacity(255);
    next_button->runAction(RepeatForever::create(
        Sequence::create(ScaleTo::create(0.5f, 0.9f * s), ScaleTo::create(0.5f, s))));
}

void Phase1_CreateTheKite::ccTouchesEnded(const TouchSet& touches) {
    touch_point = touchIn(this, touches);
    log("ccp(POSX*%.0f,POSY*%.0f)", touch_point.x, touch_point.y);
    showPanelAndNext(true);
    if (tool_state < kGlueHeld || tool_state > kTapeHeld) return;
    putDown();
}

// The held tool goes back to the dish; whatever was glued, placed or taped stays.
void Phase1_CreateTheKite::putDown() {
    int tool = tool_state - 1;
    hint_layer->HideRoundHint();
    tool_state = kNothingHeld;
    held_tool[tool]->setPosition(kParked);
    held_tool[tool]->setVisible(false);
    if (tool == 1) stick_probe->setPosition(kParked);
    dish_tool[tool]->setVisible(true);
    hint_layer->BlinkHint(dish_tool[tool]->getPosition());
}

void Phase1_CreateTheKite::showPanelAndNext(bool on) {
    setting_ph1_create->setVisible(on);
    next_button->setVisible(on);
}

// --- the saved kite ------------------------------------------------------------------------

void Phase1_CreateTheKite::getOnlyKite() {
    KiteSnapshot::getOnlyKite(this, kCreateTheKiteSnapshot);
}

// The cut kite picture is the mask: the sticks, glue and tape on it stay, the table goes.
void Phase1_CreateTheKite::SaveKite() {
    KiteSnapshot::SaveKite(this, kCreateTheKiteSnapshot, cut_kite);
}
