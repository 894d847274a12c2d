// Hint pictures and scale effects sampled along their action chains. The window is 1280 x 720
// here, so the layout factors differ (x 1.25, y 0.9375) and a wrong factor shows.
#include <optional>

#include "HintAnimation.h"
#include "ToolkitTest.h"
#include "render/Sprite.h"

using namespace gust;

namespace {

// M is the mean of the two factors, (1.25 + 0.9375) / 2 = 1.09375, for pictures scaled alike on
// both axes. It lies about 0.16 from either factor, far outside the scale tolerance of 0.012 used
// below.
constexpr float PX = 1.25f, PY = 0.9375f, M = (PX + PY) / 2;

enum class Pic { Hand, RoundMarker, RoundBlinkHand, BlinkHand, Target };

// A field left as nullopt is not checked at that moment. The samples of a case must be in order of
// time; two may share a time, to look at two pictures in the same frame.
struct Sample {
    double t;
    Pic pic;
    std::optional<Vec2> position = std::nullopt;
    std::optional<int> opacity = std::nullopt;
    std::optional<Vec2> scale = std::nullopt;
    std::optional<bool> visible = std::nullopt;
};

struct HintCase {
    const char* name;
    std::function<void(HintAnimation*, Node* target)> start;
    std::vector<Sample> samples;
};
void PrintTo(const HintCase& c, std::ostream* os) {
    *os << c.name;
}

const Vec2 A1{100 + 50 * PX, 200}, B1{300 + 50 * PX, 200};

// In the first case the slide of 200 waits 0.5 s and takes 1 s, so at 1.0 s the hand is 100 on. At
// 2.0 s it is 60 on, which puts the second start at 1.7 s, after a hidden gap. In the endless two
// way case, 10.5 s is 9.5 s after the delay: four round trips of 2 s and 1.5 s more, so halfway
// back, at 300.
const HintCase kHints[] = {
    {"one way slides, hides, jumps back, slides again",
     [](HintAnimation* h, Node*) { h->OneWayHintAnimation(0.5f, 100, 200, 300, 200, 2, 1); },
     {{0, Pic::Hand, A1, 0, Vec2{M, M}},
      {0.25, Pic::Hand, A1, 0},
      {1.0, Pic::Hand, Vec2{A1.x + 100, 200}, 255, std::nullopt, true},
      {1.6, Pic::Hand, A1, 255, std::nullopt, false},
      {2.0, Pic::Hand, Vec2{A1.x + 60, 200}, 255, std::nullopt, true},
      {3.5, Pic::Hand, A1, 255, std::nullopt, true}}},
    {"two way goes there and back without end",
     [](HintAnimation* h, Node*) { h->TwoWayHintAnimation(1, 100, 100, 500, 100, -1, 1); },
     {{0, Pic::Hand, Vec2{100, 100}, 0},
      {0.5, Pic::Hand, Vec2{100, 100}, 0},
      {1.5, Pic::Hand, Vec2{300, 100}, 255, std::nullopt, true},
      {2.0, Pic::Hand, Vec2{500, 100}},
      {2.5, Pic::Hand, Vec2{300, 100}},
      {3.0, Pic::Hand, Vec2{100, 100}},
      {10.5, Pic::Hand, Vec2{300, 100}, 255}}},
    {"blink at the current scale",
     [](HintAnimation* h, Node*) {
         // With no delay given, the hand keeps the scale it has, M on a fresh layer. The blink
         // repeats after 1.5 s: 0.25 s and 1.75 s both find the hand half faded in.
         h->BlinkHint({400, 300});
     },
     {{0.25, Pic::Hand, Vec2{400, 300}, 127, Vec2{M, M}, true},
      {0.75, Pic::Hand, std::nullopt, 255},
      {1.15, Pic::Hand, std::nullopt, 127},
      {1.4, Pic::Hand, std::nullopt, 0},
      {1.75, Pic::Hand, Vec2{400, 300}, 127, Vec2{M, M}}}},
    {"delayed blink grows to the layout scale",
     [](HintAnimation* h, Node*) {
         // The delay holds back the scale, not the blink: at 0.75 s the opacity is already 255
         // while the scale is still 0. The scale reached is PX by PY, not M.
         h->BlinkHint({400, 300}, 1);
     },
     {{0, Pic::Hand, Vec2{400, 300}, std::nullopt, Vec2{0, 0}},
      {0.75, Pic::Hand, std::nullopt, 255, Vec2{0, 0}},
      {1.05, Pic::Hand, std::nullopt, std::nullopt, Vec2{PX, PY}}}},
    {"round marker pulses, seen after its delay",
     [](HintAnimation* h, Node*) {
         // The pulse runs during the delay too: at 0.25 s the scale has grown to 0.15 * M while
         // the opacity is still 0.
         h->RoundHint({200, 220}, 0.5f);
     },
     {{0, Pic::RoundMarker, Vec2{200, 220}, 0, Vec2{0, 0}},
      {0.25, Pic::RoundMarker, std::nullopt, 0, Vec2{0.15f * M, 0.15f * M}},
      {0.8, Pic::RoundMarker, std::nullopt, 255},
      {1.27, Pic::RoundMarker, std::nullopt, 255, Vec2{0.55f * M, 0.55f * M}},
      {1.53, Pic::RoundMarker, Vec2{200, 220}, 255, Vec2{0.3f * M, 0.3f * M}}}},
    {"round blink hands take turns",
     [](HintAnimation* h, Node*) {
         // Both hands are at 127 at 0.25 s, but at 0.75 s one is at 255 and the other at 0; at
         // 1.15 s they cross over, both at 127 again.
         h->RoundBlinkHint({600, 400}, 0.5f);
     },
     {{0, Pic::RoundBlinkHand, Vec2{600, 400}, std::nullopt, Vec2{0, 0}},
      {0, Pic::BlinkHand, Vec2{600, 400}, std::nullopt, Vec2{0, 0}},
      {0.25, Pic::RoundBlinkHand, std::nullopt, 127},
      {0.25, Pic::BlinkHand, std::nullopt, 127},
      {0.75, Pic::RoundBlinkHand, std::nullopt, 255, Vec2{0.7f * PX, 0.7f * PY}},
      {0.75, Pic::BlinkHand, std::nullopt, 0, Vec2{0.7f * PX, 0.7f * PY}},
      {1.15, Pic::RoundBlinkHand, std::nullopt, 127},
      {1.15, Pic::BlinkHand, std::nullopt, 127}}},
    {"scaling effect pulses",
     [](HintAnimation* h, Node* n) { h->setScalingEffect(n); },
     {{0, Pic::Target, std::nullopt, std::nullopt, Vec2{PX, PY}},
      {0.15, Pic::Target, std::nullopt, std::nullopt, Vec2{1.05f * PX, 1.05f * PY}},
      {0.3, Pic::Target, std::nullopt, std::nullopt, Vec2{1.1f * PX, 1.1f * PY}},
      {0.45, Pic::Target, std::nullopt, std::nullopt, Vec2{1.05f * PX, 1.05f * PY}}}},
    {"delayed scaling effect starts after its delay",
     [](HintAnimation* h, Node* n) { h->setScalingEffect(n, 1); },
     {{0, Pic::Target, std::nullopt, std::nullopt, Vec2{PX, PY}},
      {0.9, Pic::Target, std::nullopt, std::nullopt, Vec2{PX, PY}},
      {1.15, Pic::Target, std::nullopt, std::nullopt, Vec2{1.05f * PX, 1.05f * PY}}}},
    {"tool put squashes and stretches once",
     [](HintAnimation* h, Node* n) { h->ToolPut(n); },
     {{0.05, Pic::Target, std::nullopt, std::nullopt, Vec2{1.05f * PX, 0.95f * PY}},
      {0.15, Pic::Target, std::nullopt, std::nullopt, Vec2{PX, PY}},
      {0.25, Pic::Target, std::nullopt, std::nullopt, Vec2{0.95f * PX, 1.05f * PY}},
      {0.4, Pic::Target, std::nullopt, std::nullopt, Vec2{PX, PY}}}},
};

class HintTest : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        // The size is set before the hint layer is created, so layout factors read at creation
        // already belong to this window.
        Director::getInstance()->setDesignResolutionSize(1280, 720, ResolutionPolicy::ExactFit);
        hints = HintAnimation::create();
        scene->addChild(hints);
        target = addNode();
    }
    Node* pic(Pic p) const {
        switch (p) {
            case Pic::Hand:
                return hints->getHand();
            case Pic::RoundMarker:
                return hints->getRoundMarker();
            case Pic::RoundBlinkHand:
                return hints->getRoundBlinkHand();
            case Pic::BlinkHand:
                return hints->getBlinkHand();
            case Pic::Target:
                return target;
        }
        return nullptr;
    }
    // All three conditions are needed: an action left running could bring back a picture that is
    // transparent and outside the window at the moment.
    static bool parked(Node* n) {
        return n->getOpacity() == 0 && !Rect(0, 0, 1280, 720).containsPoint(n->getPosition()) &&
               n->getNumberOfRunningActions() == 0;
    }
    HintAnimation* hints = nullptr;
    Node* target = nullptr;
};

