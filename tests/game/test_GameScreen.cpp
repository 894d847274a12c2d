// The frame every screen shares: each screen's own start-up values, input timers, the
// standard back key, view scaling and the throttled effect.
#include <map>

#include "CCSoundAction.h"
#include "GameScreen.h"
#include "HelloWorld.h"
#include "Level_Screen.h"
#include "Phase1_CreateTheKite.h"
#include "Phase1_CutTheKite.h"
#include "Phase3_Knot.h"
#include "Phase5_FlyTheKite.h"
#include "Phase5_Puzzle.h"
#include "Phase5_UseFly.h"
#include "phase2_decoration.h"
#include "ToolkitTest.h"
#include "actions/Actions.h"
#include "render/Sprite.h"

using namespace gust;

namespace {

int screensAlive = 0;

// A screen that builds nothing but a cached picture, between the shared head and tail.
template <const ScreenStartup& Setup>
class NamedScreen : public GameScreen<NamedScreen<Setup>> {
public:
    // Taken from the template argument, so two screens with different start-up values are
    // different types.
    static inline const ScreenStartup& kStartup = Setup;
    NamedScreen() { ++screensAlive; }
    ~NamedScreen() override { --screensAlive; }
    bool init() override {
        if (!this->initHead()) return false;
        // Added between head and tail so that its fate tells which of them empties the texture
        // cache: it survives a clearing by the head and is lost to one by the tail.
        TextureCache::shared().addImage(Image(2, 2), "built during init");
        this->initTail();
        return true;
    }
    bool playCutSound() { return this->playThrottledEffect("CUT.mp3"); }
};

// These refer to the screens' own static values, so the tests run on what the game uses, and they
// can serve as template arguments.
constexpr const ScreenStartup &kHelloWorld = HelloWorld::kStartup, &kLevel = Level_Screen::kStartup,
                              &kCut = Phase1_CutTheKite::kStartup,
                              &kCreate = Phase1_CreateTheKite::kStartup,
                              &kDeco = phase2_decoration::kStartup, &kKnot = Phase3_Knot::kStartup,
                              &kFly = Phase5_FlyTheKite::kStartup,
                              &kPuzzle = Phase5_Puzzle::kStartup,
                              &kUseFly = Phase5_UseFly::kStartup;

// Builds the screen as its own scene; the layer and its scene are returned.
using Maker = std::function<Layer*()>;
template <const ScreenStartup& Setup>
Layer* make() {
    Scene* s = NamedScreen<Setup>::scene();
    // A scene without children gives null, which ScreenStart reports as a failure before using the
    // layer.
    return s->getChildren().empty() ? nullptr : static_cast<Layer*>(s->getChildren().front());
}

// Keyed by the screen's name, so names must differ: a repeated key would be dropped silently.
// Looking up a name that is not here throws.
const std::map<std::string, Maker> kMakers = {
    {kHelloWorld.screen, make<kHelloWorld>},
    {kLevel.screen, make<kLevel>},
    {kCut.screen, make<kCut>},
    {kCreate.screen, make<kCreate>},
    {kDeco.screen, make<kDeco>},
    {kKnot.screen, make<kKnot>},
    {kFly.screen, make<kFly>},
    {kPuzzle.screen, make<kPuzzle>},
    {kUseFly.screen, make<kUseFly>},
};

// Being below zero, it sorts ahead of all real times and marks samples taken before the scene is
// shown.
constexpr double kRightAfterInit = -1;

// One row of expectations for a screen. A runningLevel of 42 means that the screen must leave the
// global as it found it.
struct StartCase {
    const char* screen;
    const char* reported;
    int runningLevel;  // Running_Level is 42 before the screen starts
    // False means the cache is emptied after init has built its pictures, so these go too; the
    // last screen's pictures are gone in both cases.
    bool cacheEmptiedAtStart;
    std::vector<std::pair<double, bool>> touch;    // seconds after the scene runs -> enabled
    std::vector<std::pair<double, bool>> backKey;  // likewise
};
// Makes a failing test print the screen's name instead of the raw bytes of the row.
void PrintTo(const StartCase& c, std::ostream* os) {
    *os << c.screen;
}

// Samples stand in pairs around the moment of a switch: touch off at 2.45 and on at 2.55 places
// the level map's touch-on near 2.5 s, and 1.95 with 2.05 does the same for the back key at 2 s.
const StartCase kStarts[] = {
    {kHelloWorld.screen,
     "Breezle: Main screen",
     42,
     false,
     // The main menu arms its own input timers (its own tests follow them).
     {{kRightAfterInit, false}, {4.1, false}},
     {{1.55, false}}},
    {kLevel.screen,
     "Breezle: Level screen",
     42,
     true,
     {{kRightAfterInit, false}, {2.45, false}, {2.55, true}},
     {{1.95, false}, {2.05, true}}},
    {kCut.screen,
     "Breezle: Phase 1-Cut the kits",
     1,
     true,
     {{kRightAfterInit, true}},
     {{1.95, false}, {2.05, true}}},
    {kCreate.screen,
     "Breezle: Phase 1-Create the kits",
     1,
     true,
     {{kRightAfterInit, false}, {5, false}},
     {{1.95, false}, {2.05, true}}},
    {kDeco.screen,
     "Breezle: Phase 2-Kite Decoration",
     2,
     true,
     {{kRightAfterInit, false}, {2.95, false}, {3.05, true}},
     {{1.95, false}, {2.05, true}}},
    {kKnot.screen,
     "Breezle: Phase 3-Knot",
     3,
     true,
     {{kRightAfterInit, false}, {0.02, true}},
     {{1.95, false}, {2.05, true}}},
    {kFly.screen,
     "Breezle: Phase 5-Fly the kits",
     4,
     true,
     {{kRightAfterInit, true}, {3, true}},
     {{1.95, false}, {2.05, true}}},
    {kPuzzle.screen,
     "Breezle: Phase 5-Puzzle",
     42,
     false,
     {{kRightAfterInit, true}},
     {{1.95, false}, {2.05, true}}},
    {kUseFly.screen,
     "Breezle: Phase 5-Use Fly",
     5,
     true,
     {{kRightAfterInit, false}, {0.02, true}},
     {{1.95, false}, {2.05, true}}},
};

class ScreenStart : public ToolkitTest, public ::testing::WithParamInterface<StartCase> {};

// Checks first what init alone has done, with the scene not yet shown, then shows it and follows
// both inputs along one clock.
TEST_P(ScreenStart, FollowsItsRowOfTheTable) {
    const StartCase& c = GetParam();
    Running_Level = 42;
    TextureCache::shared().addImage(Image(2, 2), "left by the last screen");
    Layer* layer = kMakers.at(c.screen)();
    ASSERT_NE(layer, nullptr);

    EXPECT_EQ(Running_Level, c.runningLevel);
    EXPECT_EQ(TextureCache::shared().textureForKey("left by the last screen"), nullptr);
    EXPECT_EQ(TextureCache::shared().textureForKey("built during init") != nullptr,
              c.cacheEmptiedAtStart);
    // Counts the layer's children by type, so a second reporter fails the test just as a missing
    // one does.
    int reporters = 0;
    for (Node* child : layer->getChildren())
        reporters += dynamic_cast<GoogleAnalytics*>(child) != nullptr;
    EXPECT_EQ(reporters, 1);
    EXPECT_TRUE(logged(std::string("\"") + c.reported + "\" not sent"));
    EXPECT_FALSE(layer->isKeypadEnabled());

    // Touch and back-key samples in time order.
    std::vector<std::tuple<double, bool, bool>> samples;  // time, is touch, expected
    for (auto [t, on] : c.touch) samples.emplace_back(t, true, on);
    for (auto [t, on] : c.backKey) samples.emplace_back(t, false, on);
    // The clock only runs forward, so both kinds of sample are merged by time. The level map's
    // order becomes touch at -1, back key at 1.95 and 2.05, then touch at 2.45 and 2.55.
    std::sort(samples.begin(), samples.end());
    double now = kRightAfterInit;
    for (auto [t, isTouch, on] : samples) {
        if (t > now) {
            // The first sample with a real time puts the scene on show and restarts the count from
            // 0, so that this sample waits its full time.
            if (now == kRightAfterInit) {
                // No frame has run since the scene was made, so the director takes hold of it
                // before the pool lets go.
                Director::getInstance()->replaceScene(static_cast<Scene*>(layer->getParent()));
                frames(1);  // the scene runs from the end of this frame
                now = 0;
            }
            // Only the difference is run: from the sample at 1.95 to the one at 2.05 that is 0.1
            // s. Samples at the same time share one moment.
            advance(t - now);
            now = t;
        }
        if (isTouch) {
            EXPECT_EQ(layer->isTouchEnabled(), on) << "touch at " << t << " s";
        } else {
            EXPECT_EQ(layer->isKeypadEnabled(), on) << "back key at " << t << " s";
        }
    }
}

// Test names may hold only letters, digits and underscores, hence caseName.
INSTANTIATE_TEST_SUITE_P(GameScreen, ScreenStart, ::testing::ValuesIn(kStarts),
                         [](const auto& test) { return ToolkitTest::caseName(test.param.screen); });

class ScreenTest : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        // Counts each request for the level map and answers with an empty scene, so the real one
        // is not built. The function keeps a pointer to this fixture and must be cleared in
        // TearDown before the fixture goes.
        Routes::standIn(Route::LevelMap) = [this] {
            ++levelMapsBuilt;
            Scene* s = Scene::create();
            s->addChild(Layer::create());
            return s;
        };
    }
    void TearDown() override {
        Routes::standIn(Route::LevelMap) = nullptr;
        ToolkitTest::TearDown();
        // The counter is global, so a screen still alive here would also upset the counts of later
        // tests.
        EXPECT_EQ(screensAlive, 0);
    }
    Layer* show(const ScreenStartup& screen) { return show(screen.screen); }
    // The layer returned belongs to its scene. Once a fade to another scene has ended, the pointer
    // must not be used.
    Layer* show(const std::string& screen) {
        Layer* layer = kMakers.at(screen)();
        Director::getInstance()->replaceScene(static_cast<Scene*>(layer->getParent()));
        frames(1);
        return layer;
    }
    int levelMapsBuilt = 0;
};

