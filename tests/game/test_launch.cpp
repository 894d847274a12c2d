// Start-up, the splash, background and foreground, and later renderer starts.
#include "GameFixture.h"
#include "VexMultiLanguageString.h"
#include "core/GraphicsContext.h"
#include "core/NotificationCenter.h"
#include "render/Sprite.h"

namespace {

// A stand-in for the main menu, to watch the splash leave.
class MenuStandIn : public gust::Layer {
public:
    // Given to LaunchOptions::menu() as the maker of the scene after the splash;
    // runningLayerName() then reports "MenuStandIn", which cannot be mistaken for the real menu's
    // "HelloWorld".
    static gust::Scene* scene() {
        auto* s = gust::Scene::create();
        s->addChild(gust::createAutoreleased<MenuStandIn>());
        return s;
    }
};

class LaunchTest : public GameFixture {};

// The fixture has already launched the game when the body runs. Nothing is stored at that point,
// so both sound switches stand at 1 and the language at 13, the id that the device code "en" and
// unlisted codes map to.
TEST_F(LaunchTest, StartsWithSplashAndTheGlobalsOfAFreshInstall) {
    EXPECT_EQ(runningLayerName(), "SplashScreen");
    EXPECT_EQ(scenesShown(), std::vector<std::string>{"SplashScreen"});
    EXPECT_FALSE(isIphone5);
    EXPECT_EQ(My_ScreenSize, gust::Size(1024, 768));
    EXPECT_EQ(gust::Director::getInstance()->getWinSize(), gust::Size(1024, 768));
    EXPECT_DOUBLE_EQ(gust::Director::getInstance()->getAnimationInterval(), 1.0 / 60);
    EXPECT_EQ(LanguageID, 13);
    EXPECT_EQ(music, 1);
    EXPECT_EQ(sound_flag, 1);
    EXPECT_EQ(WhichPaper, 1);
    EXPECT_EQ(WhichShape, 1);
    EXPECT_EQ(Running_Level, 1);
    EXPECT_FLOAT_EQ(ScalePixels, 100.f);
    EXPECT_FALSE(settings().getBool(StoredKey::IsLocalAppLanguage));
    EXPECT_FALSE(fileWritten(gust::SettingsStore::kFileName));  // nothing stored by a launch
}

// Checks the order from two sides: a handler takes a snapshot of the globals at the moment of the
// language report, and the recorded events give the sequence of the calls and scenes around it.
TEST_F(LaunchTest, LaunchStepsRunInOrder) {
    // What the language report sees tells the steps before it; what follows it, the rest.
    gust::Size designAtReport, screenAtReport;
    // Starts as true so that the check below also fails when the handler is not run at all.
    bool sceneAtReport = true;
    // The handler has to be in place before the launch, because the report is made during it.
    relaunch(LaunchOptions().language("fr").before([&] {
        bridge().setHandler("call_multilang", [&](const gust::JavaCall&) {
            designAtReport = gust::Director::getInstance()->getWinSize();
            screenAtReport = My_ScreenSize;
            sceneAtReport = gust::Director::getInstance()->getRunningScene() != nullptr;
        });
    }));
    EXPECT_EQ(designAtReport, gust::Size(1024, 768));
    EXPECT_EQ(screenAtReport, gust::Size(1024, 768));
    EXPECT_FALSE(sceneAtReport);

    std::vector<std::string> order;
    // Java calls and scene changes are merged into one list in the order they were recorded; other
    // kinds of event are left out, so they cannot disturb the comparison.
    for (const auto& e : allEvents()) {
        std::string ev = e["ev"];
        if (ev == "java") order.push_back(e["method"].get<std::string>());
        if (ev == "scene") order.push_back("scene " + e["name"].get<std::string>());
    }
    EXPECT_EQ(order,
              (std::vector<std::string>{"call_multilang", "hideMore", "scene SplashScreen"}));
    // One report for the launch, carrying 19, the id of "fr", as a string.
    ASSERT_EQ(javaCalls("call_multilang").size(), 1u);
    EXPECT_EQ(javaCalls("call_multilang")[0].call.args, std::vector<std::string>{"19"});
}

// The key and the tap come first, so a splash that could be skipped would already have left at the
// check after 1.45 s. The next 0.05 s completes the 1.5 s.
TEST_F(LaunchTest, SplashLeadsToTheMainMenuAfterOneAndAHalfSecondsWithoutTransition) {
    relaunch(LaunchOptions().menu(&MenuStandIn::scene));
    pressBack();  // the splash never enables the back key
    tap({512, 384});
    advance(1.45);
    EXPECT_EQ(runningLayerName(), "SplashScreen");
    advance(0.05);
    EXPECT_EQ(runningLayerName(), "MenuStandIn");
    // Event 0 is the splash and event 1 the menu; a transition of 0.0 means a plain replacement.
    ASSERT_EQ(events("scene").size(), 2u);
    EXPECT_EQ(events("scene")[1]["transition"], 0.0);
}

// No menu is passed in here, so the splash builds the real one.
TEST_F(LaunchTest, SplashLeadsToTheRealMainMenu) {
    advance(1.5);
    EXPECT_EQ(runningLayerName(), "HelloWorld");
}

// The design area is 1024 by 768, so its centre is (512, 384). The picture is the only child of
// the layer, which is why child 0 can be cast to a sprite.
TEST_F(LaunchTest, SplashPictureIsCentredAtDesignScale) {
    auto* splash = runningLayer();
    ASSERT_NE(splash, nullptr);
    ASSERT_EQ(splash->getChildrenCount(), 1u);
    auto* sprite = dynamic_cast<gust::Sprite*>(splash->getChildren()[0]);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getPosition(), gust::Vec2(512, 384));
    EXPECT_FLOAT_EQ(sprite->getScaleX(), 1.f);
    EXPECT_FLOAT_EQ(sprite->getScaleY(), 1.f);
    EXPECT_TRUE(splash->isTouchEnabled());
    EXPECT_FALSE(splash->isKeypadEnabled());
}

