// The knot scene played by touches: the turn, the holes, the thread, the knot, the next button
// and the saved kite.
#include <cstdlib>
#include <fstream>
#include <string>

#include "GameFixture.h"
#include "GameScreen.h"
#include "HintAnimation.h"
#include "ParticleSetup.h"
#include "PictureHelpers.h"
#include "Phase3_Knot.h"
#include "Phase5_FlyTheKite.h"
#include "SettingPanel.h"
#include "render/MenuItemImage.h"
#include "render/Sprite.h"

using gust::Vec2;
using Step = Phase3_Knot::Step;

namespace {

// Centre of the dish's hit area. A touch that begins here takes whichever tool the dish holds at
// that step: the pin for the holes, later the thread.
constexpr Vec2 kDishTap{830, 130};
// Index k - 1 holds the place of holeMark(k). The first two marks are the upper pair, the last two
// the lower pair.
constexpr Vec2 kMarks[4] = {{504, 556}, {521, 540}, {505, 302}, {518, 300}};
// Tips of the tools, from the finger.
constexpr Vec2 kPinTip{-111, 102};
// Used like kPinTip: the finger goes to the wanted point minus this offset. To bring the thread to
// kThreadHole (519, 548) the finger stands at (520, 393), well below the hole.
constexpr Vec2 kThreadTip{-1, 155};
// Where each lower mark is pierced without touching the other (they overlap).
constexpr Vec2 kMark3Alone{490, 302};
// Marks 3 and 4 are 13 points apart, so each is approached from its outer side: 15 points left of
// mark 3, 12 points right of mark 4.
constexpr Vec2 kMark4Alone{530, 300};
constexpr Vec2 kThreadHole{519, 548};
// Lies inside the area where the pull counts, whose edges the KnotWindow cases pin down: x from
// 827 to 872, y from 299 to 396.
constexpr Vec2 kKnotPull{850, 350};

// Fixture that drives the real scene through touches and the clock. A test calls open() first, may
// skip ahead with playTo(), and then checks nodes, recorded sounds and written files.
class KnotScene : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        if (!hasAssets()) GTEST_SKIP() << "the generated asset pack is needed for the hit boxes";
    }

    // Opened as the level map opens it, unless the test set isFromLevel itself.
    Phase3_Knot* open(int fromLevel = 1) {
        // Must be set before scene() builds the layer, because the choice between the saved and
        // the stock kite depends on it.
        isFromLevel = fromLevel;
        gust::Director::getInstance()->replaceScene(Phase3_Knot::scene());
        // One frame lets the director swap the scene in, so that the running layer is the new one.
        // Touch is still off after it and comes on with the next frame.
        frames(1);
        scene_ = runningLayerAs<Phase3_Knot>();
        return scene_;
    }

    // Counts the plays among the recorded sound events; each match adds 1. Tests that want the
    // sounds of one action call clearRecords() just before it.
    int played(const std::string& file) const {
        int n = 0;
        for (const auto& e : events("sound"))
            n += e.value("op", "") == "play" && e.value("file", "") == file;
        return n;
    }
    static bool near(Vec2 a, Vec2 b) { return a.distance(b) < 0.5f; }
    // At `p`, give or take the hop of a hand.
    static bool placedAt(gust::Node* n, Vec2 p) {
        // A hopping hand moves upwards only, so the range is lopsided: for p.y = 375 any height
        // between 374.5 and 380.5 passes, while x must stay within half a point.
        Vec2 at = n->getPosition();
        return std::abs(at.x - p.x) < 0.5f && at.y > p.y - 0.5f && at.y < p.y + 5.5f;
    }
    // Visibility and opacity are both needed: the thread pictures, for one, stay visible at
    // opacity 0 until their turn comes.
    static bool shownAt(gust::Sprite* s, Vec2 p) {
        return s->isVisible() && s->getOpacity() > 0 && placedAt(s, p);
    }
    // k counts from 1 to 10 as in the global array, which the scene fills; call open() first.
    gust::Sprite* roundMarker(int k) const { return hintObjForDot[k]->getRoundMarker(); }
    // A hint that is off is told by its place, not by its visible flag: its marker is parked far
    // to the right of the 1024 point wide window.
    bool roundHintShown(int k) const { return roundMarker(k)->getPosition().x < 2000; }

    // A tool picked up from the dish and its tip brought over each point in turn, one point a
    // frame (`hold` frames on each); `lift` ends the touch.
    void toolOver(std::initializer_list<Vec2> tips, Vec2 tipOffset, bool lift = true,
                  int hold = 1) {
        // The touch has to begin on the dish; a stroke begun elsewhere carries no tool.
        touchDown(kDishTap);
        frames(1);
        Vec2 finger = kDishTap;
        for (Vec2 tip : tips) {
            // The tip is what pierces, so the offset is taken off: for mark 1 at (504, 556) the
            // pin's finger goes to (615, 454).
            finger = tip - tipOffset;
            touchMove(finger);
            frames(hold);
        }
        // With lift false the finger stays down at its last place, and the test has to end the
        // touch itself.
        if (lift) {
            touchUp(finger);
            frames(1);
        }
    }
    // Reads the place at the moment of the tap, since the hand stands somewhere else in each step
    // and hops while it waits.
    void tapGuideHand() { tap(scene_->guideHand()->getPosition()); }

    // Plays on from where the scene is until it stands at `target`.
    void playTo(Step target) {
        // Every pass must move the scene on by a step, or the loop would not end. It goes forwards
        // only: a target already behind the scene plays on to Ready and returns there, so ask for
        // steps in play order.
        while (scene_->step() != target) {
            switch (scene_->step()) {
                case Step::TurnOver:
                    // A tap before the hand shows is ignored, which would leave the step
                    // unchanged.
                    advanceUntil([&] { return scene_->guideHand()->isVisible(); });
                    tapGuideHand();
                    advance(1.7);  // the dish is in
                    break;
                case Step::Holes:
                    // All four marks in one stroke, a frame on each. The lower two use the points
                    // that do not touch their neighbour.
                    toolOver({kMarks[0], kMarks[1], kMark3Alone, kMark4Alone}, kPinTip);
                    advance(2.5);  // the dish is back with the thread
                    break;
                case Step::Thread:
                    toolOver({kThreadHole}, kThreadTip);
                    advance(0.3);
                    break;
                case Step::PullKnot:
                    // Starts where the drag hand starts and jumps straight into the pull area; one
                    // move there is enough to tie the ends.
                    touchDown({944, 306});
                    touchMove(kKnotPull);
                    frames(1);
                    touchUp(kKnotPull);
                    advance(0.4);
                    break;
                case Step::Ready:
                    return;
                // PullThrough and the three knot steps all wait for a tap on the guide hand. The
                // pause afterwards covers the time until the hand shows at its next place.
                default:
                    tapGuideHand();
                    advance(0.4);
                    break;
            }
        }
    }

    // Set by open() and null before it. The layer belongs to the running scene, so the pointer
    // must not be used once another scene has taken over.
    Phase3_Knot* scene_ = nullptr;
};

