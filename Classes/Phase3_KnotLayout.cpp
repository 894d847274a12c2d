// The knot scene's nodes: the table, the growing kite layer with the kite, its back paper, hole
// marks and thread stages, and the dish with the pin and the thread; and the saved kite.
#include <cstdio>
#include <string>

#include "GameGlobals.h"
#include "GameSounds.h"
#include "HintAnimation.h"
#include "KiteSnapshot.h"
#include "ParticleSetup.h"
#include "Phase3_Knot.h"
#include "ScreenLayout.h"
#include "ScreenNodes.h"
#include "SettingPanel.h"
#include "actions/Actions.h"
#include "render/Sprite.h"

using namespace gust;
using ScreenNodes::SpriteRow;

namespace {

constexpr float kParked = ToolDish::kParked.x;
constexpr const char* kStockKite = "Default_kite.png";
constexpr const char* kStockSticker = "phase_2_use_1_1.png";
constexpr Vec2 kKiteAt{512, 382};
constexpr int kRoundHintZ = 10;
constexpr int kParticlesZ = 11;
constexpr int kPanelZ = 1000000;

// The table and its scenery; the scenery is scaled by the mean factor (below).
constexpr SpriteRow kTable[] = {
    {"Phase1_MTK_BGIPAD.png", 512, 384}, {"Ph4_Bg_Obj_1.png", 268, 766},
    {"Ph4_Bg_Obj_2.png", 405, 746},      {"Ph4_Bg_Obj_3.png", 48, 590},
    {"Ph4_Bg_Obj_4.png", 106, 380},      {"Ph4_Bg_Obj_5.png", 81, 50},
};

// In the kite layer, over the kite and its back paper; all start transparent.
constexpr SpriteRow kHoleMarks[Phase3_Knot::kHoles] = {
    {"Img_dot.png", 504, 556},
    {"Img_dot.png", 521, 540},
    {"Img_dot.png", 505, 302},
    {"Img_dot.png", 518, 300},
};
constexpr SpriteRow kThreadStages[Phase3_Knot::kThreads] = {
    {"Img_Thread_1.png", 721, 446, 1, 1},      {"Img_Thread_2.png", 720, 446, 1, 1},
    {"Img_Thread_3.png", 716, 422, 1, 1.218f}, {"Img_Thread_4.png", 720, 422, 1, 1.22f},
    {"Img_Thread_5.png", 721, 422, 1, 1.22f},  {"Img_Thread_6.png", 721, 422, 1, 1.22f},
};

// Over the kite layer, in this order.
enum Front {
    kNext,
    kGuideHand,
    kDish,
    kMovingPin,
    kToolTip,
    kHitArea,
    kMovingThread,
    kDragHand,
    kDishHand,
    kFrontCount
};
constexpr SpriteRow kFront[kFrontCount] = {
    {"Phase1_CTK_next.png", 976, 700, 1, 1, 10, GameTag::NextButton},
    {"Common_Indication_Hand.png", 530, 375, 1, 1, 0, 0, false},
    {"Img_dish.png", 8970, 119},
    {"Imt_Movepin.png", kParked, kParked},
    // Both behind the table: only their boxes count.
    {"Img_dot.png", kParked, kParked, 1, 1, -1},
    {"close.png", 830, 130, 1.5f, 1, -1},
    {"Img_Move_thared.png", kParked, kParked},
    {"Common_Indication_Hand.png", 944, 306, 1, 1, 0, 0, false},
    {"Common_Indication_Hand.png", 873, 96, 1, 1, 0, 0, false},
};

std::string shapePaper(int shape, int paper) {
    char name[64];
    std::snprintf(name, sizeof name, "Phase1_CTK_Tap_ShapePaper_%d%d.png", shape, paper);
    return name;
}

}  // namespace

void Phase3_Knot::buildLayout() {
    addOverlays();
    Sprite* table[std::size(kTable)];
    ScreenNodes::addSprites(this, kTable, table);
    for (size_t i = 1; i < std::size(kTable); ++i) table[i]->setScale(POSXY_MEAN());
    addKiteLayer();

    Sprite* front[kFrontCount];
    ScreenNodes::addSprites(this, kFront, front);
    nextButton_ = front[kNext];
    nextButton_->setScale(POSXY_MEAN());
    nextButton_->setOpacity(150);
    // The guide hand shows only while a tap on it moves the kite on.
    guideHand_ = ScreenNodes::markButton(front[kGuideHand]);
    dish_ = front[kDish];
    movingPin_ = front[kMovingPin];
    movingPin_->setAnchorPoint({0.9f, 0.1f});
    toolTip_ = front[kToolTip];
    dishHitArea_ = front[kHitArea];
    movingThread_ = front[kMovingThread];
    movingThread_->setAnchorPoint({0.7f, 0.8f});
    dragHand_ = front[kDragHand];
    dishHand_ = front[kDishHand];
    addDish();
    startIdleMotions();
}

