// Every change of screen: each level of the map opens its phase with the stock pictures, and
// every trigger of the game leads to its screen through its fade. The whole game played end to
// end (tests/e2e/game_demo_checks.py) walks the same graph by real play.
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "KiteTables.h"
#include "MenuTest.h"
#include "Phase1_CreateTheKite.h"
#include "Phase1_CutTheKite.h"
#include "Phase3_Knot.h"
#include "Phase5_FlyTheKite.h"
#include "Phase5_Puzzle.h"
#include "Phase5_UseFly.h"
#include "SettingPanel.h"
#include "phase2_decoration.h"
#include "render/Texture.h"

using gust::Vec2;

namespace {

// Design points the child taps (the level map's pictures, the flying scene's popups).
constexpr Vec2 kLevelPoint[5] = {{243, 382}, {600, 408}, {486, 182}, {809, 103}, {886, 472}};
constexpr Vec2 kHelpClose{809, 650}, kDaySky{292, 364};

class ScreenGraph : public MenuTest {
public:
    using MenuTest::advance;
    using MenuTest::pressBack;
    using MenuTest::relaunch;
    using MenuTest::runningLayer;
    using MenuTest::tap;

    void SetUp() override {
        MenuTest::SetUp();
        if (!hasAssets()) GTEST_SKIP() << "the hit boxes come from the generated pictures";
    }

    // A screen put up at once, as if its fade had just ended, given `settle` seconds.
    template <class T>
    T* enter(double settle) {
        gust::Director::getInstance()->replaceScene(T::scene());
        frames(1);
        advance(settle);
        return runningLayerAs<T>();
    }
    // The level map with its input on.
    void readyMap() {
        enterLevelMap();
        advance(2.6);
    }
    // The main menu, 4.5 s in: its input is on for good.
    void readyMenu() {
        enterMainMenu();
        advance(4.5);
    }
    // The cutting scene with paper 5 and shape 5 chosen and the kite cut out.
    void cutOut() {
        auto* cut = enter<Phase1_CutTheKite>(1.5);
        ASSERT_NE(cut, nullptr);
        tap({712, 240});  // paper 5
        advance(1.3);
        tap({953, 263});  // the shape button
        advance(0.8);
        tap({712, 240});  // shape 5
        advance(1.2);
        const auto points = KiteTables::cutPath(5);
        auto at = [&](size_t j) {
            const auto p = points[j % points.size()];
            return cut->convertToWorldSpace({p.x, p.y});
        };
        touchDown(at(0));
        frames(1);
        for (size_t j = 1; j < points.size() + 4; ++j) {
            touchMove(at(j));
            frames(1);
            for (int wait = 0; !cut->isTouchEnabled() && wait < 120; ++wait) frames(1);
        }
        touchUp(at(points.size() + 3));
        advance(1.5);
    }
    // The flying scene with its help closed and the day sky chosen.
    void readyFlying() {
        ShowHelp = 0;
        enter<Phase5_UseFly>(2.0);
        tap(kHelpClose);
        advance(1.2);
        tap(kDaySky);
        advance(1.3);
    }
    // The settings panel of the running screen unfolded, and its level-map button pressed.
    void settingsToLevelMap() {
        SettingPanel* panel = nullptr;
        for (gust::Node* child : runningLayer()->getChildren())
            if (auto* p = dynamic_cast<SettingPanel*>(child)) panel = p;
        ASSERT_NE(panel, nullptr);
        auto press = [&](int tag) { tap(panel->item(tag)->convertToWorldSpaceAR({0, 0})); };
        press(SettingPanel::kGearTag);
        advance(1.05);
        ASSERT_TRUE(panel->isOpen());
        clearRecords();
        press(SettingPanel::kLevelMapTag);
    }

    // The running screen is `name`, or it shows a layer of that class over it.
    bool showing(const std::string& name) const {
        if (runningLayerName() == name) return true;
        for (gust::Node* child : runningLayer()->getChildren())
            if (gust::Director::classNameOf(child) == name) return true;
        return false;
    }
    // Pictures of the running screen read from the writable folder (the saved kites).
    int savedPicturesShown(gust::Node* node) const {
        int n = 0;
        if (auto* sprite = dynamic_cast<gust::Sprite*>(node); sprite && sprite->getTexture())
            n += sprite->getTexture()->getKey().starts_with(writablePath());
        for (gust::Node* child : node->getChildren()) n += savedPicturesShown(child);
        return n;
    }
    void writeSavedKites() const {
        gust::Image kite(64, 64);
        kite.fill({160, 95, 205, 255});
        for (const char* name : {"Image_Save_Kites.png", "Image_Save_Kites1.png"})
            ASSERT_TRUE(kite.savePng(writablePath() + name));
    }