// --- building ------------------------------------------------------------------------------

TEST_F(KnotScene, BuildsEveryNodeInItsPlace) {
    open();
    EXPECT_EQ(Running_Level, 3);
    EXPECT_FALSE(scene_->isTouchEnabled()) << "touches come on at the first tick";
    frames(1);
    EXPECT_TRUE(scene_->isTouchEnabled());

    // Two values switch a check off: a place with x = 0 is not compared, and a tag below 0 is not
    // compared.
    struct Row {
        gust::Node* node;
        Vec2 at;
        int z, tag;
        bool visible;
        uint8_t opacity;
    };
    // The state two frames after opening. The tools wait at (10000, 10000) and the dish far to the
    // right, so they count as visible though nothing of them is in the window.
    const Row rows[] = {
        {scene_->nextButton(), {976, 700}, 10, 123, true, 150},
        {scene_->guideHand(), {530, 375}, 0, -1, false, 255},
        {scene_->dish(), {8970, 119}, 0, -1, true, 255},
        {scene_->movingPin(), {10000, 10000}, 0, -1, true, 255},
        {scene_->toolTip(), {10000, 10000}, -1, -1, true, 255},
        {scene_->dishHitArea(), {830, 130}, -1, -1, true, 255},
        {scene_->movingThread(), {10000, 10000}, 0, -1, true, 255},
        {scene_->dragHand(), {0, 0}, 0, -1, false, 255},  // already sliding, below
        {scene_->dishHand(), {873, 96}, 0, -1, false, 255},
        {scene_->backPaper(), {512, 382}, 0, -1, true, 0},
        {scene_->holeMark(1), kMarks[0], 0, -1, true, 0},
        {scene_->holeMark(4), kMarks[3], 0, -1, true, 0},
        {scene_->threadPicture(1), {721, 446}, 0, -1, true, 0},
        {scene_->threadPicture(3), {716, 422}, 0, -1, true, 0},
        {scene_->threadPicture(6), {721, 422}, 0, -1, true, 0},
        {setting_knot, {0, 0}, 1000000, -1, true, 255},
        {Ph3_PartObj, {0, 0}, 11, 124, true, 255},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(gust::Director::classNameOf(r.node) + " at " + std::to_string(r.at.x));
        EXPECT_TRUE(r.at.x == 0 || placedAt(r.node, r.at));
        EXPECT_EQ(r.node->getLocalZOrder(), r.z);
        EXPECT_TRUE(r.tag < 0 || r.node->getTag() == r.tag);
        EXPECT_EQ(r.node->isVisible(), r.visible);
        EXPECT_EQ(r.node->getOpacity(), r.opacity);
    }
    // The hand has covered one frame of its slide at 60 frames a second: 380 / 60 is about 6.3
    // points to the left and 4 / 60 is about 0.07 up, giving roughly (937.7, 306.1).
    EXPECT_TRUE(near(scene_->dragHand()->getPosition(), {944 - 380 / 60.f, 306 + 4 / 60.f}));
    EXPECT_FLOAT_EQ(scene_->threadPicture(3)->getScaleY(), 1.218f);
    EXPECT_FLOAT_EQ(scene_->threadPicture(5)->getScaleY(), 1.22f);
    // An anchor 0.9 across and 0.1 up puts most of the pin picture up and to the left of its
    // position, the same side of the finger as kPinTip.
    EXPECT_TRUE(near(scene_->movingPin()->getAnchorPoint(), {0.9f, 0.1f}));
    EXPECT_TRUE(near(scene_->movingThread()->getAnchorPoint(), {0.7f, 0.8f}));
    EXPECT_FLOAT_EQ(scene_->dishHitArea()->getScaleX(), 1.5f);
    // The array is used from index 1; the scene owns ten hints as its direct children.
    for (int k = 1; k <= 10; ++k) {
        ASSERT_NE(hintObjForDot[k], nullptr);
        EXPECT_EQ(hintObjForDot[k]->getParent(), scene_);
        EXPECT_EQ(hintObjForDot[k]->getLocalZOrder(), 10);
        EXPECT_EQ(hintObjForDot[k]->getTag(), 125);
    }
    EXPECT_TRUE(scene_->dishPin()->isVisible());
    EXPECT_FALSE(scene_->dishThread()->isVisible());
    EXPECT_GT(scene_->dishPin()->getNumberOfRunningActions(), 0u) << "pulsing";

    // The kite layer grows in by 1.3 s; the guide hand shows then.
    EXPECT_FLOAT_EQ(scene_->kiteLayer()->getScaleX(), 0);
    // About 1.03 s have passed here with the two opening frames, and about 1.38 s after the next
    // wait, so the two checks lie on either side of 1.3 s.
    advance(1.0);
    EXPECT_FALSE(scene_->guideHand()->isVisible());
    advance(0.35);
    EXPECT_FLOAT_EQ(scene_->kiteLayer()->getScaleX(), 1);
    EXPECT_TRUE(scene_->guideHand()->isVisible());
    EXPECT_EQ(played("LETS FINISH ALL THE WORK OF THE KITE BEFORE FLYING IT .mp3"), 1);
    EXPECT_FALSE(scene_->isKeypadEnabled());
    // Brings the clock to about 2.08 s, just past the 2 s for which the back key is off.
    advance(0.7);
    EXPECT_TRUE(scene_->isKeypadEnabled());
}

