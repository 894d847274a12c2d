// The stick scene played by touches: glue lines, sticks, tapes for every shape, and the saved
// kite pictures.
#include <algorithm>
#include <string>

#include "GameFixture.h"
#include "GameScreen.h"
#include "HintAnimation.h"
#include "KiteTables.h"
#include "Phase1_CreateTheKite.h"
#include "SettingPanel.h"
#include "render/RenderTarget.h"
#include "render/Sprite.h"

using gust::Vec2;

namespace {

// The held glue's nozzle is this far from the finger.
constexpr Vec2 kNozzle{-130, 80};

class StickScene : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        if (!hasAssets()) GTEST_SKIP() << "the generated asset pack is needed for the hit boxes";
    }

    Phase1_CreateTheKite* open(int shape, int paper = 1) {
        WhichShape = shape;
        WhichPaper = paper;
        gust::Director::getInstance()->replaceScene(Phase1_CreateTheKite::scene());
        frames(1);
        scene_ = runningLayerAs<Phase1_CreateTheKite>();
        advance(1.1);  // the glue has arrived and touch is on
        clearRecords();
        return scene_;
    }

    Vec2 toolAt(int tool) const { return scene_->dishTool(tool)->getPosition(); }
    static Vec2 fingerFor(Vec2 nozzle) { return nozzle - kNozzle; }

    // Picks up the glue and follows the open line's points from `from` to `to` (indices),
    // one move a frame, with the nozzle on each; `lift` ends the touch.
    void glueAlong(int from, int to, bool lift = true) {
        touchDown(toolAt(1));
        frames(1);
        glueOn(from, to, lift);
    }
    // The same with the glue already in hand.
    void glueOn(int from, int to, bool lift = true) {
        const auto& path = scene_->gluePath();
        for (int i = from; i <= to; ++i) {
            touchMove(fingerFor(path[std::min<int>(i, int(path.size()) - 1)]));
            frames(1);
        }
        if (lift) {
            touchUp(fingerFor(path.back()));
            frames(1);
        }
    }
    // A whole line: every point, then once more on the last one.
    void glueLine() {
        int n = int(scene_->gluePath().size());
        glueAlong(1, n);
        advance(1.2);  // touch comes back on
    }
    void placeStick() {
        int k = scene_->sticksPlaced();
        Vec2 from = toolAt(2);
        touchDown(from);
        frames(1);
        drag(from, scene_->stickTarget(k));
        advance(1.2);
    }
    void placeTape() {
        int k = scene_->tapesPlaced();
        Vec2 from = toolAt(3);
        touchDown(from);
        frames(1);
        drag(from, scene_->tapeTarget(k) - Vec2{0, 100});
        advance(1.2);
    }
    void drag(Vec2 from, Vec2 to) {
        for (int i = 1; i <= 20; ++i) {
            touchMove(Vec2::lerp(from, to, i / 20.f));
            frames(1);
        }
        touchUp(to);
        frames(1);
    }
    // Every glue line, stick and tape, with the tool steps' arrival in between.
    void playToTheEnd() {
        while (scene_->linesGlued() < scene_->stickCount()) glueLine();
        advance(1.2);  // the sticks arrive
        while (scene_->sticksPlaced() < scene_->stickCount()) placeStick();
        advance(1.2);  // the tape arrives
        while (scene_->tapesPlaced() < scene_->tapeCount()) placeTape();
    }
    int soundsPlayed(const std::string& file) const {
        int n = 0;
        for (const auto& e : events("sound"))
            n += e.value("op", "") == "play" && e.value("file", "") == file;
        return n;
    }
    bool roundMarkerShownAt(Vec2 p) const {
        gust::Sprite* marker = scene_->hintLayer()->getRoundMarker();
        return marker->getPosition().distance(p) < 0.5f && marker->getPosition().x < 2000;
    }
    void tapNext() { tap(scene_->nextButton()->getPosition()); }

    Phase1_CreateTheKite* scene_ = nullptr;
};

class EveryShape : public StickScene, public ::testing::WithParamInterface<int> {};

