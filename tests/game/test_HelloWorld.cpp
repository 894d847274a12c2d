// The main menu: its input timeline and music volumes, the title by language, the buttons.
#include "MenuTest.h"

namespace {

// Runs the main menu from the end of the splash by taps, back presses and a stepped clock, and
// checks the results in the game's globals, the recorded sounds and the calls to Java. The tests
// enter through enterMainMenu, so their records start when the menu has just been built. The menu
// switches its touch on and off several times in its first seconds, so a test first has to advance
// past these moments before its taps count. Picture names are compared only when the assets are
// present.
class MainMenuTest : public MenuTest {};

TEST_F(MainMenuTest, InputTimelineAndMusicVolumesFromEntry) {
    HelloWorld* menu = enterMainMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(gust::SoundEngine::shared().isBackgroundMusicPlaying());
    EXPECT_FLOAT_EQ(musicVolume(), 0.8f);
    EXPECT_FLOAT_EQ(effectsVolume(), 1.0f);

    struct Moment {
        double at;  // seconds after entry
        bool touch, backKey;
        float music;
    };
    // The samples bracket three moments: near 1.5 s touch and back key come on and the music drops
    // from 0.8 to 0.5, near 2.0 s touch alone goes off, and near 2.5 s it returns.
    const Moment timeline[] = {
        {0.1, false, false, 0.8f}, {1.45, false, false, 0.8f}, {1.55, true, true, 0.5f},
        {1.95, true, true, 0.5f},  {2.05, false, true, 0.5f},  {2.45, false, true, 0.5f},
        {2.55, true, true, 0.5f},
    };
    double now = 0;
    for (const Moment& m : timeline) {
        advance(m.at - now);
        now = m.at;
        SCOPED_TRACE(testing::Message() << "at " << m.at << " s");
        EXPECT_EQ(menu->isTouchEnabled(), m.touch);
        EXPECT_EQ(menu->isKeypadEnabled(), m.backKey);
        EXPECT_FLOAT_EQ(musicVolume(), m.music);
    }
    // The title song's own touch-on still comes at 4.0 s.
    menu->setTouchEnabled(false);
    // The clock stands at 2.55 s, so this runs 1.4 s. Touch was switched off by hand because a
    // touch-on would not show while it is already on.
    advance(3.95 - now);
    EXPECT_FALSE(menu->isTouchEnabled());
    advance(0.1);
    EXPECT_TRUE(menu->isTouchEnabled());

    EXPECT_EQ(effectsPlayed("BREEZLE.mp3"), 1);
    EXPECT_EQ(javaCalls("mainScreenTrue").size(), 1u);
    EXPECT_EQ(javaCalls("showMore").size(), 1u);
    EXPECT_EQ(isFromLevel, 0);
    EXPECT_TRUE(isMainScreen);
}

TEST_F(MainMenuTest, MusicSwitchedOffStartsTheTuneSilently) {
    // Has to be set before the menu is entered, since the tune starts with it.
    music = 0;
    HelloWorld* menu = enterMainMenu();
    EXPECT_TRUE(gust::SoundEngine::shared().isBackgroundMusicPlaying());
    EXPECT_FLOAT_EQ(musicVolume(), 0.f);
    // Passes the volume change at 1.5 s, which must not make switched-off music audible.
    advance(1.6);
    EXPECT_FLOAT_EQ(musicVolume(), 0.f);
    if (hasAssets()) {
        EXPECT_EQ(pictureOf(menu->musicButton()), "MAIN_soundof.png");
    }

    // Switched on from the menu, the music comes back at 0.7; off again, silent.
    advance(1.0);
    // Now 2.6 s after entry, past the last touch-on at 2.5 s; a tap between 2.0 and 2.5 s would go
    // unheard.
    tap(menu->musicButton()->getPosition());
    EXPECT_EQ(music, 1);
    EXPECT_FLOAT_EQ(musicVolume(), 0.7f);
    if (hasAssets()) {
        EXPECT_EQ(pictureOf(menu->musicButton()), "MAIN_soundon.png");
    }
    tap(menu->musicButton()->getPosition());
    EXPECT_EQ(music, 0);
    EXPECT_FLOAT_EQ(musicVolume(), 0.f);
}

TEST_F(MainMenuTest, MicSwitchSilencesItsOwnTap) {
    HelloWorld* menu = enterMainMenu();
    advance(2.6);
    tap(menu->micButton()->getPosition());
    EXPECT_EQ(sound_flag, 0);
    EXPECT_FLOAT_EQ(effectsVolume(), 0.f);
    // The tap's effect is still started; it is silent because the effects volume is already 0, not
    // because the call is left out.
    EXPECT_EQ(effectsPlayed("TAP BUTTON.mp3"), 1);
    if (hasAssets()) {
        EXPECT_EQ(pictureOf(menu->micButton()), "MAIN_micof.png");
    }
    tap(menu->micButton()->getPosition());
    EXPECT_EQ(sound_flag, 1);
    EXPECT_FLOAT_EQ(effectsVolume(), 1.f);
}

struct TitleCase {
    const char* device;                 // the device language; nothing stored
    std::vector<std::string> pictures;  // empty: the text title
};

class MainMenuTitle : public MenuTest, public testing::WithParamInterface<TitleCase> {};

TEST_P(MainMenuTitle, ShowsThePictureOfTheLanguageOrTheText) {
    // The language is given with the launch, so it is in place before the menu builds its title.
    relaunch(LaunchOptions().language(GetParam().device));
    HelloWorld* menu = enterMainMenu();
    const auto& want = GetParam().pictures;
    const auto& title = menu->titleNodes();
    if (want.empty()) {
        ASSERT_EQ(title.size(), 1u);
        auto* text = dynamic_cast<gust::Label*>(title[0]);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->getString(), VexMultiLanguageString("Breezle"));
        // In the title pictures' style: big cartoon letters, sun yellow, brown outline, as wide
        // as a title picture at most.
        EXPECT_EQ(text->getFontName(), "LuckiestGuy.ttf");
        EXPECT_GE(text->getFontSize(), 60.f);
        EXPECT_LE(text->getFontSize(), 100.f);
        EXPECT_EQ(text->getColor(), (gust::Color3B{255, 210, 60}));
        EXPECT_TRUE(text->isStrokeEnabled());
        EXPECT_LE(text->getRenderedWidth(), 540.5f);
        EXPECT_EQ(text->getPosition(), gust::Vec2(512, 602));
        return;
    }
    ASSERT_EQ(title.size(), want.size());
    // English has two pictures and the other picture titles one; their order matters, as the title
    // tap below relies on index 1 being the second line.
    for (size_t i = 0; i < want.size(); ++i) {
        auto* sprite = dynamic_cast<gust::Sprite*>(title[i]);
        ASSERT_NE(sprite, nullptr);
        // Without the assets only the number and the type of the nodes are checked.
        if (hasAssets()) {
            EXPECT_EQ(pictureOf(sprite), want[i]);
        }
    }
    EXPECT_EQ(title[0]->getPosition(), gust::Vec2(512, 602));
    // The title grows in from nothing.
    EXPECT_EQ(title[0]->getScaleX(), 0.f);
    advance(1.0);
    EXPECT_NEAR(title[0]->getScaleX(), 1.f, 0.02f);
}