// --- which kite ----------------------------------------------------------------------------

struct KiteCase {
    // Becomes the end of the test's name, so it may hold letters and digits but no spaces.
    const char* name;
    // Passed to open(): 0 for a game played through, 1 for a start from the level map.
    int fromLevel;
    // What lies at the saved kite's path before the scene opens: no file, a real picture, or a
    // file with the right name that cannot be decoded.
    enum { None, Picture, Garbage } file;
    // The expected outcome: true for the saved kite, false for the stock kite with its sticker.
    bool savedKite;
};

// Adds a saved kite with a simple known outline, so that a test can tell from a few pixels which
// kite was used.
class SavedKiteFile : public KnotScene {
protected:
    // A blue square kite from an earlier play.
    void writeSavedKite() {
        // Fills columns 300 to 699 and rows 200 to 559. The pixels around them are left as
        // created, and the clipping test relies on their being transparent.
        gust::Image image(1024, 768);
        for (int y = 200; y < 560; ++y)
            for (int x = 300; x < 700; ++x) image.setPixel(x, y, {40, 90, 220, 255});
        // A failed ASSERT leaves this helper only; the calling test carries on.
        ASSERT_TRUE(image.savePng(writablePath() + "Image_Save_Kites.png"));
    }
};

class WhichKite : public SavedKiteFile, public ::testing::WithParamInterface<KiteCase> {};

TEST_P(WhichKite, TheSavedKiteOnlyWhenPlayedThrough) {
    const KiteCase c = GetParam();
    // The file has to be in place before open(), because the scene picks its kite while it is
    // being built.
    if (c.file == KiteCase::Picture) writeSavedKite();
    if (c.file == KiteCase::Garbage) {
        // The unnamed stream closes at the end of the statement, so the text is on disk before the
        // scene looks for it.
        std::ofstream(writablePath() + "Image_Save_Kites.png") << "not a picture";
    }
    // Values other than 1 make the two outcomes differ: the saved kite gets the back paper ending
    // in 32, shape then paper, while the stock kite gets 11 whatever was chosen.
    WhichShape = 3;
    WhichPaper = 2;
    open(c.fromLevel);
    // The cache hands back the same texture for a picture already loaded, so comparing pointers is
    // enough to compare pictures.
    auto& cache = gust::TextureCache::shared();
    const std::string saved = writablePath() + "Image_Save_Kites.png";
    gust::Sprite* kite = scene_->kitePicture();
    EXPECT_TRUE(near(kite->getPosition(), {512, 382}));
    if (c.savedKite) {
        EXPECT_EQ(kite->getTexture(), cache.addImage(saved));
        EXPECT_TRUE(kite->getChildren().empty()) << "the saved kite has its own sticker";
        EXPECT_EQ(scene_->backPaper()->getTexture(),
                  cache.addImage("Phase1_CTK_Tap_ShapePaper_32.png"));
    } else {
        EXPECT_EQ(kite->getTexture(), cache.addImage("Default_kite.png"));
        // Stops the test unless there is exactly one child; front() on an empty list would be
        // undefined.
        ASSERT_EQ(kite->getChildren().size(), 1u);
        auto* sticker = static_cast<gust::Sprite*>(kite->getChildren().front());
        EXPECT_EQ(sticker->getTexture(), cache.addImage("phase_2_use_1_1.png"));
        EXPECT_TRUE(near(sticker->getPosition(), {512, 384}));
        EXPECT_EQ(scene_->backPaper()->getTexture(),
                  cache.addImage("Phase1_CTK_Tap_ShapePaper_11.png"));
    }
}

