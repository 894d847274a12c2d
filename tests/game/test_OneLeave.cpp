// A screen leaves once: whatever starts a change of scene first (back key, level tap, back
// button, panel button, a flag of the chooser) wins, and everything else that would leave the
// same screen in that frame or while the first waits is refused, wherever its timer lives.
#include "GameScreen.h"
#include "MenuTest.h"
#include "SettingPanel.h"
#include "render/MenuItemImage.h"

namespace {

// A phase with a gate, the standard back key and the settings panel.
class GatedPhase : public gust::Layer, public GatedScreen {
public:
    static GatedPhase* create() { return gust::createAutoreleased<GatedPhase>(); }
    bool init() override {
        if (!Layer::init()) return false;
        setKeypadEnabled(true);
        panel = SettingPanel::create();
        addChild(panel, 1000);
        return true;
    }
    void keyBackClicked() override { ScreenFlow::standardBackKey(this, gate_); }
    InputGate& inputGate() override { return gate_; }
    SettingPanel* panel = nullptr;

private:
    InputGate gate_{this};
};

class OneLeaveTest : public MenuTest {
protected:
    void TearDown() override {
        Routes::standIn(Route::LevelMap) = nullptr;
        MenuTest::TearDown();
    }
    Level_Screen* readyMap() {
        Level_Screen* map = enterLevelMap();
        advance(2.6);
        clearRecords();
        return map;
    }
    // The level map's scenes are counted as they are built.
    void countLevelMaps() {
        Routes::standIn(Route::LevelMap) = [this] {
            ++levelMapsBuilt;
            return Level_Screen::scene();
        };
    }
    GatedPhase* enterGatedPhase() {
        gust::Scene* scene = gust::Scene::create();
        auto* phase = GatedPhase::create();
        scene->addChild(phase);
        gust::Director::getInstance()->replaceScene(scene);
        frames(1);
        SettingPanel* panel = phase->panel;
        tap(panel->item(SettingPanel::kGearTag)->convertToWorldSpaceAR({0, 0}));
        advance(1.05);
        clearRecords();
        return phase;
    }
    static gust::Vec2 where(gust::MenuItemImage* item) {
        return item->convertToWorldSpaceAR({0, 0});
    }
    int levelMapsBuilt = 0;
};

struct SameFrame {
    const char* what;
    bool backFirst;
    bool backButton;  // the map's back button instead of the back key
};

class LevelMapSameFrame : public OneLeaveTest, public testing::WithParamInterface<SameFrame> {};

TEST_P(LevelMapSameFrame, BackAndALevelTapLeaveOnceForTheFirst) {
    const SameFrame& c = GetParam();
    Level_Screen* map = readyMap();
    const gust::Vec2 level = map->levelPicture(2)->getPosition() + gust::Vec2(0, 60);
    const gust::Vec2 backButton = map->backButton()->getPosition();
    auto back = [&] {
        if (c.backButton)
            touchDown(backButton, 1);
        else
            pressBack();
    };
    if (c.backFirst) back();
    touchDown(level);
    if (!c.backFirst) back();
    frames(1);
    touchUp(level);
    if (c.backButton) touchUp(backButton, 1);
    EXPECT_EQ(map->chosenLevel(), c.backFirst ? 0 : 2);
    advance(3.0);  // the map is gone now

    ASSERT_EQ(events("scene").size(), 1u);
    EXPECT_EQ(events("scene")[0]["name"], c.backFirst ? "HelloWorld" : "Phase1_CutTheKite");
}

INSTANTIATE_TEST_SUITE_P(Orders, LevelMapSameFrame,
                         testing::Values(SameFrame{"back_key_then_level", true, false},
                                         SameFrame{"level_then_back_key", false, false},
                                         SameFrame{"back_button_then_level", true, true},
                                         SameFrame{"level_then_back_button", false, true}),
                         [](const auto& test) { return std::string(test.param.what); });

TEST_F(OneLeaveTest, TheChooserOpenedOverTheMapCannotBringInputBackOnceALevelIsChosen) {
    Level_Screen* map = readyMap();
    ASSERT_NE(openChooser(map->languageButton()), nullptr);
    pressBack();  // closes the chooser; the back key comes on again a second later
    advance(0.1);
    tap(map->levelPicture(2)->getPosition() + gust::Vec2(0, 60));
    advance(0.95);
    EXPECT_FALSE(map->isKeypadEnabled());
    EXPECT_FALSE(map->isTouchEnabled());
    pressBack();
    advance(1.0);
    EXPECT_EQ(scenesShown(), std::vector<std::string>{"Phase1_CutTheKite"});
}

class PanelSameFrame : public OneLeaveTest, public testing::WithParamInterface<bool> {};

TEST_P(PanelSameFrame, PanelButtonAndBackKeyBuildOneLevelMap) {
    const bool backFirst = GetParam();
    countLevelMaps();
    GatedPhase* phase = enterGatedPhase();
    gust::MenuItemImage* button = phase->panel->item(SettingPanel::kLevelMapTag);
    // A menu item answers when the finger lifts.
    touchDown(where(button));
    frames(1);
    if (backFirst) pressBack();
    touchUp(where(button));
    if (!backFirst) pressBack();
    // A second press while the first waits (or fades) changes nothing either.
    tap(where(button));
    EXPECT_FALSE(phase->isKeypadEnabled());
    advance(3.0);  // the phase is gone now

    EXPECT_EQ(levelMapsBuilt, 1);
    ASSERT_EQ(events("scene").size(), 1u);
    EXPECT_EQ(events("scene")[0]["name"], "Level_Screen");
    EXPECT_EQ(events("scene")[0]["transition"], backFirst ? 1.0 : 1.5);
}

INSTANTIATE_TEST_SUITE_P(Orders, PanelSameFrame, testing::Bool(), [](const auto& test) {
    return std::string(test.param ? "back_key_first" : "button_first");
});

TEST_F(OneLeaveTest, TwoFlagsInOneFrameStoreOneChoiceAndRestartTheMenuOnce) {
    HelloWorld* menu = enterMainMenu();
    advance(2.6);
    ASSERT_NE(openChooser(menu->languageButton()), nullptr);
    clearRecords();
    touchDown(flagPoint(1), 0);
    touchDown(flagPoint(2), 1);
    frames(1);
    touchUp(flagPoint(1), 0);
    touchUp(flagPoint(2), 1);
    advance(1.0);
    EXPECT_EQ(scenesShown(), std::vector<std::string>{"HelloWorld"});
    EXPECT_EQ(javaCalls("call_multilang").size(), 1u);
}

TEST_F(OneLeaveTest, PlayPressedTwiceOpensOneLevelMap) {
    HelloWorld* menu = enterMainMenu();
    advance(4.1);
    const gust::Vec2 play = menu->playButton()->getPosition();
    touchDown(play, 0);
    touchDown(play, 1);
    frames(1);
    touchUp(play, 0);
    touchUp(play, 1);
    advance(1.5);
    EXPECT_EQ(scenesShown(), std::vector<std::string>{"Level_Screen"});
}

}  // namespace
