// The view scale sent by the Java part and the two scaling variants of the scenes.
#include "GameFixture.h"
#include "HelloWorld.h"
#include "Level_Screen.h"
#include "Phase1_CreateTheKite.h"
#include "Phase1_CutTheKite.h"
#include "Phase3_Knot.h"
#include "Phase5_FlyTheKite.h"
#include "Phase5_Puzzle.h"
#include "Phase5_UseFly.h"
#include "ViewScale.h"
#include "phase2_decoration.h"
#include "demoClass.h"

namespace {

// The variant each screen declares in its start-up values.
ViewScale::Variant variantOf(std::string_view screen) {
    // Names are matched by content, so a caller may pass any string spelled like a screen's
    // declared name. A new screen has to join this list, or it silently gets the fallback below.
    for (const ScreenStartup* s :
         {&HelloWorld::kStartup, &Level_Screen::kStartup, &Phase1_CutTheKite::kStartup,
          &Phase1_CreateTheKite::kStartup, &phase2_decoration::kStartup, &Phase3_Knot::kStartup,
          &Phase5_FlyTheKite::kStartup, &Phase5_Puzzle::kStartup, &Phase5_UseFly::kStartup})
        if (screen == s->screen) return s->viewScale;
    // Reached for a name no listed screen declares, such as "SplashScreen" in the variant table
    // test.
    return ViewScale::Variant::Standard;
}

// A scene layer that scales like the game's screens, as the named scene class does.
class ScaledLayer : public gust::Layer {
public:
    // Keeps the pointer without copying the text, so the name must outlive the layer; the tests
    // pass string literals.
    explicit ScaledLayer(const char* as) : as_(as) {}
    bool init() override {
        if (!Layer::init()) return false;
        // The per-frame step picks up callbacks that arrive while the layer runs. The init call
        // after it gives a layer created after a callback its scale at once, without an animation.
        ViewScale::scheduleEveryFrame(this, [this] { ScaleMyView(); });
        ScaleMyView_Init();
        return true;
    }
    void ScaleMyView() { ViewScale::step(this, variantOf(as_)); }
    void ScaleMyView_Init() { ViewScale::init(this, variantOf(as_)); }

private:
    const char* as_ = "";
};

class ViewScaleTest : public GameFixture {
protected:
    ScaledLayer* show(const char* as) {
        // The new scene gets one frame to become the running one before its layer is looked up.
        gust::Director::getInstance()->replaceScene(sceneWithLayer<ScaledLayer>(as));
        frames(1);
        return runningLayerAs<ScaledLayer>();
    }
    // Where the layer's top and bottom edges are on screen.
    static float topEdge(gust::Node* n) { return n->convertToWorldSpace({0, 768}).y; }
    // Both edges go through the layer's own transform, so they show which edge the scaling holds.
    // At scale 0.9 with the top held, the bottom edge lies at 76.8 and the top stays at 768.
    static float bottomEdge(gust::Node* n) { return n->convertToWorldSpace({0, 0}).y; }
};

TEST_F(ViewScaleTest, VariantTable) {
    using ViewScale::Variant;
    EXPECT_EQ(variantOf("HelloWorld"), Variant::Standard);
    EXPECT_EQ(variantOf("Phase1_CutTheKite"), Variant::Logging);
    EXPECT_EQ(variantOf("Phase1_CreateTheKite"), Variant::Logging);
    EXPECT_EQ(variantOf("Phase5_FlyTheKite"), Variant::Logging);
    EXPECT_EQ(variantOf("phase2_decoration"), Variant::Standard);
    EXPECT_EQ(variantOf("Phase3_Knot"), Variant::Standard);
    EXPECT_EQ(variantOf("Phase5_Puzzle"), Variant::Logging);
    EXPECT_EQ(variantOf("Phase5_UseFly"), Variant::Standard);
    EXPECT_EQ(variantOf("SplashScreen"), Variant::Standard);
}

TEST_F(ViewScaleTest, WithoutACallbackEveryScaleStaysOne) {
    // One Standard and one Logging screen, so both variants are covered.
    for (const char* as : {"HelloWorld", "Phase1_CutTheKite"}) {
        auto* layer = show(as);
        advance(1.0);
        EXPECT_FLOAT_EQ(layer->getScaleY(), 1.f);
        EXPECT_FLOAT_EQ(layer->getScaleX(), 1.f);
        EXPECT_FLOAT_EQ(topEdge(layer), 768.f);
        EXPECT_FLOAT_EQ(bottomEdge(layer), 0.f);
    }
}

TEST_F(ViewScaleTest, EightyNineShrinksToNinetyPercentTopFixed) {
    auto* layer = show("HelloWorld");
    NativeCallbacks::ScaleMyView("89");
    // The stored value is the number sent plus one: 89 gives 90, which means a scale of 0.9.
    EXPECT_FLOAT_EQ(ScalePixels, 90.f);
    EXPECT_TRUE(logged("89 View Scale"));
    frames(1);
    // The first frame after the callback uses up the flag, so the animation starts only once.
    EXPECT_FALSE(IsScaleWithAnimation);
    // Halfway through the half-second animation the scale must lie strictly between its two ends.
    advance(0.25);
    EXPECT_GT(layer->getScaleY(), 0.9f);
    EXPECT_LT(layer->getScaleY(), 1.0f);
    advance(0.25);
    EXPECT_FLOAT_EQ(layer->getScaleY(), 0.9f);
    EXPECT_NEAR(topEdge(layer), 768.f, 1e-3);
    EXPECT_NEAR(bottomEdge(layer), 768.f * 0.1f, 1e-3);
    EXPECT_EQ(layer->getPosition(), gust::Vec2(0, 0));  // the anchor does not move the layer

    // The next scene takes the scale at once.
    auto* next = show("Level_Screen");
    EXPECT_FLOAT_EQ(next->getScaleY(), 0.9f);
    EXPECT_EQ(next->getNumberOfRunningActions(), 0u);
    EXPECT_NEAR(topEdge(next), 768.f, 1e-3);
}

TEST_F(ViewScaleTest, MinusNinetyKeepsTheBottomEdgeInBothVariants) {
    struct Case {
        const char* as;
        float atStart;  // a scene started after the callback
        bool logs;
    };
    for (const Case& c :
         {Case{"phase2_decoration", 0.89f, false}, Case{"Phase5_FlyTheKite", 0.92f, true}}) {
        SCOPED_TRACE(c.as);
        // Each case starts from a fresh launch, so the scale and log of the one before don't
        // count.
        relaunch(LaunchOptions());
        auto* running = show(c.as);
        NativeCallbacks::ScaleMyView("-90");
        // The plus one applies to negative numbers too: -90 becomes -89, a scale of 0.89. The sign
        // selects the edge that stays, here the bottom.
        EXPECT_FLOAT_EQ(ScalePixels, -89.f);
        advance(0.55);
        EXPECT_FLOAT_EQ(running->getScaleY(), 0.89f);
        EXPECT_NEAR(bottomEdge(running), 0.f, 1e-3);
        EXPECT_EQ(logged("My Scaleing Done 3 0.890000"), c.logs);

        auto* later = show(c.as);
        // In the Logging variant a scene started later stands at 0.92, while the running one was
        // animated to 0.89; in the Standard variant both are 0.89.
        EXPECT_FLOAT_EQ(later->getScaleY(), c.atStart);
        EXPECT_NEAR(bottomEdge(later), 0.f, 1e-3);
        EXPECT_EQ(logged("CALL INIT"), c.logs);
        EXPECT_EQ(logged("My Scaleing Done 1 0.920000"), c.logs);
    }
}

TEST_F(ViewScaleTest, LoggingVariantLogsTheAnimatedTargetForPositiveScales) {
    show("Phase1_CreateTheKite");
    NativeCallbacks::ScaleMyView("79");
    frames(1);
    // One frame in, the animation has barely begun, so the 0.8 in the log is the target (79 + 1 =
    // 80), not the current scale.
    EXPECT_TRUE(logged("My Scaleing Done 4 0.800000"));
}

TEST_F(ViewScaleTest, TwoCallbacksInOneFrameAnimateOnlyTheLast) {
    auto* layer = show("HelloWorld");
    NativeCallbacks::ScaleMyView("89");
    NativeCallbacks::ScaleMyView("49");
    frames(1);
    // Both callbacks land before the next step, which sees only the last value: 49 + 1 = 50, so
    // one action towards 0.5.
    EXPECT_EQ(layer->getNumberOfRunningActions(), 1u);
    advance(0.5);
    EXPECT_FLOAT_EQ(layer->getScaleY(), 0.5f);
}

TEST_F(ViewScaleTest, ParseRules) {
    struct Case {
        const char* text;
        std::optional<int> n;
    };
    // Leading white space and a single sign are accepted, and reading stops at the first character
    // that is not a digit. No digit right after the sign means no number. 2147483647 is refused
    // although it fits an int, as adding one would overflow; -2147483647 has room.
    const Case cases[] = {
        {"89", 89},          {"-90", -90},       {"  42", 42},
        {"\t+7", 7},         {"12abc", 12},      {"0", 0},
        {"007", 7},          {"abc", {}},        {"", {}},
        {"-", {}},           {"- 5", {}},        {"+-3", {}},
        {"99999999999", {}}, {"2147483647", {}}, {"-2147483647", -2147483647},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ViewScale::parseScaleNumber(c.text), c.n);
    }
}

TEST_F(ViewScaleTest, TextThatIsNotANumberKeepsTheLastGoodScale) {
    auto* layer = show("HelloWorld");
    NativeCallbacks::ScaleMyView("89");
    advance(0.6);
    clearRecords();
    NativeCallbacks::ScaleMyView("banner");
    EXPECT_FLOAT_EQ(ScalePixels, 90.f);
    // Rejected text must not raise the flag either, or the next frame would start an animation.
    EXPECT_FALSE(IsScaleWithAnimation);
    EXPECT_TRUE(logged("is not a number"));
    advance(0.6);
    EXPECT_FLOAT_EQ(layer->getScaleY(), 0.9f);
    EXPECT_FLOAT_EQ(show("HelloWorld")->getScaleY(), 0.9f);
}

}  // namespace