// Every phase's back key leads to the level map through a 1.0 s round fade.
class PhaseBackKey : public ScreenTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(PhaseBackKey, LeavesForTheLevelMapOnceAfterTwoSeconds) {
    SoundEngine::shared().playBackgroundMusic("MAIN SCREEN.mp3");
    Layer* layer = show(GetParam());
    // The sound starts at 1 s and the press that counts comes at about 2.1 s, so leaving has both
    // a running action and a started voice to stop.
    layer->runAction(Sequence::create(DelayTime::create(1.f),
                                      CCSoundAction::create("TURN IT UP SIDE DOWN .mp3", 1.54f),
                                      nullptr));
    // The back key comes on at 2.0 s: this stops just short of it, and the 0.2 s further down
    // passes it.
    advance(1.9);
    pressBack();
    frames(1);
    EXPECT_EQ(levelMapsBuilt, 0) << "too early";
    EXPECT_EQ(runningLayer(), layer);

    advance(0.2);
    // Drops the record of the voice starting, so the sound log below holds only what leaving did.
    clearRecords();
    pressBack();
    EXPECT_EQ(levelMapsBuilt, 1);
    EXPECT_FALSE(layer->isKeypadEnabled());
    EXPECT_EQ(layer->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(soundLog(), (std::vector<std::string>{"stop #1", "stopAll"})) << "the voice is cut";
    EXPECT_TRUE(events("music").empty()) << "the music plays on";
    EXPECT_TRUE(SoundEngine::shared().isBackgroundMusicPlaying());

    // The level map is built within the press itself, but the fade is the running scene only after
    // the next frame.
    frames(1);
    ASSERT_TRUE(inTransition());
    auto* fade = dynamic_cast<TransitionFade*>(Director::getInstance()->getRunningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), 1.0f);
    layer->setKeypadEnabled(true);  // even a back key switched on again is not heard in the fade
    pressBack();
    advance(0.5);
    pressBack();
    // With the 0.5 s before it this makes 1.1 s, just past the end of the 1.0 s fade.
    advance(0.6);
    EXPECT_FALSE(inTransition());
    EXPECT_EQ(levelMapsBuilt, 1);
    EXPECT_EQ(screensAlive, 0) << "only the level map is left";
    EXPECT_EQ(runningLayerName(), "Layer");
}