TEST_P(EveryShape, GlueSticksAndTapeInTurnThenTheNextButtonPulses) {
    const int shape = GetParam();
    open(shape, 6 - shape);
    const auto& layout = KiteTables::stickLayout(shape);
    ASSERT_EQ(scene_->stickCount(), layout.stickCount);
    ASSERT_EQ(scene_->tapeCount(), layout.tapeCount);

    for (int line = 0; line < layout.stickCount; ++line) {
        EXPECT_EQ(scene_->currentLine(), line);
        EXPECT_EQ(scene_->gluePath().size(), KiteTables::stickPath(shape, line + 1).size());
        EXPECT_TRUE(scene_->stickHintSprite(line)->isVisible());
        glueLine();
        EXPECT_EQ(scene_->linesGlued(), line + 1);
        EXPECT_EQ(scene_->glueSprite(line)->getLocalZOrder(), 5) << "the streak stays on top";
        EXPECT_EQ(scene_->toolState(), Phase1_CreateTheKite::kNothingHeld);
    }
    EXPECT_GE(soundsPlayed("cream.mp3"), 1);
    // With every line glued the snapshot is see-through and the sticks come.
    EXPECT_EQ(scene_->snapshot()->newImage().pixel(512, 384).a, 0);
    advance(1.2);
    EXPECT_EQ(soundsPlayed("TIME TO PUT THE STICK ON IT .mp3"), 1);

    for (int k = 0; k < layout.stickCount; ++k) {
        placeStick();
        EXPECT_EQ(scene_->sticksPlaced(), k + 1);
        EXPECT_TRUE(scene_->stickSprite(k)->isVisible());
        EXPECT_FALSE(scene_->glueSprite(k)->isVisible());
        EXPECT_FALSE(scene_->stickHintSprite(k)->isVisible());
    }
    advance(1.2);
    EXPECT_EQ(soundsPlayed("PUT THE CELLOTAP ON THE KITE .mp3"), 1);

    for (int k = 0; k < layout.tapeCount; ++k) {
        EXPECT_EQ(scene_->nextButton()->getOpacity(), 150);
        EXPECT_EQ(buttonUnder(scene_->nextButton()->getPosition()), nullptr) << "dimmed";
        placeTape();
        EXPECT_EQ(scene_->tapesPlaced(), k + 1);
        EXPECT_TRUE(scene_->tapeSprite(k)->isVisible());
    }
    EXPECT_EQ(soundsPlayed("STICK PUT.mp3"), layout.stickCount + layout.tapeCount);
    EXPECT_EQ(soundsPlayed("particle 2.mp3"), 1) << "the phase-complete burst";
    EXPECT_EQ(scene_->nextButton()->getOpacity(), 255);
    EXPECT_EQ(buttonUnder(scene_->nextButton()->getPosition()), scene_->nextButton());
    EXPECT_GT(scene_->nextButton()->getNumberOfRunningActions(), 0u) << "pulsing";
}

INSTANTIATE_TEST_SUITE_P(Shapes, EveryShape, ::testing::Range(1, 6));

TEST_F(StickScene, TouchesWaitForTheGlueToArrive) {
    WhichShape = 1;
    gust::Director::getInstance()->replaceScene(Phase1_CreateTheKite::scene());
    frames(1);
    scene_ = runningLayerAs<Phase1_CreateTheKite>();
    EXPECT_FALSE(scene_->isTouchEnabled());
    advance(1.0);
    EXPECT_TRUE(scene_->isTouchEnabled());
    EXPECT_EQ(soundsPlayed("APPLY THE GLUE ON HE LINE .mp3"), 1);
    EXPECT_NEAR(toolAt(1).x, 768, 0.5f);
}

TEST_F(StickScene, LiftingMidLineKeepsTheGlueAndResumesWithoutTheStartHint) {
    open(2);
    const auto& path = scene_->gluePath();
    touchDown(toolAt(1));
    frames(1);
    EXPECT_TRUE(roundMarkerShownAt(path[0])) << "a new line shows where to start";
    touchUp(toolAt(1));
    frames(1);

    glueAlong(1, 30);
    EXPECT_EQ(scene_->glueIndex(), 30);
    EXPECT_EQ(scene_->toolState(), Phase1_CreateTheKite::kNothingHeld);
    // The stamped part stays open in the snapshot, the rest is still covered.
    auto snap = scene_->snapshot()->newImage();
    EXPECT_LT(snap.pixel(int(path[15].x), 767 - int(path[15].y)).a, 128);
    EXPECT_EQ(snap.pixel(int(path[50].x), 767 - int(path[50].y)).a, 255);

    touchDown(toolAt(1));
    frames(1);
    EXPECT_FALSE(roundMarkerShownAt(path[0])) << "no start hint for a line begun";
    // Jumping ahead does nothing: only the next point counts.
    touchMove(fingerFor(path[40]));
    frames(1);
    EXPECT_EQ(scene_->glueIndex(), 30);
    touchUp(fingerFor(path[40]));
    frames(1);

    glueAlong(31, int(path.size()));
    EXPECT_EQ(scene_->linesGlued(), 1);
}

