// The paper, shape and cutting scene: its two panels, the choices, the cut along every outline,
// the prompts, the back key and the snapshot the brush wears away.
#include <algorithm>

#include "GameFixture.h"
#include "GameScreen.h"
#include "HintAnimation.h"
#include "KiteTables.h"
#include "Level_Screen.h"
#include "ParticleSetup.h"
#include "Phase1_CutTheKite.h"
#include "SettingPanel.h"
#include "render/MenuItemImage.h"
#include "render/RenderTarget.h"
#include "render/Sprite.h"
#include "render/TextureCache.h"

using namespace gust;

namespace {

// Where the back key and the settings panel lead; the level map itself is another screen's.
class LevelMapStandIn : public Layer {};

Vec2 design(KiteTables::DesignPoint p) {
    return {p.x, p.y};
}

std::string pictureOf(const Sprite* s) {
    return s && s->getTexture() ? s->getTexture()->getKey() : "";
}

}  // namespace

class CutTheKiteTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        if (!hasAssets()) GTEST_SKIP() << "the hit boxes come from the generated pictures";
        savedLevelMap_ = Routes::standIn(Route::LevelMap);
        Routes::standIn(Route::LevelMap) = [] { return sceneWithLayer<LevelMapStandIn>(); };
        Director::getInstance()->replaceScene(Phase1_CutTheKite::scene());
        frames(1);
        cut = runningLayerAs<Phase1_CutTheKite>();
        ASSERT_NE(cut, nullptr);
    }
    void TearDown() override {
        if (hasAssets()) Routes::standIn(Route::LevelMap) = savedLevelMap_;
        GameFixture::TearDown();
    }

    // Where a node sits on the screen, in design points.
    static Vec2 onScreen(Node* n) { return n->getParent()->convertToWorldSpace(n->getPosition()); }

    void tapAndSettle(Node* n, double seconds = 1.0) {
        tap(onScreen(n));
        advance(seconds);
    }
    void closePaperPanel() { tapAndSettle(cut->paperPanel().closeButton); }
    void choosePaper(int k) { tapAndSettle(cut->paperPanel().button[k - 1]); }
    void chooseShape(int k) {
        tapAndSettle(cut->shapeButton(), 0.6);
        tapAndSettle(cut->shapePanel().button[k - 1]);
    }

    // The finger follows the outline point by point, one move a frame, and rests while the
    // scene has switched touch off (after each corner). It goes round once more past the start
    // so that the closing edge is finished. Points are placed through the scene's layer, which
    // the view scale may squeeze.
    // With `from` > 0 the finger is already down and goes on from point `from`.
    void traceOutline(int shape, size_t upTo = SIZE_MAX, size_t from = 0) {
        auto pts = KiteTables::cutPath(shape);
        if (from == 0) {
            touchDown(outlinePoint(shape, 0));
            frames(1);
        }
        size_t n = std::min(upTo, pts.size() + 4);
        for (size_t j = std::max<size_t>(from, 1); j < n; ++j) {
            touchMove(outlinePoint(shape, j));
            frames(1);
            for (int wait = 0; !cut->isTouchEnabled() && wait < 120; ++wait) frames(1);
        }
    }
    Vec2 outlinePoint(int shape, size_t j) const {
        auto pts = KiteTables::cutPath(shape);
        return cut->convertToWorldSpace(design(pts[j % pts.size()]));
    }

    int plays(const std::string& file) const {
        int n = 0;
        for (const Json& c : recordingAudio().calls())
            n += c["ev"] == "sound" && c["op"] == "play" && c.value("file", "") == file;
        return n;
    }

    Phase1_CutTheKite* cut = nullptr;

private:
    std::function<Scene*()> savedLevelMap_;
};