INSTANTIATE_TEST_SUITE_P(GameScreen, PhaseBackKey,
                         ::testing::Values(kCut.screen, kCreate.screen, kDeco.screen, kKnot.screen,
                                           kFly.screen, kPuzzle.screen, kUseFly.screen),
                         [](const auto& test) { return std::string(test.param); });

// A screen opened over another (the maze over the park) leaves with it: whichever of the two
// leaves first, the other's leave is refused, so one back press builds one level map.
TEST_F(ScreenTest, AScreenOverAnotherLeavesWithIt) {
    // In the first round the back press starts the leave from the front screen. In the second the
    // screen below is already leaving for a plain scene, so the press must build no level map and
    // the count stays 0.
    for (bool screenBelowFirst : {false, true}) {
        levelMapsBuilt = 0;
        Layer* below = show(kKnot);
        Layer* over = NamedScreen<kPuzzle>::create();
        below->addChild(over, 50);
        advance(2.1);
        ASSERT_TRUE(over->isKeypadEnabled() && below->isKeypadEnabled());
        // The two screens have separate gates, so a refusal on one after the other has left must
        // have passed between them.
        ASSERT_NE(InputGate::of(over), InputGate::of(below));
        if (screenBelowFirst) {
            EXPECT_TRUE(InputGate::of(below)->leave(Scene::create(), 1.0f));
        }
        pressBack();  // the screen in front hears it first
        EXPECT_EQ(levelMapsBuilt, screenBelowFirst ? 0 : 1);
        EXPECT_TRUE(InputGate::of(below)->isLeaving());
        // In the first round this gate never started a leave itself, yet it must refuse because
        // the screen above it did.
        EXPECT_FALSE(InputGate::of(below)->leave(Scene::create(), 1.0f));
        advance(1.1);
        EXPECT_EQ(screensAlive, 0);
    }
}