// The settings panel, the ten round hints and the particle layer, kept in the globals.
void Phase3_Knot::addOverlays() {
    setting_knot = SettingPanel::create();
    addChild(setting_knot, kPanelZ);
    for (int i = 1; i <= 10; ++i) {
        hintObjForDot[i] = HintAnimation::create();
        addChild(hintObjForDot[i], kRoundHintZ, GameTag::Hints);
    }
    Ph3_PartObj = ParticleSetup::create();
    addChild(Ph3_PartObj, kParticlesZ, GameTag::Particles);
}

// Empty and full-screen; it grows in from the screen centre.
void Phase3_Knot::addKiteLayer() {
    kiteLayer_ = Layer::create();
    addChild(kiteLayer_, 0);
    Motions::runGrowIn(kiteLayer_, 0.5f, 0.8f, 1.0f, false);
    addKitePicture();
    ScreenNodes::addSprites(kiteLayer_, kHoleMarks, holeMarks_.data());
    ScreenNodes::addSprites(kiteLayer_, kThreadStages, threads_.data());
    for (Sprite* s : holeMarks_) s->setOpacity(0);
    for (Sprite* s : threads_) s->setOpacity(0);
}

// The child's decorated kite, unscaled as it was saved, or the stock kite with its sticker; the
// back paper is the plain paper of the same kite.
void Phase3_Knot::addKitePicture() {
    const std::string picture = KiteSnapshot::kitePicture("Image_Save_Kites.png", kStockKite);
    const bool saved = picture != kStockKite;
    kitePicture_ = Sprite::create(picture);
    kitePicture_->setPosition(designPoint(kKiteAt.x, kKiteAt.y));
    if (!saved) {
        ScreenNodes::setDesignScale(kitePicture_, 1);
        Sprite* sticker = Sprite::create(kStockSticker);
        const Size size = kitePicture_->getContentSize();
        sticker->setPosition(size.width / 2, size.height / 2);
        kitePicture_->addChild(sticker);
    }
    kiteLayer_->addChild(kitePicture_);
    backPaper_ = ScreenNodes::addSprite(
        kiteLayer_, saved ? shapePaper(WhichShape, WhichPaper) : shapePaper(1, 1), kKiteAt.x,
        kKiteAt.y);
    backPaper_->setOpacity(0);
}

// The pin waits in the dish; the thread takes its place when the holes are made.
void Phase3_Knot::addDish() {
    const Size size = dish_->getContentSize();
    dishPin_ = Sprite::create("Img_pin.png");
    dishPin_->setPosition(size.width / 2 - 90, size.height / 2 + 10);
    dish_->addChild(dishPin_);
    dishThread_ = Sprite::create("Img_dori.png");
    dishThread_->setPosition(size.width / 2 - 100, size.height / 2 + 8);
    dishThread_->setVisible(false);
    dish_->addChild(dishThread_);

    toolDish_.init(dish_, designPoint(kDishIn.x, kDishIn.y), designPoint(kDishGone.x, kDishGone.y));
    pinTool_ = toolDish_.addTool({dishPin_, movingPin_});
    ToolDish::Tool thread{dishThread_, movingThread_};
    thread.dishPictureStays = true;
    threadTool_ = toolDish_.addTool(thread);
}

void Phase3_Knot::startIdleMotions() {
    guideHand_->runAction(Sequence::create(DelayTime::create(1.3f), Show::create()));
    Motions::runHopping(guideHand_, 0.8f, 5, 2);
    pulseInDish(dishPin_);
    pulseInDish(dishThread_);
    const Vec2 dragFrom = dragHand_->getPosition();
    Motions::runForever(dragHand_, MoveTo::create(1.0f, designPoint(564, 310)),
                        FadeTo::create(0.2f, 0), MoveTo::create(0, dragFrom),
                        FadeTo::create(0, 255));
    Motions::runHopping(dishHand_, 0.8f, 5, 2);
}

// The tools in the dish breathe while they wait to be picked up (their scale is the dish's).
void Phase3_Knot::pulseInDish(Sprite* tool) {
    Motions::runForever(tool, ScaleTo::create(0.3f, 0.95f), ScaleTo::create(0.3f, 1.0f));
}

// --- the saved kite ------------------------------------------------------------------------

KiteSnapshot::SceneParts Phase3_Knot::snapshotParts() {
    KiteSnapshot::SceneParts parts;
    parts.hiddenWhileSnapping.push_back(threads_[kThreads - 1]);
    for (Sprite* mark : holeMarks_) parts.hiddenWhileSnapping.push_back(mark);
    parts.afterSaving = [this](Sprite* clipped) {
        backPaper_->setLocalZOrder(clipped->getLocalZOrder());
        // The finished thread over the clipped kite, on screen only.
        savedThread_ = Sprite::create("Img_Thread_6.png");
        savedThread_->setScale(POSX(), 1.1f * POSY());
        savedThread_->setPosition(designPoint(721, 422));
        addChild(savedThread_, 10000);
    };
    return parts;
}

void Phase3_Knot::getOnlyKite() {
    KiteSnapshot::getOnlyKite(this, kKnotSnapshot, snapshotParts());
}

void Phase3_Knot::SaveKite() {
    KiteSnapshot::SaveKite(this, kKnotSnapshot, kitePicture_, snapshotParts());
}