TEST_F(StickScene, TheLineClosesOnlyWhileTheNozzleStaysOnTheLastPoint) {
    open(4);
    const int n = int(scene_->gluePath().size());
    Vec2 last = scene_->gluePath().back();
    glueAlong(1, n - 1, false);
    EXPECT_EQ(scene_->glueIndex(), n - 1) << "the last point is reached";
    touchMove(fingerFor(last + Vec2{0, 60}));  // and left at once
    frames(1);
    touchUp(fingerFor(last + Vec2{0, 60}));
    frames(1);
    EXPECT_EQ(scene_->linesGlued(), 0) << "one step short";

    touchDown(toolAt(1));
    frames(1);
    touchMove(fingerFor(last));
    frames(1);
    EXPECT_EQ(scene_->linesGlued(), 1);
    EXPECT_EQ(scene_->currentLine(), 1) << "the next line is open";
    EXPECT_EQ(scene_->glueIndex(), 0);
    EXPECT_FALSE(scene_->isTouchEnabled());
    advance(1.2);
    EXPECT_TRUE(scene_->isTouchEnabled());
}

struct CrossStickCase {
    int shape;
    bool crossStick;
};

class SecondStick : public StickScene, public ::testing::WithParamInterface<CrossStickCase> {};

TEST_P(SecondStick, TwoStickKitesHoldTheBowedStickAboveItsTarget) {
    const CrossStickCase c = GetParam();
    open(c.shape);
    while (scene_->linesGlued() < scene_->stickCount()) glueLine();
    advance(1.2);
    placeStick();

    touchDown(toolAt(2));
    frames(1);
    const char* picture = c.crossStick ? "Phase1_CTK_STickmove2.png" : "Phase1_CTK_STickmove1.png";
    EXPECT_EQ(scene_->heldTool(2)->getTexture(), gust::TextureCache::shared().addImage(picture));
    Vec2 hint = scene_->stickTarget(1) + (c.crossStick ? Vec2{0, 70} : Vec2{});
    EXPECT_TRUE(roundMarkerShownAt(hint));
    touchUp(toolAt(2));
    frames(1);
    EXPECT_EQ(scene_->toolState(), Phase1_CreateTheKite::kNothingHeld);
}

INSTANTIATE_TEST_SUITE_P(Shapes, SecondStick,
                         ::testing::Values(CrossStickCase{1, true}, CrossStickCase{2, true},
                                           CrossStickCase{3, true}, CrossStickCase{4, false},
                                           CrossStickCase{5, false}));

TEST_F(StickScene, OnlyTheCurrentStepsToolCanBePickedUp) {
    open(1);
    touchDown({763, 107});  // where the sticks will be: now the glue
    frames(1);
    EXPECT_EQ(scene_->toolState(), Phase1_CreateTheKite::kGlueHeld);
    touchUp({763, 107});
    frames(1);
    // Moves with nothing held do nothing.
    touchMove(fingerFor(scene_->gluePath()[1]));
    frames(1);
    EXPECT_EQ(scene_->glueIndex(), 0);
}

TEST_F(StickScene, TheNextButtonDoesNothingBeforeTheLastTape) {
    open(1);
    tapNext();
    while (scene_->linesGlued() < scene_->stickCount()) glueLine();
    advance(1.2);
    while (scene_->sticksPlaced() < scene_->stickCount()) placeStick();
    advance(1.2);
    for (int k = 0; k + 1 < scene_->tapeCount(); ++k) placeTape();
    tapNext();
    EXPECT_NE(scene_->toolState(), Phase1_CreateTheKite::kLeaving);
    EXPECT_FALSE(fileWritten("Image_Save_Kites.png"));
    EXPECT_FALSE(fileWritten("Image_OnlyKiteSave.png"));
    EXPECT_EQ(isFromLevel, 0);
}

TEST_F(StickScene, TheBackKeyLeavesAfterTwoSeconds) {
    gust::Scene* levelMap = nullptr;
    Routes::standIn(Route::LevelMap) = [&] { return levelMap = gust::Scene::create(); };
    open(1);
    EXPECT_FALSE(scene_->isKeypadEnabled());
    advance(1.0);
    pressBack();
    frames(1);
    EXPECT_EQ(soundsPlayed("TIME TO PUT THE STICK ON IT .mp3"), 0);
    ASSERT_NE(levelMap, nullptr);
    EXPECT_EQ(recordingAudio().calls().back().value("op", ""), "stopAll");
    Routes::standIn(Route::LevelMap) = nullptr;
}

TEST_F(StickScene, AnUnknownShapeGivesAnEmptyTableNotACrash) {
    WhichShape = 9;
    gust::Director::getInstance()->replaceScene(Phase1_CreateTheKite::scene());
    frames(1);
    scene_ = runningLayerAs<Phase1_CreateTheKite>();
    EXPECT_EQ(scene_->stickCount(), 0);
    EXPECT_TRUE(logged("no sticks for kite shape 9"));
    advance(1.1);
    for (int tool = 1; tool <= 3; ++tool) {
        touchDown({763, 107});
        frames(1);
        touchMove({512, 384});
        frames(1);
        touchUp({512, 384});
        frames(1);
    }
    EXPECT_EQ(scene_->linesGlued(), 0);
}