// The last two languages have no picture and take the text branch.
INSTANTIATE_TEST_SUITE_P(Languages, MainMenuTitle,
                         testing::Values(TitleCase{"en", {"MAIN_Title_1.png", "MAIN_Title_2.png"}},
                                         TitleCase{"fr", {"Title_French.png"}},
                                         TitleCase{"hi", {"Title_Hindi.png"}}, TitleCase{"ad", {}},
                                         TitleCase{"it", {}}),
                         [](const auto& test) { return std::string(test.param.device); });

TEST_F(MainMenuTest, TitleTapSingsAgainAndSquashesTheTitle) {
    HelloWorld* menu = enterMainMenu();
    advance(4.1);  // past the touch-ons of the start
    clearRecords();
    gust::Node* title = menu->titleNodes()[1];  // the English second line
    tap(title->getPosition());
    EXPECT_EQ(effectsPlayed("BREEZLE.mp3"), 1);
    EXPECT_FALSE(menu->isTouchEnabled());
    // With the 0.2 s below this brackets the touch-on about 2 s after the tap.
    advance(1.9);
    EXPECT_FALSE(menu->isTouchEnabled());
    advance(0.2);
    EXPECT_TRUE(menu->isTouchEnabled());
}

TEST_F(MainMenuTest, PlayTapLocksTapsAndFadesToTheLevelMap) {
    HelloWorld* menu = enterMainMenu();
    // Just before the title song's touch-on at 4.0 s, which must not open taps again.
    advance(3.8);
    clearRecords();
    // Taken before the tap, to show that it adds exactly one child to the menu.
    const int childrenBefore = static_cast<int>(menu->getChildrenCount());
    for (gust::Sprite* button :
         {menu->playButton(), menu->musicButton(), menu->micButton(), menu->languageButton()})
        EXPECT_EQ(buttonUnder(button->getPosition()), button);
    // A point with no button, so the matches above are not simply an answer given everywhere.
    EXPECT_EQ(buttonUnder({900, 400}), nullptr);
    tap(menu->playButton()->getPosition());
    EXPECT_FALSE(menu->isTouchEnabled());
    EXPECT_EQ(buttonUnder(menu->playButton()->getPosition()), nullptr) << "taps are locked";
    EXPECT_EQ(effectsPlayed("object tap sparkle.mp3"), 1);
    EXPECT_EQ(javaCalls("hideMore").size(), 1u);
    EXPECT_EQ(static_cast<int>(menu->getChildrenCount()), childrenBefore + 1);

    advance(0.3);  // past 4.0 s
    EXPECT_FALSE(menu->isTouchEnabled());
    // Both taps fall on the locked menu: the music stays on and the sparkle count stays at 1.
    tap(menu->musicButton()->getPosition());
    tap(menu->playButton()->getPosition());
    EXPECT_EQ(music, 1);
    EXPECT_EQ(effectsPlayed("object tap sparkle.mp3"), 1);

    // Brings the time since the tap to about 0.5 s, when the change of scene must have been asked
    // for exactly once in spite of the second tap.
    advance(0.2);
    ASSERT_EQ(events("scene").size(), 1u);
    EXPECT_EQ(events("scene")[0]["name"], "Level_Screen");
    EXPECT_EQ(events("scene")[0]["transition"], 0.5);
    // Outlasts the 0.5 s fade, so the level map is the running layer.
    advance(0.6);
    EXPECT_EQ(runningLayerName(), "Level_Screen");
}

