// The level map: which level a tap opens, the one-second leave, characters, trees, back.
#include "MenuTest.h"
#include "fx/ParticleSystem.h"

namespace {

class LevelMapTest : public MenuTest {
protected:
    // The map with its boards grown and input on.
    Level_Screen* readyMap() {
        Level_Screen* map = enterLevelMap();
        advance(2.6);
        clearRecords();
        return map;
    }
    // Particle systems added at z-order 10000 (the leaves).
    static int leafBursts(gust::Node* map) {
        int n = 0;
        for (gust::Node* c : map->getChildren())
            n += dynamic_cast<gust::ParticleSystem*>(c) && c->getLocalZOrder() == 10000;
        return n;
    }
};

TEST_F(LevelMapTest, InputComesOnLateAndTheShopOpensAtOneAndAHalfSeconds) {
    isMainScreen = true;
    gust::Director::getInstance()->replaceScene(Level_Screen::scene());
    frames(1);
    auto* map = runningLayerAs<Level_Screen>();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(isFromLevel, 1);
    EXPECT_FALSE(isMainScreen);
    EXPECT_EQ(javaCalls("mainScreenFalse").size(), 1u);
    advance(1.45);
    EXPECT_TRUE(javaCalls("showInterstitialAd").empty());
    advance(0.1);
    EXPECT_EQ(javaCalls("showInterstitialAd").size(), 1u);
    EXPECT_EQ(javaCalls("showMore").size(), 1u);
    advance(0.4);  // 1.95 s
    EXPECT_FALSE(map->isKeypadEnabled());
    advance(0.1);
    EXPECT_TRUE(map->isKeypadEnabled());
    advance(0.4);  // 2.45 s
    EXPECT_FALSE(map->isTouchEnabled());
    advance(0.1);
    EXPECT_TRUE(map->isTouchEnabled());
}

struct LevelCase {
    const char* what;
    gust::Vec2 point;
    int level;
    gust::Vec2 sparkle;
};

class LevelMapChoice : public LevelMapTest, public testing::WithParamInterface<LevelCase> {};

// Points where pictures and boards overlap show the order in which they are tested.
TEST_P(LevelMapChoice, OpensTheLevelOfTheFirstNodeHit) {
    const LevelCase& c = GetParam();
    Level_Screen* map = readyMap();
    WhichPaper = 3;
    WhichShape = 4;
    ShowHelp = 1;
    tap(c.point);
    if (!Level_Screen::opensAPhase(c.level)) {
        // Nothing to open yet: the map takes no leave and stays live.
        EXPECT_EQ(map->chosenLevel(), 0);
        EXPECT_EQ(effectsPlayed("object tap sparkle.mp3"), 0);
        advance(1.5);
        EXPECT_TRUE(map->isTouchEnabled());
        EXPECT_TRUE(map->isKeypadEnabled());
        EXPECT_TRUE(events("scene").empty());
        tap(map->levelPicture(2)->getPosition() + gust::Vec2(0, 60));
        EXPECT_EQ(map->chosenLevel(), 2);
        return;
    }
    EXPECT_EQ(map->chosenLevel(), c.level);
    EXPECT_EQ(map->sparkle()->getPosition(), c.sparkle);
    EXPECT_EQ(effectsPlayed("object tap sparkle.mp3"), 1);
    EXPECT_EQ(javaCalls("hideMore").size(), 1u);
    EXPECT_FALSE(map->isTouchEnabled());
    EXPECT_FALSE(map->isKeypadEnabled());

    advance(1.0);
    EXPECT_EQ(ShowHelp, 0);
    EXPECT_EQ(isFromLevel, 1);
    // Level 2 leaves them to the cutting scene, which starts from paper and shape 1 itself.
    const bool resets = c.level != 5;
    EXPECT_EQ(WhichPaper, resets ? 1 : 3);
    EXPECT_EQ(WhichShape, resets ? 1 : 4);
}

INSTANTIATE_TEST_SUITE_P(
    Points, LevelMapChoice,
    testing::Values(LevelCase{"knot_picture", {243, 450}, 1, {243, 432}},
                    LevelCase{"knot_board", {131, 600}, 1, {243, 432}},
                    LevelCase{"cutting_picture", {600, 520}, 2, {600, 458}},
                    LevelCase{"cutting_picture_over_board_4", {650, 420}, 2, {600, 458}},
                    LevelCase{"decoration_picture_over_board_3", {410, 300}, 3, {486, 232}},
                    LevelCase{"decoration_board", {300, 250}, 3, {486, 232}},
                    LevelCase{"flying_picture", {809, 180}, 4, {809, 153}},
                    LevelCase{"flying_board", {600, 100}, 4, {809, 153}},
                    LevelCase{"kite_tree", {900, 560}, 5, {844, 339}},
                    LevelCase{"walk_board", {700, 300}, 5, {844, 339}}),
    [](const auto& test) { return std::string(test.param.what); });

TEST_F(LevelMapTest, LeavesOneSecondLaterWithNoSecondChoice) {
    Level_Screen* map = readyMap();
    // The touch-on and back key still pending from the chooser must not open a second choice.
    ASSERT_NE(openChooser(map->languageButton()), nullptr);
    pressBack();  // closes the chooser only
    EXPECT_EQ(runningLayer(), map);
    EXPECT_FALSE(isMultiLanguagePopupOpen);
    advance(0.6);
    clearRecords();

    tap(map->levelPicture(2)->getPosition() + gust::Vec2(0, 60));
    EXPECT_EQ(map->chosenLevel(), 2);
    EXPECT_EQ(effectsPlayed("object tap sparkle.mp3"), 1);
    advance(0.9);  // the language button's touch-on time has passed
    EXPECT_FALSE(map->isTouchEnabled());
    tap(map->levelPicture(1)->getPosition() + gust::Vec2(0, 60));
    pressBack();
    EXPECT_EQ(map->chosenLevel(), 2);
    EXPECT_EQ(effectsPlayed("object tap sparkle.mp3"), 1);
    EXPECT_TRUE(events("scene").empty());

    advance(0.1);
    EXPECT_EQ(scenesShown(), std::vector<std::string>{"Phase1_CutTheKite"});
}

TEST_F(LevelMapTest, TheCatAnswersOnceASecond) {
    standInSkeletons({"cut_cat", "fox", "raccoon"}, 400,
                     {"Idle_Eb", "Lipsing", "Tap", "tap", "Idle", "Idle_iblink"});
    Level_Screen* map = readyMap();
    const gust::Vec2 cat = centreOf(map->cat()->getBoundingBox());
    tap(cat);
    advance(0.5);
    tap(cat);
    EXPECT_EQ(effectsPlayed("CAT UP.mp3"), 1);
    ASSERT_NE(map->cat()->getCurrent(1), nullptr);
    EXPECT_EQ(map->cat()->getCurrent(1)->name(), "Lipsing");
    advance(0.6);
    tap(cat);
    EXPECT_EQ(effectsPlayed("CAT UP.mp3"), 2);

    tap(centreOf(map->fox()->getBoundingBox()));
    tap(centreOf(map->raccoon()->getBoundingBox()));
    EXPECT_EQ(effectsPlayed("FOX TAP.mp3"), 1);
    EXPECT_EQ(effectsPlayed("RACOON TAP.mp3"), 1);
}

TEST_F(LevelMapTest, ATreeOverABoardBlowsLeavesAndOpensTheLevel) {
    Level_Screen* map = readyMap();
    // Tree 16 stands in front of the knot level's board.
    const gust::Rect tree = map->smallTree(16)->getBoundingBox();
    const gust::Rect board = map->board(1)->getBoundingBox();
    ASSERT_TRUE(tree.intersectsRect(board));
    const gust::Vec2 p{
        (std::max(tree.getMinX(), board.getMinX()) + std::min(tree.getMaxX(), board.getMaxX())) / 2,
        (std::max(tree.getMinY(), board.getMinY()) + std::min(tree.getMaxY(), board.getMaxY())) /
            2};
    tap(p);
    EXPECT_EQ(leafBursts(map), 1);
    EXPECT_EQ(map->chosenLevel(), Level_Screen::opensAPhase(1) ? 1 : 0);

    // A tree alone only blows leaves, every time, and the leaves stay.
    Level_Screen* again = enterLevelMap();
    advance(2.6);
    const gust::Vec2 lone = again->smallTree(4)->getPosition() + gust::Vec2(0, 40);
    tap(lone);
    tap(lone);
    EXPECT_EQ(leafBursts(again), 2);
    EXPECT_EQ(again->chosenLevel(), 0);
}

TEST_F(LevelMapTest, BackKeyClosesTheChooserOrReturnsToTheMainMenu) {
    Level_Screen* map = readyMap();
    ASSERT_NE(openChooser(map->languageButton()), nullptr);
    clearRecords();
    pressBack();
    EXPECT_FALSE(isMultiLanguagePopupOpen);
    EXPECT_EQ(javaCalls("showMore").size(), 1u);
    EXPECT_TRUE(map->isTouchEnabled());
    EXPECT_FALSE(map->isKeypadEnabled());
    EXPECT_TRUE(events("scene").empty());
    advance(1.05);
    EXPECT_TRUE(map->isKeypadEnabled());

    gust::SoundEngine::shared().playEffect("CAT UP.mp3");
    pressBack();
    frames(1);
    EXPECT_GE(soundOps("stopAll"), 1);
    ASSERT_EQ(events("scene").size(), 1u);
    EXPECT_EQ(events("scene")[0]["name"], "HelloWorld");
    EXPECT_EQ(events("scene")[0]["transition"], 1.5);
}

TEST_F(LevelMapTest, BackButtonFadesToTheMainMenu) {
    Level_Screen* map = readyMap();
    isFromLevel = 0;
    tap(map->backButton()->getPosition());
    EXPECT_EQ(effectsPlayed("TAP BUTTON.mp3"), 1);
    EXPECT_FALSE(map->isKeypadEnabled());
    EXPECT_FALSE(map->isTouchEnabled());
    advance(0.45);
    ASSERT_EQ(events("scene").size(), 1u);
    EXPECT_EQ(events("scene")[0]["transition"], 0.5);
    EXPECT_EQ(isFromLevel, 1);
}

TEST_F(LevelMapTest, PointerShowsTheHandOverLevelsAndButtonsWhileTheMapTakesTaps) {
    Level_Screen* map = readyMap();
    EXPECT_EQ(buttonUnder(map->backButton()->getPosition()), map->backButton());
    EXPECT_EQ(buttonUnder(map->languageButton()->getPosition()), map->languageButton());
    for (int i = 1; i <= 5; ++i) {
        const gust::Rect box = map->board(i)->getBoundingBox();
        EXPECT_NE(buttonUnder({box.getMidX(), box.getMidY()}), nullptr) << "board " << i;
    }
    EXPECT_EQ(buttonUnder({512, 20}), nullptr) << "the ground";
    tap(map->backButton()->getPosition());
    EXPECT_EQ(buttonUnder(map->languageButton()->getPosition()), nullptr) << "leaving";
}

// Every offered language: each board label, shrunk to fit, is no wider than its box.
TEST_F(LevelMapTest, BoardLabelsFitTheirBoxesInEveryLanguage) {
    for (const char* device : {"en", "zh", "fr", "de", "es", "ru", "ko", "ja", "nl", "ar", "hi"}) {
        SCOPED_TRACE(device);
        relaunch(LaunchOptions().language(device));
        Level_Screen* map = enterLevelMap();
        for (int i = 1; i <= Level_Screen::kBoards; ++i) {
            SCOPED_TRACE(i);
            gust::Label* label = map->boardLabel(i);
            const float box = label->getDimensions().width > 0 ? label->getDimensions().width : 100;
            EXPECT_LE(label->getRenderedWidth(), box + 0.5f);
            EXPECT_LE(box, map->board(i)->getContentSize().width);
        }
    }
}

TEST_F(LevelMapTest, BoardLabelsFollowTheLanguage) {
    struct Case {
        const char* device;
        float size;
        gust::Size box1, box3, box5;
    };
    const Case cases[] = {
        {"en", 25, {120, 150}, {0, 0}, {120, 150}},
        {"fr", 20, {100, 150}, {80, 150}, {140, 150}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        relaunch(LaunchOptions().language(c.device));
        Level_Screen* map = enterLevelMap();
        EXPECT_EQ(map->boardLabel(1)->getString(), VexMultiLanguageString("LEVEL_TXT_1"));
        EXPECT_EQ(map->boardLabel(1)->getFontSize(), c.size);
        EXPECT_EQ(map->boardLabel(1)->getDimensions(), c.box1);
        EXPECT_EQ(map->boardLabel(3)->getDimensions(), c.box3);
        EXPECT_EQ(map->boardLabel(5)->getDimensions(), c.box5);
        EXPECT_FLOAT_EQ(map->boardLabel(2)->getRotation(), -5.f);
    }
}

}  // namespace