class HintChains : public HintTest, public ::testing::WithParamInterface<HintCase> {};

TEST_P(HintChains, MatchTheirSamples) {
    GetParam().start(hints, target);
    int frame = 0;
    for (const Sample& s : GetParam().samples) {
        // Times become frames at 60 a second, rounded to the nearest: 1.27 s gives 76.2, so frame
        // 76. Plain truncation would lose a frame whenever a product fell just under a whole
        // number.
        int at = static_cast<int>(s.t * 60 + 0.5);
        frames(at - frame);
        frame = at;
        Node* n = pic(s.pic);
        SCOPED_TRACE(testing::Message() << "at " << s.t << " s");
        if (s.position) {
            // The slides sampled move at least 200 / 60 = 3.3 units a frame, so a tolerance of 2
            // still catches one that runs a frame early or late.
            EXPECT_NEAR(n->getPositionX(), s.position->x, 2.f);
            EXPECT_NEAR(n->getPositionY(), s.position->y, 2.f);
        }
        if (s.opacity) {
            EXPECT_NEAR(n->getOpacity(), *s.opacity, 6);
        }
        if (s.scale) {
            EXPECT_NEAR(n->getScaleX(), s.scale->x, 0.012f);
            EXPECT_NEAR(n->getScaleY(), s.scale->y, 0.012f);
        }
        if (s.visible) {
            EXPECT_EQ(n->isVisible(), *s.visible);
        }
        EXPECT_EQ(n->getRotation(), 0.f);
    }
}