TEST_F(MainMenuTest, ChooserOpensOverTheMenuAndTheMenuIgnoresTaps) {
    HelloWorld* menu = enterMainMenu();
    advance(2.6);
    clearRecords();
    LanguageSelection* popup = openChooser(menu->languageButton());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup, language);
    EXPECT_EQ(popup->getLocalZOrder(), 500000);
    EXPECT_TRUE(isMultiLanguagePopupOpen);
    EXPECT_EQ(effectsPlayed("TAP BUTTON.mp3"), 1);
    EXPECT_GE(javaCalls("mainScreenFalse").size(), 1u);

    advance(2.0);
    // Touch must be on here, or the taps below would prove nothing: they have to be ignored
    // because of the chooser, not because the layer hears no touches.
    ASSERT_TRUE(menu->isTouchEnabled());
    EXPECT_EQ(buttonUnder(menu->musicButton()->getPosition()), nullptr) << "behind the chooser";
    EXPECT_NE(buttonUnder({440, 594}), nullptr) << "a flag";
    menu->ccTouchesBegan({});  // an empty set is harmless
    tap(menu->musicButton()->getPosition());
    tap(menu->micButton()->getPosition());
    EXPECT_EQ(music, 1);
    EXPECT_EQ(sound_flag, 1);
}

TEST_F(MainMenuTest, BackKeyClosesTheChooserOrAsksTheActivity) {
    HelloWorld* menu = enterMainMenu();
    advance(2.6);
    // With no chooser open the back key only calls the activity, and the menu stays.
    pressBack();
    EXPECT_EQ(javaCalls("getInstance").size(), 1u);
    EXPECT_TRUE(logged("Open Web View......"));
    EXPECT_TRUE(logged("Back Key Click"));
    EXPECT_EQ(runningLayer(), menu);

    ASSERT_NE(openChooser(menu->languageButton()), nullptr);
    // The first back press has already recorded a getInstance call, which would spoil the check
    // that closing the chooser makes none.
    clearRecords();
    pressBack();
    EXPECT_FALSE(isMultiLanguagePopupOpen);
    EXPECT_EQ(javaCalls("mainScreenTrue").size(), 1u);
    EXPECT_EQ(javaCalls("showMore").size(), 1u);
    EXPECT_TRUE(javaCalls("getInstance").empty());
    // The flag changes within the press, while the chooser is looked for among the children only
    // after a frame.
    frames(1);
    for (gust::Node* child : menu->getChildren())
        EXPECT_EQ(dynamic_cast<LanguageSelection*>(child), nullptr);
}

}  // namespace