// The saved kite needs both conditions. The second case has the picture but the wrong way in; the
// last two have the right way in but no usable picture.
INSTANTIATE_TEST_SUITE_P(Cases, WhichKite,
                         ::testing::Values(KiteCase{"playedThrough", 0, KiteCase::Picture, true},
                                           KiteCase{"fromTheLevelMap", 1, KiteCase::Picture, false},
                                           KiteCase{"noSavedKite", 0, KiteCase::None, false},
                                           KiteCase{"notAPicture", 0, KiteCase::Garbage, false}),
                         [](const auto& test) { return std::string(test.param.name); });

// The decorated kite from an earlier play is the one that is knotted and saved: the saved
// picture is cut to its outline, not to the stock kite's.
TEST_F(SavedKiteFile, APlayedThroughKiteIsKnottedAndSaved) {
    writeSavedKite();
    open(0);
    playTo(Step::Ready);
    // The file is read straight after the tap with no time advanced, so the scene must have
    // written it while handling the touch.
    tap(scene_->nextButton()->getPosition());
    auto kite = gust::Image::loadPng(writablePath() + "Image_Save_Kites1.png");
    ASSERT_TRUE(kite);
    // x = 500 lies within the square's columns and 720 is 21 past the last one. y = 150 misses the
    // square's rows whether it is counted from the top or from the bottom.
    EXPECT_GT(pictures::at(*kite, 500, 380).a, 200) << "inside the blue square";
    EXPECT_EQ(pictures::at(*kite, 500, 150).a, 0) << "inside the stock kite, outside the square";
    EXPECT_EQ(pictures::at(*kite, 720, 380).a, 0);
}

// --- the steps -----------------------------------------------------------------------------

TEST_F(KnotScene, TheGuideHandTurnsTheKiteOnlyOnceItShows) {
    open();
    advance(1.0);
    tap({530, 375});
    EXPECT_EQ(scene_->step(), Step::TurnOver) << "not shown yet";
    advance(0.3);
    // Drops the opening's sounds, so that the counts below belong to the turn alone.
    clearRecords();
    tap({530, 375});
    ASSERT_EQ(scene_->step(), Step::Holes);
    EXPECT_FALSE(scene_->guideHand()->isVisible());
    // Looks in the middle of the turn. With the 1.1 s below it makes 1.7 s, the wait playTo() uses
    // for this step.
    advance(0.6);
    EXPECT_NE(scene_->kiteLayer()->getRotationX(), 0) << "the kite wobbles over";
    EXPECT_EQ(played("MAKE HOLES ON THE KITE .mp3"), 1);
    EXPECT_EQ(played("particle 1.mp3"), 1);
    advance(1.1);
    EXPECT_EQ(scene_->kiteLayer()->getRotationX(), 0);
    EXPECT_EQ(scene_->backPaper()->getOpacity(), 210);
    EXPECT_TRUE(near(scene_->dish()->getPosition(), Phase3_Knot::kDishIn));
    EXPECT_TRUE(scene_->dishHand()->isVisible());
}

TEST_F(KnotScene, TwoMarksInOneStrokeEachWithItsSoundAndBurst) {
    open();
    playTo(Step::Holes);
    // Without the pin from the dish a stroke does nothing.
    touchDown({700, 300});
    touchMove(kMarks[0] - kPinTip);
    frames(1);
    touchUp(kMarks[0] - kPinTip);
    frames(1);
    EXPECT_EQ(scene_->holeMark(1)->getOpacity(), 0);

    clearRecords();
    touchDown(kDishTap);
    frames(1);
    EXPECT_EQ(played("TAP BUTTON.mp3"), 1);
    EXPECT_TRUE(scene_->isHolding());
    for (int k = 1; k <= 4; ++k) EXPECT_TRUE(roundHintShown(k)) << k;
    // Mark 1 alone, then mark 2 alone, in one stroke.
    for (Vec2 tip : {Vec2{490, 560}, Vec2{535, 535}}) {
        // Twelve frames on one mark show that a resting tip pierces once; a sound or burst per
        // frame would push the counts below past 2.
        touchMove(tip - kPinTip);
        frames(12);
        EXPECT_FALSE(setting_knot->isVisible()) << "hidden while the finger moves";
        EXPECT_FALSE(scene_->nextButton()->isVisible());
        EXPECT_FALSE(scene_->dishPin()->isVisible());
        EXPECT_TRUE(scene_->movingPin()->isVisible());
    }
    // A made hole reads 254, not 255, and an unmade one reads 0; the other tests use the same
    // value to tell them apart.
    EXPECT_EQ(scene_->holeMark(1)->getOpacity(), 254);
    EXPECT_EQ(scene_->holeMark(2)->getOpacity(), 254);
    EXPECT_EQ(played("HOLE .mp3"), 2);
    EXPECT_EQ(played("particle 1.mp3"), 2);
    EXPECT_FALSE(roundHintShown(1));
    EXPECT_FALSE(roundHintShown(2));
    EXPECT_TRUE(roundHintShown(3));

    // Over a made mark again: nothing.
    touchMove(kMarks[0] - kPinTip);
    frames(12);
    EXPECT_EQ(played("HOLE .mp3"), 2);
    EXPECT_EQ(played("particle 1.mp3"), 2);
    touchUp(kMarks[0] - kPinTip);
    frames(1);
    EXPECT_TRUE(setting_knot->isVisible());
    EXPECT_TRUE(scene_->nextButton()->isVisible());
}