INSTANTIATE_TEST_SUITE_P(HintAnimation, HintChains, ::testing::ValuesIn(kHints),
                         [](const auto& test) { return ToolkitTest::caseName(test.param.name); });

TEST_F(HintTest, StartsParkedAndTransparentAtTheLayoutScales) {
    EXPECT_EQ(hints->getHand()->getScaleX(), M);
    EXPECT_EQ(hints->getRoundMarker()->getScaleY(), M);
    EXPECT_EQ(hints->getRoundBlinkHand()->getScaleX(), PX);
    EXPECT_EQ(hints->getBlinkHand()->getScaleY(), PY);
    for (Pic p : {Pic::Hand, Pic::RoundMarker, Pic::RoundBlinkHand, Pic::BlinkHand})
        EXPECT_TRUE(parked(pic(p)));
}

TEST_F(HintTest, HidingWhatWasNeverShownKeepsItParked) {
    hints->HideHint();
    hints->HideRoundHint();
    hints->HideRoundBlinkHint();
    frames(2);
    for (Pic p : {Pic::Hand, Pic::RoundMarker, Pic::RoundBlinkHand, Pic::BlinkHand})
        EXPECT_TRUE(parked(pic(p)));
    EXPECT_EQ(hints->getHand()->getPosition(), Vec2(10000, 100000));
}

