// The language chooser: a pick stores the language for good and restarts the main menu in it,
// from either screen; the backdrop swallows taps; closing brings the promotion back only on
// the main menu.
#include "MenuTest.h"

namespace {

class ChooserTest : public MenuTest {
protected:
    LanguageSelection* openFromMainMenu() {
        HelloWorld* menu = enterMainMenu();
        advance(2.6);
        LanguageSelection* popup = openChooser(menu->languageButton());
        clearRecords();
        return popup;
    }
    LanguageSelection* openFromLevelMap() {
        Level_Screen* map = enterLevelMap();
        advance(2.6);
        LanguageSelection* popup = openChooser(map->languageButton());
        clearRecords();
        return popup;
    }
};

struct PickCase {
    int flag;
    int languageId;
    bool fromLevelMap;
};

class ChooserPick : public ChooserTest, public testing::WithParamInterface<PickCase> {};

TEST_P(ChooserPick, StoresTheChoiceAndRestartsTheMainMenuInIt) {
    const PickCase& c = GetParam();
    LanguageSelection* popup = c.fromLevelMap ? openFromLevelMap() : openFromMainMenu();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(LanguageSelection::languageOfFlag(c.flag), c.languageId);

    tap(flagPoint(c.flag));
    EXPECT_EQ(LanguageID, c.languageId);
    EXPECT_FALSE(isMultiLanguagePopupOpen);
    EXPECT_EQ(effectsPlayed("Other button.mp3"), 1);
    EXPECT_TRUE(settings().getBool(StoredKey::IsLocalAppLanguage));
    EXPECT_EQ(settings().getInt(StoredKey::MyMultiLanguageID), c.languageId);
    int flushes = 0;
    for (const auto& e : events("setting")) flushes += e.value("op", "") == "flush";
    EXPECT_EQ(flushes, 2);
    // The id is flushed before the flag that commits it.
    std::vector<std::string> written;
    for (const auto& e : events("setting")) written.push_back(e.value("key", "flush"));
    EXPECT_EQ(written, (std::vector<std::string>{StoredKey::MyMultiLanguageID, "flush",
                                                 StoredKey::IsLocalAppLanguage, "flush"}));
    ASSERT_EQ(javaCalls("call_multilang").size(), 1u);
    EXPECT_EQ(javaCalls("call_multilang")[0].call.args,
              std::vector<std::string>{std::to_string(c.languageId)});
    EXPECT_EQ(javaCalls("showMore").size(), 1u);
    // Parked out of sight until the scene goes.
    EXPECT_GT(popup->getPositionX(), 1e6f);

    advance(0.15);
    EXPECT_TRUE(events("scene").empty());
    advance(0.1);
    ASSERT_EQ(events("scene").size(), 1u);
    EXPECT_EQ(events("scene")[0]["name"], "HelloWorld");
    EXPECT_EQ(events("scene")[0]["transition"], 0.0);

    // The next launch keeps the choice whatever the device says.
    relaunch(LaunchOptions().language("ru"));
    EXPECT_EQ(LanguageID, c.languageId);
}

INSTANTIATE_TEST_SUITE_P(Flags, ChooserPick,
                         testing::Values(PickCase{0, 54, false}, PickCase{1, 19, false},
                                         PickCase{2, 10, false}, PickCase{3, 15, false},
                                         PickCase{4, 41, false}, PickCase{5, 29, false},
                                         PickCase{6, 26, false}, PickCase{7, 34, false},
                                         PickCase{8, 2, false}, PickCase{9, 21, false},
                                         PickCase{10, 13, false}, PickCase{1, 19, true},
                                         PickCase{10, 13, true}),
                         [](const auto& test) {
                             return "flag" + std::to_string(test.param.flag) +
                                    (test.param.fromLevelMap ? "_on_level_map" : "_on_main_menu");
                         });

TEST_F(ChooserTest, BackdropSwallowsTapsMeantForTheScreenBelow) {
    LanguageSelection* popup = openFromLevelMap();
    ASSERT_NE(popup, nullptr);
    auto* map = runningLayerAs<Level_Screen>();
    // The kite tree and the back button lie under the backdrop, clear of every flag.
    tap(map->kiteTree()->getPosition());
    tap({512, 60});
    advance(1.2);
    EXPECT_EQ(map->chosenLevel(), 0);
    EXPECT_TRUE(isMultiLanguagePopupOpen);
    EXPECT_EQ(runningLayer(), map);
    EXPECT_TRUE(events("scene").empty());
    EXPECT_EQ(effectsPlayed("Other button.mp3"), 0);
}

TEST_F(ChooserTest, CloseBringsThePromotionBackOnlyOnTheMainMenu) {
    for (bool fromLevelMap : {false, true}) {
        SCOPED_TRACE(fromLevelMap ? "level map" : "main menu");
        relaunch(LaunchOptions());
        LanguageSelection* popup = fromLevelMap ? openFromLevelMap() : openFromMainMenu();
        ASSERT_NE(popup, nullptr);
        gust::Layer* below = runningLayer();
        tap(popup->closeItem()->convertToWorldSpaceAR({0, 0}));
        EXPECT_FALSE(isMultiLanguagePopupOpen);
        EXPECT_EQ(effectsPlayed("Other button.mp3"), 1);
        EXPECT_EQ(javaCalls("showMore").size(), 1u);
        EXPECT_EQ(javaCalls("mainScreenTrue").size(), fromLevelMap ? 0u : 1u);
        for (gust::Node* child : below->getChildren())
            EXPECT_EQ(dynamic_cast<LanguageSelection*>(child), nullptr);
        EXPECT_FALSE(settings().getBool(StoredKey::IsLocalAppLanguage));
    }
}

TEST_F(ChooserTest, ButtonsSitOnTheDesignGrid) {
    LanguageSelection* popup = openFromMainMenu();
    ASSERT_NE(popup, nullptr);
    for (int n = 0; n < LanguageSelection::kFlagCount; ++n) {
        EXPECT_EQ(popup->flagItem(n)->getTag(), n);
        EXPECT_EQ(popup->flagItem(n)->convertToWorldSpaceAR({0, 0}), flagPoint(n));
        EXPECT_FLOAT_EQ(popup->flagItem(n)->getScale(), 0.6f);
    }
    EXPECT_EQ(popup->closeItem()->convertToWorldSpaceAR({0, 0}), gust::Vec2(880, 691));
    EXPECT_FLOAT_EQ(popup->backgroundItem()->getScaleX(), 1.2f);
    EXPECT_EQ(I5_Height, 0);
}

}  // namespace