TEST_F(ScreenTest, NextScreenFreesThePreviousScreensPictures) {
    Layer* cutting = show(kCut);
    // The test holds one reference of its own. A count above 1 therefore means that something else
    // still uses the picture, and exactly 1 that all others have let go.
    RefPtr<Texture> paper(TextureCache::shared().addImage(Image(8, 8), "paper only here"));
    cutting->addChild(Sprite::createWithTexture(paper.get()));
    // The next screen is built in full before the fade starts, so its start-up empties the cache
    // while the old screen is still on view.
    ScreenFlow::replaceScene(NamedScreen<kCreate>::scene(), 1.5f);
    frames(1);
    EXPECT_EQ(TextureCache::shared().textureForKey("paper only here"), nullptr)
        << "dropped from the cache by the next screen";
    EXPECT_GT(paper->getReferenceCount(), 1u) << "still shown while the old screen fades out";
    advance(1.6);
    EXPECT_EQ(screensAlive, 1) << "one screen alive after the fade";
    EXPECT_EQ(paper->getReferenceCount(), 1u) << "freed with the old screen";
    EXPECT_NE(runningLayerAs<NamedScreen<kCreate>>(), nullptr);
}

TEST_F(ScreenTest, ScaleTakenAtStartAndAnimatedWhenItArrives) {
    // The size of the number is the scale in hundredths and its sign picks the fixed edge: 90
    // gives 0.9 held at the top, -89 gives 0.89 held at the bottom.
    ScalePixels = 90;
    Layer* layer = show(kKnot);
    EXPECT_FLOAT_EQ(layer->getScaleY(), 0.9f);
    EXPECT_EQ(layer->getAnchorPoint(), Vec2(0.5f, 1.0f));
    EXPECT_FALSE(IsScaleWithAnimation);
    ScalePixels = -89;
    // The flag asks for one animated change and is switched off again when the screen takes it up.
    IsScaleWithAnimation = true;
    advance(0.6);
    EXPECT_FLOAT_EQ(layer->getScaleY(), 0.89f);
    EXPECT_EQ(layer->getAnchorPoint(), Vec2(0.5f, 0.0f));
    EXPECT_FALSE(IsScaleWithAnimation);
}