TEST_F(KnotScene, LiftingAfterThreeHolesPutsThePinBack) {
    open();
    playTo(Step::Holes);
    // One mark short, so the lift must return the tool and leave the step as it was.
    toolOver({kMarks[0], kMarks[1], kMark3Alone}, kPinTip);
    EXPECT_EQ(scene_->step(), Step::Holes);
    EXPECT_FALSE(scene_->isHolding());
    EXPECT_TRUE(scene_->dishPin()->isVisible());
    EXPECT_FALSE(scene_->movingPin()->isVisible());
    EXPECT_GT(scene_->dishPin()->getNumberOfRunningActions(), 0u) << "pulsing again";
    EXPECT_TRUE(scene_->dishHand()->isVisible());
    for (int k = 1; k <= 4; ++k) EXPECT_FALSE(roundHintShown(k));
    // Back at its parking place, where the tip cannot meet a mark while no finger carries the pin.
    EXPECT_TRUE(near(scene_->toolTip()->getPosition(), {10000, 10000}));

    // The fourth hole needs the pin from the dish again.
    touchDown({700, 300});
    touchMove(kMark4Alone - kPinTip);
    frames(1);
    touchUp(kMark4Alone - kPinTip);
    frames(1);
    EXPECT_EQ(scene_->holeMark(4)->getOpacity(), 0);
    // Still the three from the first stroke: the one just tried without the pin made no sound.
    EXPECT_EQ(played("HOLE .mp3"), 3);

    // The step moves on in the frame after the stroke that makes the last mark.
    touchDown(kDishTap);
    frames(1);
    EXPECT_FALSE(roundHintShown(1)) << "no hint on a hole made already";
    EXPECT_TRUE(roundHintShown(4));
    touchMove(kMark4Alone - kPinTip);
    // No frame has run since the move, so the hole is made inside the touch handler itself, while
    // the step change waits for the next frame.
    EXPECT_EQ(scene_->holeMark(4)->getOpacity(), 254);
    EXPECT_EQ(scene_->step(), Step::Holes);
    frames(1);
    EXPECT_EQ(scene_->step(), Step::Thread);
    EXPECT_FALSE(scene_->isHolding());
    EXPECT_TRUE(scene_->dishPin()->isVisible()) << "back in the dish before it flies off";
    EXPECT_FALSE(scene_->dishHitArea()->isVisible());
}

TEST_F(KnotScene, TheDishSwapsThePinForTheThreadOutOfSight) {
    open();
    playTo(Step::Holes);
    // The finger stays down after the fourth hole, which shows that the step ends without a lift.
    toolOver({kMarks[0], kMarks[1], kMark3Alone, kMark4Alone}, kPinTip, false);
    ASSERT_EQ(scene_->step(), Step::Thread);
    clearRecords();
    touchUp(kDishTap);
    frames(1);
    // A tap on the dish during the swap picks nothing up.
    advance(0.5);
    touchDown(kDishTap);
    frames(1);
    EXPECT_FALSE(scene_->isHolding());
    touchUp(kDishTap);
    advance(0.8);  // 1.3 s: out of sight
    EXPECT_TRUE(near(scene_->dish()->getPosition(), {1800, 119}));
    EXPECT_TRUE(near(scene_->dishPin()->getPosition(), {10000, 10000}));
    EXPECT_TRUE(scene_->dishThread()->isVisible());
    EXPECT_EQ(played("PUT ON THE STRING.mp3"), 1);
    EXPECT_FALSE(scene_->dishHand()->isVisible());
    // Matches the 2.5 s that playTo() waits after the holes; a shorter wait there would try to
    // take the thread too early.
    advance(1.2);  // 2.5 s: back, and the thread can be taken
    EXPECT_TRUE(near(scene_->dish()->getPosition(), Phase3_Knot::kDishIn));
    EXPECT_TRUE(scene_->dishHitArea()->isVisible());
    EXPECT_TRUE(scene_->dishHand()->isVisible());
    touchDown(kDishTap);
    frames(1);
    EXPECT_TRUE(scene_->isHolding());
}