    using MenuTest::clearRecords;
    using MenuTest::events;
    using MenuTest::frames;
    using MenuTest::runningLayerAs;
    using MenuTest::runningLayerName;
};

// --- the level map ---------------------------------------------------------------------------

struct LevelCase {
    int level;
    const char* phase;
    int runningLevel;
};

void PrintTo(const LevelCase& c, std::ostream* os) {
    *os << "level " << c.level;
}

class EveryLevel : public ScreenGraph, public testing::WithParamInterface<LevelCase> {};

TEST_P(EveryLevel, OpensItsPhaseWithTheStockPictures) {
    const LevelCase& c = GetParam();
    // A kite made earlier lies in the writable folder, but the map's levels start afresh.
    writeSavedKites();
    isFromLevel = 0;
    readyMap();
    clearRecords();
    tap(kLevelPoint[c.level - 1]);
    advance(1.0);
    ASSERT_EQ(events("scene").size(), 1u);
    EXPECT_EQ(events("scene")[0]["name"], c.phase);
    EXPECT_DOUBLE_EQ(events("scene")[0]["transition"].get<double>(), 1.0);
    advance(1.1);
    EXPECT_EQ(runningLayerName(), c.phase);
    EXPECT_EQ(Running_Level, c.runningLevel);
    EXPECT_EQ(isFromLevel, 1);
    EXPECT_EQ(savedPicturesShown(runningLayer()), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, EveryLevel,
    testing::Values(LevelCase{1, "Phase3_Knot", 3}, LevelCase{2, "Phase1_CutTheKite", 1},
                    LevelCase{3, "phase2_decoration", 2}, LevelCase{4, "Phase5_UseFly", 5},
                    LevelCase{5, "Phase5_FlyTheKite", 4}),
    [](const auto& test) { return "level_" + std::to_string(test.param.level); });

// --- every trigger ---------------------------------------------------------------------------

struct Edge {
    const char* name;
    const char* from;  // the screen (or the layer over it) the trigger happens on; "" at launch
    const char* to;
    double fade;  // the round fade's seconds; 0 for none
    std::function<void(ScreenGraph&)> reach, trigger;
    int showHelpAfter = -1;  // what the trigger leaves in ShowHelp (-1: not its business)
};

void PrintTo(const Edge& e, std::ostream* os) {
    *os << e.name;
}

void nothing(ScreenGraph&) {}
void back(ScreenGraph& t) {
    t.pressBack();
}
template <class T>
std::function<void(ScreenGraph&)> entered(double settle) {
    return [settle](ScreenGraph& t) { t.enter<T>(settle); };
}
std::function<void(ScreenGraph&)> tapAt(Vec2 p) {
    return [p](ScreenGraph& t) { t.tap(p); };
}
void mapReady(ScreenGraph& t) {
    t.readyMap();
}
Edge levelEdge(int level, const char* phase) {
    return {"", "Level_Screen", phase, 1.0, mapReady, tapAt(kLevelPoint[level - 1])};
}
Edge named(const char* name, Edge e) {
    e.name = name;
    return e;
}

class EveryTrigger : public ScreenGraph, public testing::WithParamInterface<Edge> {};

TEST_P(EveryTrigger, LeadsToItsScreenThroughItsFade) {
    const Edge& e = GetParam();
    e.reach(*this);
    ASSERT_FALSE(HasFatalFailure());
    if (*e.from) {
        ASSERT_TRUE(showing(e.from)) << "reached " << runningLayerName();
    }
    clearRecords();
    e.trigger(*this);
    ASSERT_FALSE(HasFatalFailure());
    for (int i = 0; i < 180 && events("scene").empty(); ++i) frames(1);
    ASSERT_FALSE(events("scene").empty()) << "no change of screen within 3 s";
    EXPECT_EQ(events("scene")[0]["name"], e.to);
    EXPECT_DOUBLE_EQ(events("scene")[0]["transition"].get<double>(), e.fade);
    advance(e.fade + 0.1);
    EXPECT_EQ(runningLayerName(), e.to);
    EXPECT_EQ(events("scene").size(), 1u) << "one change of screen";
    if (e.showHelpAfter >= 0) {
        EXPECT_EQ(ShowHelp, e.showHelpAfter);
    }
}

const Edge kEdges[] = {
    {"launch", "", "SplashScreen", 0, nothing,
     [](ScreenGraph& t) { t.relaunch(GameFixture::LaunchOptions{}); }},
    {"splash_timer", "SplashScreen", "HelloWorld", 0, [](ScreenGraph& t) { t.frames(1); }, nothing},
    {"main_menu_play", "HelloWorld", "Level_Screen", 0.5, [](ScreenGraph& t) { t.readyMenu(); },
     tapAt({512, 250})},
    {"language_picked", "LanguageSelection", "HelloWorld", 0,
     [](ScreenGraph& t) {
         t.readyMenu();
         t.tap({59, 712});
         t.advance(1.0);
     },
     tapAt({605, 201})},
    named("level_1", levelEdge(1, "Phase3_Knot")),
    named("level_2", levelEdge(2, "Phase1_CutTheKite")),
    named("level_3", levelEdge(3, "phase2_decoration")),
    named("level_4", levelEdge(4, "Phase5_UseFly")),
    named("level_5", levelEdge(5, "Phase5_FlyTheKite")),
    {"map_back_button", "Level_Screen", "HelloWorld", 0.5, mapReady, tapAt({59, 712})},
    {"map_back_key", "Level_Screen", "HelloWorld", 1.5, mapReady, back},
    {"cutting_next", "Phase1_CutTheKite", "Phase1_CreateTheKite", 1.5,
     [](ScreenGraph& t) { t.cutOut(); }, tapAt({975, 714})},
    {"sticks_next", "Phase1_CreateTheKite", "phase2_decoration", 1.0,
     entered<Phase1_CreateTheKite>(2.1),
     [](ScreenGraph& t) { t.runningLayerAs<Phase1_CreateTheKite>()->openDecorationPhase(); }},
    {"decoration_next", "phase2_decoration", "Phase3_Knot", 1.5, entered<phase2_decoration>(3.2),
     tapAt({975, 700})},
    {"knot_NextCall", "Phase3_Knot", "Phase5_FlyTheKite", 1.0, entered<Phase3_Knot>(2.1),
     [](ScreenGraph& t) { t.runningLayerAs<Phase3_Knot>()->NextCall(); }},
    {"walk_nextCAll", "Phase5_FlyTheKite", "Phase5_UseFly", 1.0,
     [](ScreenGraph& t) {
         ShowHelp = 1;
         t.enter<Phase5_FlyTheKite>(2.1);
     },
     [](ScreenGraph& t) { t.runningLayerAs<Phase5_FlyTheKite>()->nextCAll(); }, 0},
    {"flying_level_map", "Phase5_UseFly", "Level_Screen", 0.5,
     [](ScreenGraph& t) { t.readyFlying(); },
     [](ScreenGraph& t) { t.runningLayerAs<Phase5_UseFly>()->callLevel(); }},
    {"flying_retry", "Phase5_UseFly", "Phase5_UseFly", 0.5, [](ScreenGraph& t) { t.readyFlying(); },
     [](ScreenGraph& t) { t.runningLayerAs<Phase5_UseFly>()->callRetry(); }, 1},
    // The back key of every phase.
    {"back_cutting", "Phase1_CutTheKite", "Level_Screen", 1.0,
     [](ScreenGraph& t) {
         t.enter<Phase1_CutTheKite>(1.5);
         t.tap({712, 240});  // a paper: its panel closes
         t.advance(1.0);
     },
     back},
    {"back_sticks", "Phase1_CreateTheKite", "Level_Screen", 1.0, entered<Phase1_CreateTheKite>(2.1),
     back},
    {"back_decoration", "phase2_decoration", "Level_Screen", 1.0, entered<phase2_decoration>(2.1),
     back},
    {"back_knot", "Phase3_Knot", "Level_Screen", 1.0, entered<Phase3_Knot>(2.1), back},
    {"back_walk", "Phase5_FlyTheKite", "Level_Screen", 1.0, entered<Phase5_FlyTheKite>(2.1), back},
    {"back_maze", "Phase5_Puzzle", "Level_Screen", 1.0,
     [](ScreenGraph& t) {
         auto* walk = t.enter<Phase5_FlyTheKite>(0.1);
         walk->setKeypadEnabled(false);  // only the maze's back key is asked
         walk->addChild(Phase5_Puzzle::create(), 50);
         t.advance(2.1);
     },
     back},
    {"back_flying", "Phase5_UseFly", "Level_Screen", 1.0, [](ScreenGraph& t) { t.readyFlying(); },
     back},
    // The settings panel's level-map button in every phase that has one.
    {"settings_cutting", "Phase1_CutTheKite", "Level_Screen", 1.5,
     [](ScreenGraph& t) {
         t.enter<Phase1_CutTheKite>(1.5);
         t.tap({712, 240});
         t.advance(1.0);
     },
     [](ScreenGraph& t) { t.settingsToLevelMap(); }},
    {"settings_sticks", "Phase1_CreateTheKite", "Level_Screen", 1.5,
     entered<Phase1_CreateTheKite>(3.0), [](ScreenGraph& t) { t.settingsToLevelMap(); }},
    {"settings_decoration", "phase2_decoration", "Level_Screen", 1.5,
     entered<phase2_decoration>(3.2), [](ScreenGraph& t) { t.settingsToLevelMap(); }},
    {"settings_knot", "Phase3_Knot", "Level_Screen", 1.5, entered<Phase3_Knot>(2.1),
     [](ScreenGraph& t) { t.settingsToLevelMap(); }},
    {"settings_walk", "Phase5_FlyTheKite", "Level_Screen", 1.5, entered<Phase5_FlyTheKite>(2.1),
     [](ScreenGraph& t) { t.settingsToLevelMap(); }},
    {"settings_flying", "Phase5_UseFly", "Level_Screen", 1.5,
     [](ScreenGraph& t) { t.readyFlying(); }, [](ScreenGraph& t) { t.settingsToLevelMap(); }},
};

INSTANTIATE_TEST_SUITE_P(Graph, EveryTrigger, testing::ValuesIn(kEdges),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