// A count of -1 means no end: 30 s is time for more than ten slides of 2 s. After hiding, the wait
// of 3 s is longer than one slide, so an action left alive would have moved the hand.
TEST_F(HintTest, EndlessSlideRunsUntilHidden) {
    hints->OneWayHintAnimation(0.5f, 100, 200, 300, 200, -1, 2);
    advance(30);
    EXPECT_GT(hints->getHand()->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(hints->getHand()->getOpacity(), 255);
    hints->HideHint();
    EXPECT_TRUE(parked(hints->getHand()));
    advance(3);
    EXPECT_TRUE(parked(hints->getHand()));
}

// The form without a delay uses the scale it finds: M on a new layer, then PX by PY once a delayed
// blink has set that.
TEST_F(HintTest, BlinkScaleFollowsTheDelayedForm) {
    hints->BlinkHint({100, 100});
    frames(1);
    EXPECT_EQ(hints->getHand()->getScaleX(), M) << "fresh layer";
    hints->BlinkHint({100, 100}, 0.2f);
    advance(0.5);
    hints->BlinkHint({300, 300});
    advance(1);
    EXPECT_EQ(hints->getHand()->getScaleX(), PX);
    EXPECT_EQ(hints->getHand()->getScaleY(), PY);
}

TEST_F(HintTest, NewHintReplacesTheOldOneOnTheSamePicture) {
    hints->BlinkHint({100, 100});
    advance(0.3);
    hints->TwoWayHintAnimation(0, 500, 500, 700, 500, 1, 1);
    advance(0.5);
    EXPECT_NEAR(hints->getHand()->getPositionX(), 600, 2) << "only the slide moves it";
    EXPECT_EQ(hints->getHand()->getOpacity(), 255) << "no blink fading it";

    hints->RoundHint({200, 200}, 0.5f);
    advance(1);
    ASSERT_EQ(hints->getRoundMarker()->getOpacity(), 255);
    // The marker is at 255 here, so the second call shows it at once in spite of its delay. Hiding
    // sets the opacity to 0, and the next call then waits: 0.25 s falls within its 0.5 s.
    hints->RoundHint({400, 400}, 0.5f);
    frames(1);
    EXPECT_EQ(hints->getRoundMarker()->getPosition(), Vec2(400, 400));
    EXPECT_EQ(hints->getRoundMarker()->getOpacity(), 255) << "seen at once: it was showing";
    hints->HideRoundHint();
    hints->RoundHint({300, 300}, 0.5f);
    advance(0.25);
    EXPECT_EQ(hints->getRoundMarker()->getOpacity(), 0) << "hidden for the new delay";
    // The wide tolerance accepts any place on the slide from 500 to 700, but not the parking place
    // far outside the window.
    EXPECT_NEAR(hints->getHand()->getPositionX(), 600, 200) << "the hand is independent";
}

TEST_F(HintTest, StopScalingEffectRestoresTheLayoutScale) {
    hints->setScalingEffect(target);
    advance(0.2);
    // The pulse is at about 1.067 times the layout scale after 0.2 s, so the exact values below
    // show that stopping also resets the scale.
    hints->StopScalingEffect(target);
    EXPECT_EQ(target->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(target->getScaleX(), PX);
    EXPECT_EQ(target->getScaleY(), PY);
}

TEST_F(HintTest, DelayedPulseOfANodeRemovedMeanwhileIsHarmless) {
    Node* gone = Node::create();
    gone->retain();  // the test's own hold, to look at the node afterwards
    scene->addChild(gone);
    hints->setScalingEffect(gone, 0.5f);
    gone->removeFromParent();
    advance(1);
    EXPECT_EQ(gone->getNumberOfRunningActions(), 0u) << "no pulse starts on a node off the scene";
    EXPECT_EQ(gone->getReferenceCount(), 1u) << "nothing but the test holds it any more";
    // The call itself set this scale, before the delay: the node had left the scene by the time
    // the pulse was due.
    EXPECT_EQ(gone->getScaleX(), PX);
    EXPECT_EQ(gone->getScaleY(), PY);
    gone->release();
}

TEST_F(HintTest, TouchesPassThroughToTheSceneBeneath) {
    struct Probe : Layer {
        int began = 0;
        void ccTouchesBegan(const TouchSet&) override { ++began; }
    };
    auto* probe = createAutoreleased<Probe>();
    probe->setTouchEnabled(true);
    // Order -1 puts the probe under the hint layer; if that layer swallowed the tap, the count
    // would stay 0.
    scene->addChild(probe, -1);
    tap({640, 360});
    EXPECT_EQ(probe->began, 1);
}

}  // namespace