TEST_F(KnotScene, TheThreadGoesThroughTheUpperHole) {
    open();
    playTo(Step::Thread);
    // Moving without the thread still hides the panel and the next button.
    touchDown({300, 300});
    touchMove({310, 300});
    frames(1);
    EXPECT_FALSE(setting_knot->isVisible());
    EXPECT_FALSE(scene_->nextButton()->isVisible());
    touchUp({310, 300});
    frames(1);
    EXPECT_TRUE(setting_knot->isVisible());

    // Lifted short of the hole: the thread goes back.
    toolOver({{600, 500}}, kThreadTip, false);
    // Hint 5 belongs to the thread, while hints 1 to 4 belong to the holes.
    EXPECT_TRUE(roundHintShown(5));
    EXPECT_TRUE(near(roundMarker(5)->getPosition(), {511, 548}));
    EXPECT_TRUE(scene_->dishThread()->isVisible()) << "the bundle stays in the dish";
    EXPECT_TRUE(scene_->movingThread()->isVisible());
    touchUp(Vec2{600, 500} - kThreadTip);
    frames(1);
    EXPECT_FALSE(roundHintShown(5));
    EXPECT_FALSE(scene_->movingThread()->isVisible());
    EXPECT_GT(scene_->dishThread()->getNumberOfRunningActions(), 0u);

    clearRecords();
    // The thread goes in during the move. The finger is still down when the step changes, and the
    // carried thread is parked away from it at once.
    toolOver({kThreadHole}, kThreadTip, false);
    EXPECT_EQ(scene_->step(), Step::PullThrough);
    EXPECT_EQ(played("THREAD GOES IN THE HOLE.mp3"), 1);
    EXPECT_TRUE(near(scene_->movingThread()->getPosition(), {10000, 10000}));
    EXPECT_FLOAT_EQ(scene_->dishHand()->getScaleX(), 0);
    advance(0.35);
    EXPECT_EQ(scene_->threadPicture(1)->getOpacity(), 255);
    EXPECT_TRUE(shownAt(scene_->guideHand(), {564, 513}));
}

// A finger stopping at each point, in the knot step.
struct KnotCase {
    // Where the finger moves after touching down at the drag hand's starting place.
    Vec2 finger;
    // Whether the knot is tied there; if not, the step, the drag hand and the thread pictures must
    // stay as they were.
    bool pulls;
};

class KnotWindow : public KnotScene, public ::testing::WithParamInterface<KnotCase> {};

TEST_P(KnotWindow, TheKnotIsPulledWhereBothEndsMeet) {
    const KnotCase c = GetParam();
    open();
    playTo(Step::PullKnot);
    advance(0.4);
    EXPECT_TRUE(scene_->dragHand()->isVisible());
    touchDown({944, 306});
    touchMove(c.finger);
    frames(1);
    EXPECT_FALSE(scene_->nextButton()->isVisible());
    EXPECT_EQ(scene_->step(), c.pulls ? Step::FirstKnot : Step::PullKnot);
    EXPECT_EQ(scene_->dragHand()->isVisible(), !c.pulls);
    advance(0.4);
    EXPECT_EQ(scene_->threadPicture(3)->getOpacity(), c.pulls ? 255 : 0);
    // The guide hand's place is checked only after a pull, since without one the scene is still
    // waiting for the drag.
    EXPECT_TRUE(!c.pulls || shownAt(scene_->guideHand(), {567, 285}));
}

// The edges are exact and inclusive. (827, 299) and (872, 396) test two edges at once and pull;
// one point further out on a single axis, as at 826, 873, 298 or 397, does not.
INSTANTIATE_TEST_SUITE_P(Points, KnotWindow,
                         ::testing::Values(KnotCase{{850, 350}, true}, KnotCase{{800, 350}, false},
                                           KnotCase{{900, 350}, false}, KnotCase{{827, 299}, true},
                                           KnotCase{{872, 396}, true}, KnotCase{{826, 350}, false},
                                           KnotCase{{873, 350}, false}, KnotCase{{850, 298}, false},
                                           KnotCase{{850, 397}, false}));

TEST_F(KnotScene, ThreeKnotTapsThenTheKiteIsReady) {
    open();
    playTo(Step::FirstKnot);
    clearRecords();
    // One tap on the guide hand and what must follow: the step reached, the single thread picture
    // left showing, and the hand's next place.
    struct Tap {
        Step after;
        int threadShown;
        Vec2 handNext;
    };
    // The place in the last row is a filler: at Ready the hand no longer shows, so it is not
    // compared.
    const Tap taps[] = {{Step::SecondKnot, 4, {821, 418}},
                        {Step::LastKnot, 5, {841, 419}},
                        {Step::Ready, 6, {0, 0}}};
    for (const Tap& t : taps) {
        EXPECT_EQ(scene_->nextButton()->getOpacity(), 150);
        tapGuideHand();
        // No time passes between tap and check: the step changes with the touch, and the pictures
        // fade over during the wait below.
        EXPECT_EQ(scene_->step(), t.after);
        EXPECT_FALSE(scene_->guideHand()->isVisible());
        advance(0.35);
        for (int k = 1; k <= 6; ++k)
            EXPECT_EQ(scene_->threadPicture(k)->getOpacity(), k == t.threadShown ? 255 : 0)
                << "thread " << k << " after " << int(t.after);
        EXPECT_TRUE(t.after == Step::Ready || shownAt(scene_->guideHand(), t.handNext));
    }
    EXPECT_EQ(played("KNOT.mp3"), 2);
    EXPECT_EQ(played("KNOT 2.mp3"), 1);
    EXPECT_EQ(played("TAKE A PRECISE MEASUREMENT .mp3"), 1);
    // 1.85 s after the last tap the dish has left, the closing voice has started and the next
    // button is lit.
    advance(1.5);
    EXPECT_EQ(played("NOW YOUR KITE IS READY TO FLY HIGH.mp3"), 1);
    EXPECT_EQ(played("particle 2.mp3"), 1);
    EXPECT_TRUE(near(scene_->dish()->getPosition(), Phase3_Knot::kDishGone));
    EXPECT_EQ(scene_->nextButton()->getOpacity(), 255);
    EXPECT_GT(scene_->nextButton()->getNumberOfRunningActions(), 0u) << "pulsing";
}