// --- the saved pictures --------------------------------------------------------------------

class SavedKite : public StickScene {
protected:
    void finishAndSave(int shape, int paper) {
        isFromLevel = 1;
        open(shape, paper);
        playToTheEnd();
        advance(1.0);
        tapNext();
    }
};

TEST_F(SavedKite, TheNextButtonSavesTheSceneAndTheKiteClippedToItsOutline) {
    finishAndSave(3, 2);
    EXPECT_EQ(scene_->toolState(), Phase1_CreateTheKite::kLeaving);
    EXPECT_EQ(isFromLevel, 0);
    EXPECT_FALSE(scene_->isTouchEnabled());
    for (const char* name : {"Image_OnlyKiteSave.png", "Image_Save_Kites.png"}) {
        bool seen = false;
        for (const auto& e : events("file"))
            seen |=
                e.value("name", "") == name && e.value("op", "") == "write" && e.value("ok", false);
        EXPECT_TRUE(seen) << name;
    }

    std::string error;
    auto whole = gust::Image::loadPng(writablePath() + "Image_OnlyKiteSave.png", &error);
    ASSERT_TRUE(whole) << error;
    EXPECT_EQ(whole->width(), 1024);
    EXPECT_EQ(whole->height(), 768);
    EXPECT_EQ(whole->pixel(5, 5).a, 255) << "the whole scene is opaque";

    auto kite = gust::Image::loadPng(writablePath() + "Image_Save_Kites.png", &error);
    ASSERT_TRUE(kite) << error;
    ASSERT_EQ(kite->width(), 1024);
    ASSERT_EQ(kite->height(), 768);
    auto mask = gust::Image::loadPng(assetDir() + "/Phase1_CTK_Tap_ShapePaper_32.png", &error);
    ASSERT_TRUE(mask) << error;
    ASSERT_EQ(mask->width(), 1024);

    // The clip multiplies the scene by the cut kite's alpha: transparent wherever the cut kite
    // is, and its soft outline kept as it is, never thresholded.
    int outside = 0, soft = 0, inside = 0;
    for (int y = 0; y < 768; y += 2)
        for (int x = 0; x < 1024; x += 2) {
            int m = mask->pixel(x, y).a, k = kite->pixel(x, y).a, w = whole->pixel(x, y).a;
            ASSERT_NEAR(k, m * w / 255.0, 2) << "at " << x << "," << y;
            if (m == 255) {
                ASSERT_EQ(k, 255) << "opaque inside the outline, at " << x << "," << y;
            }
            outside += m == 0;
            inside += m == 255;
            soft += k > 0 && k < 255 && m < 255;
        }
    EXPECT_GT(outside, 10000);
    EXPECT_GT(inside, 10000);
    EXPECT_GT(soft, 50) << "the outline is soft";

    // The tape lies on the kite in the picture.
    Vec2 tape = scene_->tapeTarget(0);
    auto onTape = kite->pixel(int(tape.x), 767 - int(tape.y));
    auto plain = mask->pixel(int(tape.x), 767 - int(tape.y));
    EXPECT_NE(std::tie(onTape.r, onTape.g, onTape.b), std::tie(plain.r, plain.g, plain.b));
}

}  // namespace

class StickTwoFingers : public StickScene,
                        public ::testing::WithParamInterface<GameFixture::TwoFingerCase> {};

TEST_P(StickTwoFingers, TheToolStaysWithTheFingerThatTookIt) {
    open(1);
    glueAlong(1, 5, false);
    const int index = scene_->glueIndex();
    const Vec2 held = scene_->heldTool(1)->getPosition();
    secondFinger(GetParam().what, {700, 150}, toolAt(1));
    EXPECT_EQ(scene_->toolState(), 1) << "the glue is still in hand";
    EXPECT_EQ(scene_->heldTool(1)->getPosition(), held) << "and where the first finger holds it";
    EXPECT_EQ(scene_->glueIndex(), index);
    EXPECT_FALSE(setting_ph1_create->isVisible()) << "the panel stays away while it is held";
    glueOn(6, int(scene_->gluePath().size()));
    EXPECT_EQ(scene_->linesGlued(), 1) << "the first finger finishes the line";
}

INSTANTIATE_TEST_SUITE_P(Sticks, StickTwoFingers, ::testing::ValuesIn(GameFixture::kTwoFingerCases),
                         [](const auto& test) { return std::string(test.param.name); });