struct ThrottleCase {
    const ScreenStartup* screen;
    double holdSeconds;                  // how long the effect keeps the flag set
    std::vector<std::string> onRelease;  // sound calls made by SetSound
};
void PrintTo(const ThrottleCase& c, std::ostream* os) {
    *os << c.screen->screen;
}

class Throttle : public ScreenTest, public ::testing::WithParamInterface<ThrottleCase> {};

// Tries the effect again and again during the hold time, then just after it. The refused tries
// must neither make a sound nor lengthen the hold.
TEST_P(Throttle, OneEffectPerSecondReleasedBySetSound) {
    Layer* layer = show(*GetParam().screen);
    auto play = [&] {
        // The screen types share no base that has playCutSound, so the address of the start-up
        // values picks the cast. Whatever is not matched is taken for the puzzle, so a new row for
        // another screen needs its own branch.
        if (GetParam().screen == &kCut)
            return static_cast<NamedScreen<kCut>*>(layer)->playCutSound();
        if (GetParam().screen == &kCreate)
            return static_cast<NamedScreen<kCreate>*>(layer)->playCutSound();
        return static_cast<NamedScreen<kPuzzle>*>(layer)->playCutSound();
    };
    EXPECT_TRUE(play());
    // At 60 frames a second, rounded to the nearest whole frame: 0.7 s becomes 42.
    const int holdFrames = static_cast<int>(GetParam().holdSeconds * 60 + 0.5);
    // Goes in steps of at most 10 frames and stops 3 short of the release. For 42 frames the tries
    // come after 10, 20, 30 and 39.
    for (int done = 0; done < holdFrames - 3;) {
        int n = std::min(10, holdFrames - 3 - done);
        frames(n);
        done += n;
        EXPECT_FALSE(play()) << "busy after " << done << " frames";
    }
    EXPECT_EQ(soundLog(), std::vector<std::string>{"play CUT.mp3 #1"});
    // From 39 this reaches frame 44, two past the release at 42.
    frames(5);  // just after the hold time
    std::vector<std::string> expected{"play CUT.mp3 #1"};
    // What the release itself does differs by screen: one stops the effect by its id, one stops
    // all effects and one makes no sound call.
    expected.insert(expected.end(), GetParam().onRelease.begin(), GetParam().onRelease.end());
    EXPECT_EQ(soundLog(), expected);
    EXPECT_TRUE(play()) << "free again";
}

INSTANTIATE_TEST_SUITE_P(GameScreen, Throttle,
                         ::testing::Values(ThrottleCase{&kCut, 1.0, {"stop #1"}},
                                           ThrottleCase{&kCreate, 0.7, {}},
                                           ThrottleCase{&kPuzzle, 1.0, {"stopAll"}}),
                         [](const auto& test) { return std::string(test.param.screen->screen); });

}  // namespace