TEST_F(CutTheKiteTest, StartsOnThePaperPanelWithShapeOneLaidOut) {
    EXPECT_EQ(cut->panelState(), Phase1_CutTheKite::PaperPanelOpen);
    EXPECT_EQ(cut->paperPanel().layer->getScaleX(), 1);
    EXPECT_EQ(cut->shapePanel().layer->getScaleX(), 0);
    EXPECT_TRUE(cut->popupBackdrop()->isVisible());
    EXPECT_EQ(Running_Level, 1);
    EXPECT_EQ(WhichPaper, 1);
    EXPECT_EQ(WhichShape, 1);
    ASSERT_NE(setting_ph1, nullptr);
    EXPECT_EQ(setting_ph1->getParent(), cut);
    EXPECT_EQ(setting_ph1->getLocalZOrder(), 100000);
    EXPECT_EQ(cut->path().size(), 107u);
    EXPECT_EQ(cut->cornerCount(), 4);
    EXPECT_EQ(cut->nextButton()->getOpacity(), 150);
    EXPECT_EQ(cut->brush()->getPosition(), (Vec2{518, 650}));
    EXPECT_EQ(cut->probe()->getPosition(), (Vec2{511, 653}));
    EXPECT_FALSE(cut->probe()->isVisible());
    EXPECT_EQ(cut->getChildByTag(123), cut->paperButton());
    EXPECT_EQ(cut->getChildByTag(124), cut->shapeButton());
    EXPECT_EQ(cut->getChildByTag(125), cut->nextButton());
    EXPECT_EQ(cut->hint()->getHand()->getPosition(), (Vec2{546, 613}));
    EXPECT_GT(cut->hint()->getHand()->getNumberOfRunningActions(), 0u);
    // Both buttons breathe after their own wait of 2 to 4 s.
    EXPECT_GT(cut->paperButton()->getNumberOfRunningActions(), 0u);
    float smallest = 1;
    for (int i = 0; i < 5 * 60; ++i, frames(1))
        smallest = std::min(smallest, cut->shapeButton()->getScaleX());
    EXPECT_NEAR(smallest, 0.9f, 0.02f);
    EXPECT_EQ(plays("SELECT THE PAPER YOU LOVE .mp3"), 1);
}

TEST_F(CutTheKiteTest, PanelsOpenAndCloseThroughTheirButtons) {
    tap(onScreen(cut->paperPanel().closeButton));
    EXPECT_FALSE(cut->isTouchEnabled());
    advance(0.25);
    EXPECT_EQ(cut->panelState(), Phase1_CutTheKite::PaperPanelOpen) << "closes after the press";
    advance(0.1);
    EXPECT_EQ(cut->panelState(), Phase1_CutTheKite::NoPanel);
    EXPECT_FALSE(cut->popupBackdrop()->isVisible());
    advance(0.6);
    EXPECT_EQ(cut->paperPanel().layer->getScaleX(), 0);
    EXPECT_TRUE(cut->isTouchEnabled());

    tap(onScreen(cut->shapeButton()));
    EXPECT_EQ(cut->panelState(), Phase1_CutTheKite::ShapePanelOpen);
    EXPECT_TRUE(cut->popupBackdrop()->isVisible());
    EXPECT_FALSE(cut->isTouchEnabled());
    advance(0.6);
    EXPECT_TRUE(cut->isTouchEnabled());
    EXPECT_FLOAT_EQ(cut->shapePanel().layer->getScaleX(), 1);

    // A touch on nothing in the panel changes nothing.
    tap({512, 700});
    EXPECT_EQ(cut->panelState(), Phase1_CutTheKite::ShapePanelOpen);

    tapAndSettle(cut->shapePanel().closeButton);
    EXPECT_EQ(cut->panelState(), Phase1_CutTheKite::NoPanel);
    EXPECT_EQ(cut->shapePanel().layer->getScaleX(), 0);

    tapAndSettle(cut->paperButton());
    EXPECT_EQ(cut->panelState(), Phase1_CutTheKite::PaperPanelOpen);
    EXPECT_FLOAT_EQ(cut->paperPanel().layer->getScaleX(), 1);

    // The next button does nothing before the cut is complete.
    closePaperPanel();
    tap(onScreen(cut->nextButton()));
    EXPECT_TRUE(cut->isTouchEnabled());
    EXPECT_FALSE(logged("Phase1_CreateTheKite"));
}