// --- the next button and the saved kite ----------------------------------------------------

TEST_F(KnotScene, TheNextButtonDoesNothingBeforeTheKiteIsReady) {
    open();
    // Listed in play order, because playTo() cannot go back to an earlier step.
    for (Step s : {Step::TurnOver, Step::Holes, Step::PullKnot, Step::LastKnot}) {
        playTo(s);
        tap({976, 700});
        EXPECT_EQ(scene_->step(), s);
        EXPECT_TRUE(scene_->isTouchEnabled());
    }
    // Long enough for a delayed change of scene to show itself, had one of the taps started it.
    advance(2.0);
    EXPECT_EQ(runningLayerName(), "Phase3_Knot");
    EXPECT_FALSE(fileWritten("Image_OnlyKiteSave1.png"));
    EXPECT_FALSE(fileWritten("Image_Save_Kites1.png"));
}

TEST_F(KnotScene, TheNextButtonSavesTheKnottedKiteAndLeadsToTheWalk) {
    open();
    playTo(Step::Ready);
    advance(0.5);
    Ph3_PartObj->setVisible(false);  // the confetti would hide the holes
    const gust::Image onScreen = screenshot();
    // Shown again so that the check after the tap proves the scene itself hides the particles
    // before it takes its snapshot.
    Ph3_PartObj->setVisible(true);
    clearRecords();
    tap({976, 700});
    EXPECT_EQ(played("TAP BUTTON.mp3"), 1);
    EXPECT_FALSE(scene_->isTouchEnabled());
    EXPECT_FALSE(Ph3_PartObj->isVisible());
    EXPECT_FALSE(setting_knot->item(SettingPanel::kLevelMapTag)->isEnabled());
    ASSERT_NE(scene_->savedThread(), nullptr);
    EXPECT_EQ(scene_->savedThread()->getLocalZOrder(), 10000);
    EXPECT_TRUE(scene_->threadPicture(6)->isVisible()) << "shown again after the snapshot";
    EXPECT_EQ(scene_->threadPicture(6)->getLocalZOrder(), 1000);
    // The scene is already on its way out, so this key press must not send it to the level map
    // instead.
    pressBack();
    EXPECT_EQ(runningLayerName(), "Phase3_Knot") << "the back key waits for the press";
    advance(1.0);
    EXPECT_EQ(runningLayerName(), "Phase5_FlyTheKite");
    ASSERT_FALSE(events("scene").empty());
    EXPECT_DOUBLE_EQ(events("scene").back()["transition"].get<double>(), 1.0);

    std::string error;
    // Three pictures to compare: the snapshot before clipping, the clipped kite, and the stock
    // kite whose alpha is the clipping mask. The stock kite is the right mask because open()
    // starts from the level map here.
    auto whole = gust::Image::loadPng(writablePath() + "Image_OnlyKiteSave1.png", &error);
    auto kite = gust::Image::loadPng(writablePath() + "Image_Save_Kites1.png", &error);
    auto mask = gust::Image::loadPng(assetDir() + "/Default_kite.png", &error);
    ASSERT_TRUE(whole && kite && mask) << error;
    // The loops below read pixels by fixed coordinates, so the size has to be right first.
    ASSERT_EQ(kite->width(), 1024);
    ASSERT_EQ(kite->height(), 768);
    // The snapshot lacks the holes and the last thread that the screen showed (the thread
    // starts over the right-hand holes).
    for (Vec2 m : {kMarks[0], kMarks[2]})
        EXPECT_LT(pictures::at(onScreen, m.x, m.y).r, 90) << "a hole on the screen";
    // The same spots that must be dark on the screen, red below 90, must be light in the snapshot,
    // red above 150.
    for (Vec2 m : kMarks) EXPECT_GT(pictures::at(*whole, m.x, m.y).r, 150) << "no hole";
    int threadPixels = 0;
    for (int y = 300; y < 560; y += 3)
        for (int x = 520; x < 760; x += 3) {
            // Both pictures are read at the same point. A difference in green of more than 60
            // counts as thread, which leaves small differences in shading out.
            auto s = pictures::at(onScreen, x, y), w = pictures::at(*whole, x, y);
            threadPixels += std::abs(s.g - w.g) > 60;
        }
    EXPECT_GT(threadPixels, 20) << "the thread is on the screen, not in the snapshot";

    // The clipped kite: the snapshot where the kite is, transparent around it. The kite lies
    // 2 points below the window centre and the clipped picture at the centre, so the saved
    // picture is the screen moved up by 2.
    // Opaque wherever the kite is, the sticker on it included.
    int inside = 0, outside = 0;
    // Every fourth pixel each way. Starting at 4 and ending at 760 keeps y + 2 inside the 768
    // rows.
    for (int y = 4; y < 764; y += 4)
        for (int x = 0; x < 1024; x += 4) {
            int m = mask->pixel(x, y).a, k = kite->pixel(x, y).a;
            int w = whole->pixel(x, y + 2).a;
            // Clipping multiplies the two alphas: a mask of 128 over an opaque 255 gives 128, and
            // over 0 gives 0. The margin of 3 allows for rounding.
            ASSERT_NEAR(k, m * w / 255.0, 3) << "at " << x << "," << y;
            if (m == 255) {
                ASSERT_EQ(k, 255) << "at " << x << "," << y;
            }
            inside += m == 255;
            outside += m == 0;
        }
    // Of the 48640 pixels sampled (190 rows of 256) enough must lie on either side of the outline,
    // or the comparison above would prove little.
    EXPECT_GT(inside, 5000);
    EXPECT_GT(outside, 10000);
}