// Going to the background mutes both volumes whatever the switches say; coming back restores each
// volume from its own switch. Only the music switch decides whether a resume is sent: with music 0
// and sound 1 the effects return to 1 and the music stays at 0 without one.
TEST_F(LaunchTest, BackgroundAndForegroundWithEachSwitchState) {
    struct Case {
        int music;
        unsigned char sound;
        float musicAfter, effectsAfter;
        bool resumed;
    };
    const Case cases[] = {
        {1, 1, 1.f, 1.f, true},
        {1, 0, 1.f, 0.f, true},
        {0, 1, 0.f, 1.f, false},
        {0, 0, 0.f, 0.f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "music " << c.music << " sound " << int(c.sound));
        gust::SoundEngine::shared().playBackgroundMusic("MAIN SCREEN.mp3", true);
        music = c.music;
        sound_flag = c.sound;
        // Drops the records of earlier rounds and of the start of the music, so that a resume
        // found below belongs to this round.
        clearRecords();
        enterBackground();
        EXPECT_FALSE(gust::Director::getInstance()->isAnimating());
        EXPECT_EQ(musicVolume(), 0.f);
        EXPECT_EQ(effectsVolume(), 0.f);
        EXPECT_TRUE(gust::SoundEngine::shared().isBackgroundMusicPlaying());  // muted, not paused
        // The frame count must stand still while frames are asked for, which shows that the
        // director itself has stopped.
        unsigned framesBefore = gust::Director::getInstance()->getTotalFrames();
        frames(10);
        EXPECT_EQ(gust::Director::getInstance()->getTotalFrames(), framesBefore);

        enterForeground();
        EXPECT_TRUE(gust::Director::getInstance()->isAnimating());
        EXPECT_EQ(musicVolume(), c.musicAfter);
        EXPECT_EQ(effectsVolume(), c.effectsAfter);
        bool resumed = false;
        for (const auto& e : events("music")) resumed |= e["op"] == "resume";
        EXPECT_EQ(resumed, c.resumed);
    }
}

// A second renderer start must only announce the return to the foreground. Rerunning the launch
// would show up as a new scene, a Java call, an audio call or a reset global.
TEST_F(LaunchTest, ALaterRendererStartKeepsTheProcessAsItIs) {
    advance(0.5);
    auto* app = AppEntry::application();
    auto* layer = runningLayer();
    int notified = 0;
    // Only its address matters: it is the key under which the observer is added and later removed.
    int observer = 0;
    gust::NotificationCenter::getInstance()->addObserver(&observer, gust::kEventComeToForeground,
                                                         [&](gust::Ref* o) {
                                                             EXPECT_EQ(o, nullptr);
                                                             ++notified;
                                                         });
    // Both values differ from those of a fresh launch (1 and 13), so a reset would be noticed.
    music = 0;
    LanguageID = 19;
    clearRecords();
    rendererInitAgain();
    EXPECT_EQ(AppEntry::application(), app);
    EXPECT_EQ(gust::Application::getInstance(), app);
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(runningLayer(), layer);
    EXPECT_TRUE(events("scene").empty());
    EXPECT_TRUE(bridge().calls().empty());  // no language report, no splash again
    EXPECT_EQ(music, 0);
    EXPECT_EQ(LanguageID, 19);
    EXPECT_TRUE(recordingAudio().calls().empty());
    // The notification centre outlives this test, while the callback holds references to its
    // locals, so it must be removed before they go.
    gust::NotificationCenter::getInstance()->removeAllObservers(&observer);
}

TEST_F(LaunchTest, WideWindowStretchesTheDesignAreaWithoutBorders) {
    // Without the asset pack, a plain splash picture of the design size stands in.
    std::string pictures = writablePath() + "pictures/";
    if (!hasAssets()) {
        std::filesystem::create_directories(pictures);
        gust::Image splash(1024, 768);
        splash.fill({200, 220, 240, 255});
        ASSERT_TRUE(splash.savePng(pictures + "splash_quenda.png"));
    }
    // The search path is set in before() because the splash picture is loaded during the launch.
    relaunch(LaunchOptions().window(1280, 720).before([&] {
        if (!hasAssets()) gust::FileUtils::shared().setSearchPaths({pictures});
    }));
    EXPECT_EQ(gust::Director::getInstance()->getWinSize(), gust::Size(1024, 768));
    // Window corners are design corners.
    gust::Vec2 bottomLeft = gust::Director::getInstance()->convertToGL({0, 720});
    gust::Vec2 topRight = gust::Director::getInstance()->convertToGL({1280, 0});
    EXPECT_NEAR(bottomLeft.x, 0, 1e-3);
    EXPECT_NEAR(bottomLeft.y, 0, 1e-3);
    EXPECT_NEAR(topRight.x, 1024, 1e-3);
    EXPECT_NEAR(topRight.y, 768, 1e-3);
    // The picture has the size of the window, not of the design area, so the points below are
    // window pixels.
    gust::Image shot = screenshot();
    ASSERT_EQ(shot.width(), 1280);
    ASSERT_EQ(shot.height(), 720);
    // The splash fills the window to its edges: no border rows or columns.
    for (auto [x, y] : {std::pair{0, 0}, {1279, 0}, {0, 719}, {1279, 719}, {640, 360}})
        EXPECT_GT(shot.pixel(x, y).a, 0) << x << "," << y;
}

}  // namespace