TEST_F(CutTheKiteTest, PointerShowsTheHandOverTheButtonsThatAnswerNow) {
    advance(0.6);
    const Phase1_CutTheKite::ChoicePanel& papers = cut->paperPanel();
    EXPECT_EQ(buttonUnder(onScreen(papers.button[2])), papers.button[2]);
    EXPECT_EQ(buttonUnder(onScreen(papers.closeButton)), papers.closeButton);
    EXPECT_EQ(buttonUnder(onScreen(cut->shapeButton())), nullptr) << "behind the backdrop";
    EXPECT_EQ(buttonUnder({512, 150}), nullptr) << "the backdrop itself";

    closePaperPanel();
    EXPECT_EQ(buttonUnder(onScreen(cut->paperButton())), cut->paperButton());
    EXPECT_EQ(buttonUnder(onScreen(cut->shapeButton())), cut->shapeButton());
    EXPECT_EQ(buttonUnder(onScreen(papers.button[2])), nullptr) << "the closed panel";
    EXPECT_EQ(buttonUnder({512, 384}), nullptr) << "the paper";
    EXPECT_EQ(buttonUnder(onScreen(cut->nextButton())), nullptr) << "dimmed";
    EXPECT_EQ(buttonUnder({80, 700}), setting_ph1->item(SettingPanel::kGearTag));

    traceOutline(WhichShape);
    touchUp(cut->brush()->getPosition());
    advance(1);
    ASSERT_EQ(cut->nextButton()->getOpacity(), 255);
    EXPECT_EQ(buttonUnder(onScreen(cut->nextButton())), cut->nextButton());
    EXPECT_EQ(buttonUnder(onScreen(cut->paperButton())), nullptr) << "settled once cut";
}

TEST_F(CutTheKiteTest, BackKeyClosesTheOpenPanelOrLeavesForTheLevelMap) {
    pressBack();
    EXPECT_EQ(cut->panelState(), Phase1_CutTheKite::PaperPanelOpen) << "back key is off for 2 s";
    advance(2.0);

    pressBack();  // paper panel open
    advance(0.35);
    EXPECT_EQ(cut->panelState(), Phase1_CutTheKite::NoPanel);
    advance(0.6);
    EXPECT_EQ(cut->paperPanel().layer->getScaleX(), 0);

    tapAndSettle(cut->shapeButton(), 0.6);
    pressBack();  // shape panel open
    EXPECT_FALSE(cut->isTouchEnabled());
    advance(1.0);
    EXPECT_EQ(cut->panelState(), Phase1_CutTheKite::NoPanel);
    EXPECT_EQ(cut->shapePanel().layer->getScaleX(), 0);
    EXPECT_EQ(runningLayerName(), "Phase1_CutTheKite");
    EXPECT_EQ(plays("SELECT THE SHAPE OF YOUR KITE .mp3"), 1);

    pressBack();  // no panel: the level map
    EXPECT_FALSE(cut->isKeypadEnabled());
    EXPECT_TRUE(recordingAudio().calls().back()["op"] == "stopAll");
    advance(1.2);
    EXPECT_EQ(runningLayerAs<LevelMapStandIn>() != nullptr, true);
}

TEST_F(CutTheKiteTest, ChoicesSetTheGlobalsThePicturesAndTheOutline) {
    choosePaper(3);
    EXPECT_EQ(cut->panelState(), Phase1_CutTheKite::NoPanel);
    EXPECT_EQ(WhichPaper, 3);
    EXPECT_EQ(cut->chosenPaper(), 3);
    EXPECT_EQ(pictureOf(cut->paper()), "Phase1_CTK_Paper_3.png");

    chooseShape(4);
    EXPECT_EQ(WhichShape, 4);
    EXPECT_EQ(pictureOf(cut->cutGuide()), "Phase1_CTK_Paper_Cutted4.png");
    EXPECT_EQ(pictureOf(cut->shapeDrawing()), "Phase1_CTK_Paper_Draw_4.png");
    EXPECT_EQ(cut->cornerCount(), 6);
    ASSERT_EQ(cut->path().size(), 160u);
    EXPECT_EQ(cut->path().front(), (Vec2{519, 645}));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(cut->marker(i)->getPosition(), design(KiteTables::corners(4).slot[i])) << i;

    // Another shape replaces the outline; the hexagon's extra markers leave the window.
    chooseShape(2);
    EXPECT_EQ(cut->cornerCount(), 4);
    ASSERT_EQ(cut->path().size(), 149u);
    EXPECT_EQ(cut->path().back(), (Vec2{512, 651}));
    EXPECT_EQ(cut->marker(4)->getPosition(), (Vec2{-1000, -1000}));
    EXPECT_EQ(cut->marker(5)->getPosition(), (Vec2{-1000, -1000}));
    EXPECT_EQ(cut->cutIndex(), 0);
}