TEST_F(KnotScene, TheBackKeyLeavesForTheLevelMapAfterTwoSeconds) {
    gust::Scene* levelMap = nullptr;
    // Replaces the real level map with an empty scene and notes that it was asked for; while the
    // pointer is null, nobody has left.
    Routes::standIn(Route::LevelMap) = [&] { return levelMap = gust::Scene::create(); };
    open();
    advance(1.0);
    pressBack();
    EXPECT_EQ(levelMap, nullptr);
    // The clock is now just past 2.1 s, so the key has come on and the same press leaves.
    advance(1.1);
    pressBack();
    ASSERT_NE(levelMap, nullptr);
    EXPECT_EQ(recordingAudio().calls().back().value("op", ""), "stopAll");
    // The function refers to a local variable of this test, so it must not stay registered after
    // the test ends.
    Routes::standIn(Route::LevelMap) = nullptr;
}

TEST_F(KnotScene, PraiseOnAboutOneCallInThree) {
    open();
    int praised = 0;
    for (int i = 0; i < 300; ++i) {
        // Cleared before each call, so a call adds 1 if it praised and 0 if not.
        clearRecords();
        scene_->apprecationVocal();
        praised += played("GOOD 1.mp3");
    }
    // One in three of 300 calls is 100 on average, with a spread of about 8. The limits of 70 and
    // 130 lie more than three spreads away, so chance alone rarely fails the test.
    EXPECT_GT(praised, 70);
    EXPECT_LT(praised, 130);
}

// The guide hand answers while it shows, the next button once lit; the dish's tools are
// dragged, not buttons.
TEST_F(KnotScene, PointerShowsTheHandOverTheGuideHandAndTheLitNextButton) {
    open();
    frames(1);
    // Each row gives a label, a point and the button expected under it; nullptr means the pointer
    // must find no button there.
    expectButtons("opening", {{"hidden guide hand", scene_->guideHand()->getPosition(), nullptr}});
    advance(1.4);
    struct Case {
        Step step;
        bool guide, next;
    };
    // In play order for playTo(). The guide hand answers in the steps that wait for a tap, not in
    // those where a tool or the thread is dragged.
    const Case cases[] = {
        {Step::TurnOver, true, false},   {Step::Holes, false, false},
        {Step::Thread, false, false},    {Step::PullThrough, true, false},
        {Step::PullKnot, false, false},  {Step::FirstKnot, true, false},
        {Step::SecondKnot, true, false}, {Step::LastKnot, true, false},
        {Step::Ready, false, true},
    };
    for (const Case& c : cases) {
        playTo(c.step);
        // Gives the guide hand time to appear at its new place before the pointer is tried there.
        advance(0.5);
        const std::string when = "step " + std::to_string(static_cast<int>(c.step));
        gust::Sprite* guide = scene_->guideHand();
        gust::Sprite* next = scene_->nextButton();
        expectButtons(when.c_str(),
                      {{"guide hand", guide->getPosition(), c.guide ? guide : nullptr},
                       {"next", next->getPosition(), c.next ? next : nullptr},
                       {"dish", kDishTap, nullptr}});
    }
}

}  // namespace

// Runs the same stroke once for each way a second finger can interfere, as listed by the shared
// fixture.
class KnotTwoFingers : public KnotScene,
                       public ::testing::WithParamInterface<GameFixture::TwoFingerCase> {};

TEST_P(KnotTwoFingers, ThePinStaysWithTheFingerThatTookIt) {
    open();
    playTo(Step::Holes);
    touchDown(kDishTap);
    frames(1);
    touchMove(Vec2{490, 560} - kPinTip);
    frames(12);
    ASSERT_EQ(scene_->holeMark(1)->getOpacity(), 254);
    // Taken before the second finger arrives; the tip must still be at exactly this point
    // afterwards.
    const Vec2 tip = scene_->toolTip()->getPosition();
    // The two points are one away from everything and one on the dish, where a new touch would
    // normally take the tool.
    secondFinger(GetParam().what, {200, 600}, kDishTap);
    EXPECT_TRUE(scene_->isHolding()) << "the pin is still carried";
    EXPECT_EQ(scene_->toolTip()->getPosition(), tip) << "where the first finger carries it";
    EXPECT_FALSE(setting_knot->isVisible());
    // The first finger was never lifted, so its touch must still carry the pin and pierce mark 2.
    touchMove(Vec2{535, 535} - kPinTip);
    frames(12);
    EXPECT_EQ(scene_->holeMark(2)->getOpacity(), 254) << "the first finger goes on piercing";
    touchUp(Vec2{535, 535} - kPinTip);
    frames(1);
    EXPECT_FALSE(scene_->isHolding()) << "its lift puts the pin back";
}

INSTANTIATE_TEST_SUITE_P(Knot, KnotTwoFingers, ::testing::ValuesIn(GameFixture::kTwoFingerCases),
                         [](const auto& test) { return std::string(test.param.name); });