class CutEveryShape : public CutTheKiteTest, public ::testing::WithParamInterface<int> {};

TEST_P(CutEveryShape, ADragAlongTheOutlineCutsTheKiteOut) {
    const int shape = GetParam();
    const int paper = 6 - shape;
    choosePaper(paper);
    tapAndSettle(cut->shapeButton(), 0.6);
    tapAndSettle(cut->shapePanel().button[shape - 1]);
    const int corners = shape == 4 ? 6 : 4;
    ASSERT_EQ(cut->cornerCount(), corners);
    clearRecords();

    traceOutline(shape);
    touchUp(cut->touchPoint());
    frames(1);

    EXPECT_EQ(cut->cornersPassed(), corners + 1);
    EXPECT_EQ(cut->nextButton()->getOpacity(), 255);
    EXPECT_TRUE(cut->nextButton()->isVisible());
    EXPECT_EQ(pictureOf(cut->paper()), "Phase1_CTK_Paper" + std::to_string(paper) + "_Shape" +
                                           std::to_string(shape) + "_whole_" +
                                           std::to_string(corners) + ".png");
    EXPECT_FALSE(cut->shapeDrawing()->isVisible());
    for (int i = 0; i < Phase1_CutTheKite::kMarkers; ++i) EXPECT_FALSE(cut->marker(i)->isVisible());
    EXPECT_EQ(cut->brush()->getScaleX(), 0);
    EXPECT_EQ(plays("CORNER TAP APPLY.mp3"), corners);
    EXPECT_EQ(plays("ITS TIME TO CUT THE PAPER IN CORRECT SHAPE .mp3"), 1);
    EXPECT_EQ(plays("particle 2.mp3"), 1) << "the phase-complete burst";
    EXPECT_EQ(cut->paperButton()->getOpacity(), 150);

    // The next button now leads on.
    advance(0.6);
    tap(onScreen(cut->nextButton()));
    EXPECT_FALSE(cut->isTouchEnabled());
    EXPECT_TRUE(inTransition());
    advance(1.6);  // the stick scene, with the kite just cut
    EXPECT_EQ(runningLayerName(), "Phase1_CreateTheKite");
    EXPECT_EQ(WhichShape, shape);
    EXPECT_EQ(WhichPaper, paper);
}

INSTANTIATE_TEST_SUITE_P(Shapes, CutEveryShape, ::testing::Values(1, 2, 3, 4, 5));

TEST_F(CutTheKiteTest, TheCutFollowsTheFingerOnASqueezedView) {
    ScalePixels = 80;  // a banner below: the scene is 80 % high, top edge in place
    Director::getInstance()->replaceScene(Phase1_CutTheKite::scene());
    frames(1);
    cut = runningLayerAs<Phase1_CutTheKite>();
    ASSERT_FLOAT_EQ(cut->getScaleY(), 0.8f);
    closePaperPanel();
    traceOutline(1);
    EXPECT_EQ(cut->cornersPassed(), 5);
    EXPECT_EQ(cut->nextButton()->getOpacity(), 255);
}

TEST_F(CutTheKiteTest, EachCornerDropsItsPieceWithPraise) {
    closePaperPanel();
    clearRecords();
    const size_t bursts = cut->particles()->getChildrenCount();
    traceOutline(1, 40);  // past corner 1 only
    EXPECT_EQ(cut->cornersPassed(), 2);
    EXPECT_EQ(pictureOf(cut->paper()), "Phase1_CTK_Paper1_Shape1_whole_1.png");
    EXPECT_EQ(pictureOf(cut->cutPiece()), "Phase1_CTK_ShapePaperCut_111.png");
    EXPECT_EQ(pictureOf(cut->marker(1)), "Phase1_CTK_Paper_on.png");
    EXPECT_EQ(pictureOf(cut->marker(2)), "Phase1_CTK_Paper_off.png");
    // The next corner's paper and piece are on their way while its edge is traced.
    for (const char* next :
         {"Phase1_CTK_Paper1_Shape1_whole_2.png", "Phase1_CTK_ShapePaperCut_112.png"})
        EXPECT_NE(TextureCache::shared().textureForKey(next), nullptr) << next;
    EXPECT_EQ(TextureCache::shared().textureForKey("Phase1_CTK_Paper1_Shape1_whole_3.png"),
              nullptr);
    EXPECT_EQ(plays("CORNER TAP APPLY.mp3"), 1);
    int praise = 0;
    for (int i = 1; i <= 10; ++i)
        praise += plays("Phase1_CTK_Appretioation" + std::to_string(i) + ".mp3");
    EXPECT_EQ(praise, 1);
    EXPECT_EQ(plays("particle 1.mp3"), 1);
    EXPECT_EQ(cut->particles()->getChildrenCount(), bursts + 1);
    // The piece has faded away by now, a little larger.
    EXPECT_EQ(cut->cutPiece()->getOpacity(), 0);
    EXPECT_FLOAT_EQ(cut->cutPiece()->getScaleX(), 1.1f);
}

TEST_F(CutTheKiteTest, AFingerThatJumpsAheadAdvancesAtMostOnePointPerMove) {
    closePaperPanel();
    auto pts = KiteTables::cutPath(1);
    touchDown(design(pts[0]));
    frames(1);
    touchMove(design(pts[20]));
    frames(1);
    EXPECT_EQ(cut->cutIndex(), 0) << "far ahead: nothing is cut";
    touchMove({100, 100});
    frames(1);
    EXPECT_EQ(cut->cutIndex(), 0);
    // Jumps of three points at a time: each move gains one point at most.
    int before = cut->cutIndex();
    for (size_t j = 1; j < 25; j += 3) {
        touchMove(design(pts[j]));
        frames(1);
        EXPECT_LE(cut->cutIndex() - before, 1) << "move to point " << j;
        before = cut->cutIndex();
    }
    EXPECT_GT(cut->cutIndex(), 0);
}

TEST_F(CutTheKiteTest, LiftingTheFingerMidCutKeepsTheProgress) {
    closePaperPanel();
    traceOutline(1, 11);
    EXPECT_EQ(cut->cutIndex(), 10);
    EXPECT_FALSE(setting_ph1->isVisible());
    EXPECT_FALSE(cut->nextButton()->isVisible());

    touchUp(design(KiteTables::cutPath(1)[10]));
    frames(1);
    EXPECT_TRUE(setting_ph1->isVisible());
    EXPECT_TRUE(cut->nextButton()->isVisible());
    EXPECT_TRUE(logged("ccp(POSX*595,POSY*569)"));
    advance(2.0);

    touchDown(design(KiteTables::cutPath(1)[11]));
    frames(1);
    touchMove(design(KiteTables::cutPath(1)[11]));
    frames(1);
    EXPECT_EQ(cut->cutIndex(), 11);
    EXPECT_FALSE(setting_ph1->isVisible());
    // Paper and shape can no longer be changed.
    tap(onScreen(cut->paperButton()));
    EXPECT_EQ(cut->panelState(), Phase1_CutTheKite::NoPanel);
}

TEST_F(CutTheKiteTest, PromptsAreHeardAtMostOnce) {
    for (int round = 0; round < 2; ++round) {
        tapAndSettle(cut->shapeButton(), 0.6);
        if (round == 0) {
            tapAndSettle(cut->shapePanel().closeButton);
        } else {
            advance(1.0);
            pressBack();
            advance(1.0);
        }
    }
    EXPECT_EQ(cut->panelState(), Phase1_CutTheKite::NoPanel);
    tapAndSettle(cut->paperButton(), 0.6);
    closePaperPanel();
    traceOutline(1, 20);
    touchUp(cut->touchPoint());
    advance(3.0);
    traceOutline(1, 25);
    advance(3.0);
    EXPECT_EQ(plays("SELECT THE SHAPE OF YOUR KITE .mp3"), 1);
    EXPECT_EQ(plays("ITS TIME TO CUT THE PAPER IN CORRECT SHAPE .mp3"), 1);
    EXPECT_EQ(plays("SELECT THE PAPER YOU LOVE .mp3"), 1);
    // The cut sound plays at most once a second while the finger cuts.
    EXPECT_GE(plays("CUT.mp3"), 1);
    EXPECT_LE(plays("CUT.mp3"), 3);
}

TEST_F(CutTheKiteTest, TheBrushWearsTheSnapshotAwayAlongTheCut) {
    closePaperPanel();
    auto pts = KiteTables::cutPath(1);
    Image before = screenshot();
    traceOutline(1, 16);
    ASSERT_EQ(cut->cutIndex(), 15);
    Image shot = cut->snapshot()->newImage();  // upright: row 0 at the top
    auto alphaAt = [&](Vec2 p) {
        return shot.pixel(static_cast<int>(p.x), shot.height() - 1 - static_cast<int>(p.y)).a;
    };
    // Along the line the brush passed (it stops a point or two short of the last target).
    for (int j = 1; j < 14; ++j) EXPECT_LE(alphaAt(design(pts[j])), 8) << "point " << j;
    // Beside the line and ahead of it the snapshot is whole.
    EXPECT_EQ(alphaAt(design(pts[8]) + Vec2{40, 40}), 255);
    EXPECT_EQ(alphaAt(design(pts[30])), 255);
    EXPECT_EQ(alphaAt({200, 600}), 255);

    // On screen the solid outline now shows where the dashed guide was.
    Image after = screenshot();
    int changed = 0;
    for (int j = 2; j < 13; ++j) {
        Vec2 ui = Director::getInstance()->convertToUI(design(pts[j]));
        changed += before.pixel(int(ui.x), int(ui.y)) != after.pixel(int(ui.x), int(ui.y));
    }
    EXPECT_GE(changed, 8);

    // A corner rebuilds the snapshot from the paper without its piece: the line goes with it
    // (only the see-through strokes of the guide and the paper leave it short of opaque).
    touchUp(design(pts[15]));
    frames(1);
    traceOutline(1, 40);
    ASSERT_EQ(cut->cornersPassed(), 2);
    shot = cut->snapshot()->newImage();
    for (int j = 1; j < 14; ++j) EXPECT_GE(alphaAt(design(pts[j])), 150) << "point " << j;
}

TEST_F(CutTheKiteTest, LevelTwoOfTheLevelMapOpensTheScene) {
    Routes::standIn(Route::LevelMap) = nullptr;
    Director::getInstance()->replaceScene(Level_Screen::scene());
    advance(2.6);  // the map takes touches after 2.5 s
    tap({600, 408});
    advance(2.5);  // 1 s before leaving, then the fade
    EXPECT_EQ(runningLayerName(), "Phase1_CutTheKite");
    EXPECT_FALSE(inTransition());
    EXPECT_EQ(isFromLevel, 1);
    EXPECT_EQ(Running_Level, 1);
}

class CutTwoFingers : public CutTheKiteTest,
                      public ::testing::WithParamInterface<GameFixture::TwoFingerCase> {};

// The second finger comes down before the first corner, on the outline's next point when it
// is on the target.
TEST_P(CutTwoFingers, OnlyTheFingerThatBeganCuts) {
    closePaperPanel();
    traceOutline(1, 11);
    const int index = cut->cutIndex();
    ASSERT_FALSE(setting_ph1->isVisible());
    secondFinger(GetParam().what, {150, 150}, outlinePoint(1, 11));
    EXPECT_EQ(cut->cutIndex(), index) << "the second finger cuts nothing";
    EXPECT_FALSE(setting_ph1->isVisible()) << "the cut goes on: the panel stays away";
    EXPECT_FALSE(cut->nextButton()->isVisible());
    traceOutline(1, SIZE_MAX, 11);
    EXPECT_EQ(cut->cornersPassed(), 5) << "the first finger finishes the cut";
    EXPECT_EQ(cut->nextButton()->getOpacity(), 255);
}

INSTANTIATE_TEST_SUITE_P(Cutting, CutTwoFingers, ::testing::ValuesIn(GameFixture::kTwoFingerCases),
                         [](const auto& test) { return std::string(test.param.name); });
