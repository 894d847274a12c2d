/*
 * Checks the engine's actions by running them on nodes and reading position, scale, colour or call
 * counts after an exact number of frames. Curves are tested from tables whose rows build a fresh
 * action for each sample; the tests after them cover timing inside sequences and repeats, and what
 * stopping, removing or cloning does. Expected values follow from the 1/60 s step, so a changed
 * frame length would break nearly all of them. A small logging action shows when steps start and
 * stop.
 */
#include <cmath>
#include <functional>
#include <vector>

#include "EngineFixture.h"

namespace gust::test {
namespace {

// Path actions: each row starts its action on a node at `start` and reads the position after
// whole frames of a 1 s run (frame k is progress k/60).
struct PathRow {
    const char* name;
    // A factory, not an action, because each sample runs its own new one.
    std::function<Action*()> make;
    Vec2 start;
    std::vector<std::pair<int, Vec2>> expected;  // frames, position
};

class ActionTest : public EngineTest {
protected:
    void expectPaths(const std::vector<PathRow>& table) {
        for (const auto& row : table) {
            // Each sample starts over on a new node, so an error at one frame cannot carry into
            // the next.
            for (auto [frameCount, where] : row.expected) {
                SCOPED_TRACE(std::string(row.name) + " after " + std::to_string(frameCount) +
                             " frames");
                Node* n = addNode();
                n->setPosition(row.start);
                n->runAction(row.make());
                frames(frameCount);
                EXPECT_NEAR(n->getPositionX(), where.x, 1e-3);
                EXPECT_NEAR(n->getPositionY(), where.y, 1e-3);
                // Taken out so that nodes of earlier samples are not stepped along with later
                // ones.
                n->removeFromParent();
            }
        }
    }
};

// Interval actions sampled after whole frames (1/60 s): the value after k frames is the
// action at progress k/60 of a 1 s run.
struct Sample {
    const char* name;
    std::function<Action*()> make;
    std::function<float(Node*)> read;
    // Compared only in samples at frame 0; it is not applied to the node.
    float start;
    std::vector<std::pair<int, float>> expected;  // frames, value
};

TEST_F(ActionTest, IntervalActionsFollowTheirCurves) {
    std::vector<Sample> table = {
        {"move by",
         [] {
             // Linear: frame 15 is progress 0.25, so x is 25. The sample at frame 90 checks that
             // the end value holds after the action is over.
             return MoveBy::create(1, {100, 0});
         },
         [](Node* n) { return n->getPositionX(); },
         0,
         {{0, 0}, {15, 25}, {30, 50}, {60, 100}, {90, 100}}},
        {"move to",
         [] {
             // Lasts half a second, so frame 15 is already the middle and frame 30 the end.
             return MoveTo::create(0.5f, {40, 0});
         },
         [](Node* n) { return n->getPositionX(); },
         0,
         {{15, 20}, {30, 40}}},
        {"scale to",
         [] { return ScaleTo::create(1, 3); },
         [](Node* n) { return n->getScaleX(); },
         1,
         {{30, 2}, {60, 3}}},
        {"rotate to takes the short way",
         [] { return RotateTo::create(1, 350); },
         [](Node* n) { return n->getRotation(); },
         0,
         {{30, -5}, {60, -10}}},
        {"rotate by",
         [] { return RotateBy::create(1, 360); },
         [](Node* n) { return n->getRotation(); },
         0,
         {{15, 90}, {60, 360}}},
        {"fade out",
         [] { return FadeOut::create(1); },
         [](Node* n) { return float(n->getOpacity()); },
         0,
         {{30, 128}, {60, 0}}},
        {"fade in starts from clear",
         [] { return FadeIn::create(1); },
         [](Node* n) { return float(n->getOpacity()); },
         0,
         {{0, 255}, {1, 4}, {60, 255}}},
        {"jump by peaks mid hop",
         [] {
             // One hop of height 50 follows 4 * 50 * f * (1 - f): 50 at f = 0.5, and 200 * 0.25 *
             // 0.75 = 37.5 at frame 15.
             return JumpBy::create(1, {0, 0}, 50, 1);
         },
         [](Node* n) { return n->getPositionY(); },
         0,
         {{30, 50}, {15, 37.5f}, {60, 0}}},
        {"sine out",
         [] {
             // sin(90° * 0.5) is 0.7071, so x is 70.71 halfway.
             return EaseSineOut::create(MoveBy::create(1, {100, 0}));
         },
         [](Node* n) { return n->getPositionX(); },
         0,
         {{30, 70.71f}, {60, 100}}},
        {"back in dips below start",
         [] {
             // The curve is t²((s + 1)t - s) with s = 1.70158. At t = 0.5 that is 0.25 * (1.35079
             // - 1.70158) = -0.0877, so the node first moves backwards.
             return EaseBackIn::create(MoveBy::create(1, {100, 0}));
         },
         [](Node* n) { return n->getPositionX(); },
         0,
         {{30, -8.77f}, {60, 100}}},
        {"back out overshoots",
         [] {
             // The mirror image of the back-in curve: 1 + 0.0877 at the middle gives 108.77.
             return EaseBackOut::create(MoveBy::create(1, {100, 0}));
         },
         [](Node* n) { return n->getPositionX(); },
         0,
         {{30, 108.77f}, {60, 100}}},
        {"bounce out",
         [] {
             // At t = 0.5 the second arc applies: 7.5625 * (0.5 - 1.5 / 2.75)² + 0.75 = 0.7656.
             return EaseBounceOut::create(MoveBy::create(1, {100, 0}));
         },
         [](Node* n) { return n->getPositionX(); },
         0,
         {{30, 76.56f}, {60, 100}}},
        {"elastic out",
         [] {
             // With a period of 0.3 the swing at t = 0.5 is 2^-5 * sin(150°) = 0.0156 above the
             // target, hence 101.56.
             return EaseElasticOut::create(MoveBy::create(1, {100, 0}));
         },
         [](Node* n) { return n->getPositionX(); },
         0,
         {{30, 101.56f}, {60, 100}}},
        {"ease out rate 2",
         [] {
             // Ease out raises progress to 1/rate: the square root of 0.25 is 0.5.
             return EaseOut::create(MoveBy::create(1, {100, 0}), 2);
         },
         [](Node* n) { return n->getPositionX(); },
         0,
         {{15, 50}, {60, 100}}},
        {"ease in rate 2",
         [] {
             // Ease in raises progress to the rate: 0.5² is 0.25.
             return EaseIn::create(MoveBy::create(1, {100, 0}), 2);
         },
         [](Node* n) { return n->getPositionX(); },
         0,
         {{30, 25}, {60, 100}}},
        {"ease in out rate 2",
         [] {
             // Each half is eased on its own: 0.5 * 0.5² = 0.125 at frame 15, and 1 - 0.125 =
             // 0.875 at frame 45.
             return EaseInOut::create(MoveBy::create(1, {100, 0}), 2);
         },
         [](Node* n) { return n->getPositionX(); },
         0,
         {{15, 12.5f}, {45, 87.5f}}},
    };
    for (const auto& row : table) {
        for (auto [frameCount, value] : row.expected) {
            SCOPED_TRACE(std::string(row.name) + " after " + std::to_string(frameCount) +
                         " frames");
            Node* n = addNode();
            Action* a = row.make();
            n->runAction(a);
            // With no frames run, runAction alone must leave the node as it was. Fade in needs its
            // own check, since its row gives 0 as the start while the node is still opaque.
            if (frameCount == 0) {
                // The first step of the action, run in the frame after it was started.
                if (std::string(row.name).starts_with("fade in")) {
                    // Before any step the node keeps its opacity.
                    EXPECT_EQ(n->getOpacity(), 255);
                    continue;
                }
                EXPECT_NEAR(row.read(n), row.start, 0.01f);
                continue;
            }
            frames(frameCount);
            // The wide tolerance allows for opacity being a whole byte: fade out at the middle is
            // 127.5 and reads as 128.
            EXPECT_NEAR(row.read(n), value, 0.6f);
            n->removeFromParent();
        }
    }
}

// A cubic through control points (0, 100) and (100, 100) to (100, 0): at t the point is
// (1-t)^3 P0 + 3t(1-t)^2 P1 + 3t^2(1-t) P2 + t^3 P3.
TEST_F(ActionTest, BezierActionsFollowTheCubic) {
    // Two control points, then the end point. BezierBy adds them to the node's start, so its P0 is
    // (0, 0). At t = 0.25 the weights of P1, P2 and P3 are 0.421875, 0.140625 and 0.015625, giving
    // the offset (15.625, 56.25) and from (10, 20) the point (25.625, 76.25).
    BezierConfig arch{{0, 100}, {100, 100}, {100, 0}};
    std::vector<PathRow> table = {
        {"by: points relative to the start",
         [arch] { return BezierBy::create(1, arch); },
         {10, 20},
         {{15, {25.625f, 76.25f}},
          {30, {60, 95}},
          {45, {94.375f, 76.25f}},
          {60, {110, 20}},
          {90, {110, 20}}}},
        {"to: absolute points, the start weighs as P0",
         [arch] { return BezierTo::create(1, arch); },
         {10, 20},
         {{15, {19.84375f, 64.6875f}}, {30, {51.25f, 77.5f}}, {60, {100, 0}}}},
        {"by then its reverse: back along the same curve",
         [arch] {
             // The reverse starts at frame 60, so frame 75 is a quarter of the way back and must
             // match frame 45 of the forward run.
             auto* by = BezierBy::create(1, arch);
             return Sequence::create(by, by->reverse(), nullptr);
         },
         {10, 20},
         {{75, {94.375f, 76.25f}}, {90, {60, 95}}, {120, {10, 20}}}},
        {"to, cloned and run from elsewhere: still ends on the absolute point",
         [arch] {
             // Place takes no time, so the clone starts from (500, 500) and not from the row's
             // start. At t = 0.5 that start weighs 1/8: 62.5 + 50 = 112.5 in x and 62.5 + 75 =
             // 137.5 in y.
             return Sequence::create(Place::create({500, 500}), BezierTo::create(1, arch)->clone(),
                                     nullptr);
         },
         {10, 20},
         {{30, {112.5f, 137.5f}}, {60, {100, 0}}}},
    };
    expectPaths(table);
}

// Two hops of 40 to (100, 0): hop i has height 160 f (1 - f), f the progress within the hop.
TEST_F(ActionTest, JumpToHopsToAnAbsolutePoint) {
    std::vector<PathRow> table = {
        {"two hops from (20, 10)",
         [] {
             // The hop is added to the straight line to the target. At frame 10 the line is at y =
             // 8.3333 and f is 1/3, so the height is 160 * 2/9 = 35.5556 and y is 43.8889. Frame
             // 30 falls between the hops, where only the line's 5 remains.
             return JumpTo::create(1, {100, 0}, 40, 2);
         },
         {20, 10},
         {{10, {33.3333f, 43.8889f}},
          {15, {40, 47.5f}},
          {30, {60, 5}},
          {45, {80, 42.5f}},
          {60, {100, 0}},
          {75, {100, 0}}}},
        {"from elsewhere: the same end point",
         [] {
             // Halfway from (500, 500) the height is again 0, which leaves the middle of the line,
             // (300, 250).
             return JumpTo::create(1, {100, 0}, 40, 2);
         },
         {500, 500},
         {{30, {300, 250}}, {60, {100, 0}}}},
        {"a clone measures from its own start",
         [] {
             // The original runs from (20, 10) until frame 30. Place then moves the node to (0,
             // 0), and the clone at frame 45 is mid hop at (50, 40); a start copied from the
             // original would give x = 60.
             auto* jump = JumpTo::create(0.5f, {100, 0}, 40, 1);
             return Sequence::create(jump, Place::create({0, 0}), jump->clone(), nullptr);
         },
         {20, 10},
         {{29, {97.3333f, 5.4889f}}, {45, {50, 40}}, {60, {100, 0}}}},
    };
    expectPaths(table);
}

// Channels move linearly and round to the nearest byte; tint by stops at 0 and 255.
TEST_F(ActionTest, TintActionsBlendEachChannel) {
    struct TintRow {
        const char* name;
        std::function<Action*()> make;
        Color3B start;
        std::vector<std::pair<int, Color3B>> expected;
    };
    std::vector<TintRow> table = {
        {"to",
         [] { return TintTo::create(1, 255, 0, 100); },
         {0, 200, 100},
         {{15, {64, 150, 100}}, {30, {128, 100, 100}}, {60, {255, 0, 100}}, {90, {255, 0, 100}}}},
        {"by, clamped",
         [] { return TintBy::create(1, 100, -300, 0); },
         {200, 200, 50},
         {{15, {225, 125, 50}}, {30, {250, 50, 50}}, {45, {255, 0, 50}}, {60, {255, 0, 50}}}},
        {"by then its reverse",
         [] {
             // The values stay within 0 to 255 on the way out, so no clamping disturbs the way
             // back to the start colour.
             auto* by = TintBy::create(0.5f, 40, -60, 0);
             return Sequence::create(by, by->reverse(), nullptr);
         },
         {200, 200, 50},
         {{15, {220, 170, 50}}, {30, {240, 140, 50}}, {45, {220, 170, 50}}, {60, {200, 200, 50}}}},
        {"to takes its start when it starts, not when made",
         [] {
             // The node keeps 100 through the delay, and frame 45 is halfway from there to 0.
             return Sequence::create(DelayTime::create(0.5f), TintTo::create(0.5f, 0, 0, 0),
                                     nullptr);
         },
         {100, 100, 100},
         {{30, {100, 100, 100}}, {45, {50, 50, 50}}, {60, {0, 0, 0}}}},
    };
    for (const auto& row : table) {
        for (auto [frameCount, colour] : row.expected) {
            SCOPED_TRACE(std::string(row.name) + " after " + std::to_string(frameCount) +
                         " frames");
            Node* n = addNode();
            n->setColor(row.start);
            n->runAction(row.make());
            frames(frameCount);
            Color3B c = n->getColor();
            // Compared exactly, as rounding is part of what is tested: a quarter of 255 is 63.75
            // and must read 64.
            EXPECT_EQ(std::vector<int>({c.r, c.g, c.b}),
                      std::vector<int>({colour.r, colour.g, colour.b}));
            n->removeFromParent();
        }
    }
}

// Instant actions inside a timed sequence, checked after each frame that matters.
TEST_F(ActionTest, InstantActionsActOnTheFrameTheirTurnComes) {
    RefPtr<Node> n(addNode());  // held to look at it after it removed itself
    int after = 0;
    n->runAction(Sequence::create(
        DelayTime::create(0.5f), Place::create({30, 40}), ToggleVisibility::create(),
        DelayTime::create(0.25f), ToggleVisibility::create(), DelayTime::create(0.25f),
        Repeat::create(ToggleVisibility::create(), 3), DelayTime::create(0.25f),
        RemoveSelf::create(), CallFunc::create([&] { ++after; }), nullptr));
    // State expected after that many frames from the start. The sequence acts at frames 30, 45, 60
    // and 75, and most rows sit on such a frame or just before it. At frame 60 three toggles run
    // at once, which hides a visible node.
    struct Check {
        int frame;
        Vec2 position;
        bool visible, inScene;
    };
    std::vector<Check> table = {
        {29, {0, 0}, true, true},    {30, {30, 40}, false, true},  {44, {30, 40}, false, true},
        {45, {30, 40}, true, true},  {59, {30, 40}, true, true},   {60, {30, 40}, false, true},
        {74, {30, 40}, false, true}, {75, {30, 40}, false, false},
    };
    int frame = 0;
    for (const Check& c : table) {
        SCOPED_TRACE("frame " + std::to_string(c.frame));
        // Rows hold absolute frames, so only the difference is stepped and the rows must be in
        // ascending order.
        frames(c.frame - frame);
        frame = c.frame;
        EXPECT_EQ(n->getPosition(), c.position);
        EXPECT_EQ(n->isVisible(), c.visible);
        EXPECT_EQ(n->getParent() == scene, c.inScene);
    }
    EXPECT_EQ(after, 0);  // removing itself stopped the sequence
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(n->isRunning());

    // Without anyone holding it the node dies in the frame it removes itself.
    Node* lone = addNode();
    // The removal comes at about frame 6, while the one-second rotation is still running on the
    // same node.
    lone->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(), nullptr));
    lone->runAction(RotateBy::create(1, 90));
    frames(12);
    EXPECT_TRUE(scene->getChildren().empty());
    // Steps the director on after the node has gone with an unfinished action.
    frames(2);
}

TEST_F(ActionTest, ZeroDurationStepsFinishInTheFrameTheyStart) {
    Node* n = addNode();
    std::vector<std::string> calls;
    n->runAction(Sequence::create(
        MoveTo::create(0, {10, 10}), CallFunc::create([&] { calls.push_back("a"); }),
        DelayTime::create(0), CallFunc::create([&] { calls.push_back("b"); }),
        MoveBy::create(1, {10, 0}), nullptr));
    frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
    // The zero-length steps use up none of the frame, so the final move gets all of its 1/60 s: 10
    // + 10/60.
    EXPECT_NEAR(n->getPositionX(), 10 + 10.f / 60, 1e-3);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    frames(59);
    EXPECT_NEAR(n->getPositionX(), 20, 1e-3);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, SequenceHandsLeftoverTimeOn) {
    Node* n = addNode();
    // 0.25 s steps do not fall on frame boundaries: the next step starts from the remainder.
    n->runAction(Sequence::create(MoveBy::create(0.255f, {10, 0}), MoveBy::create(0.255f, {10, 0}),
                                  nullptr));
    // The first move ends 0.0117 s before this frame does, and the second must already have used
    // that remainder: x is about 10.46, not 10.
    frames(16);  // 0.2667 s
    EXPECT_NEAR(n->getPositionX(), 10 + 10 * (16 / 60.0 - 0.255) / 0.255, 1e-3);
    // 31 frames are 0.5167 s, just past the 0.51 s total. Had the remainder been lost, the second
    // move would still be short of its end here.
    frames(15);
    EXPECT_NEAR(n->getPositionX(), 20, 1e-4);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, RepeatCounts) {
    Node* n = addNode();
    int calls = 0;
    n->runAction(Repeat::create(
        Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++calls; }), nullptr), 3));
    // Far longer than the three laps of 0.1 s, so a fourth call would be noticed.
    seconds(1);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);

    // A count of -1 is taken as unsigned: it keeps going.
    int forever = 0;
    n->runAction(Repeat::create(
        Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] { ++forever; }), nullptr),
        static_cast<unsigned>(-1)));
    // Ten seconds hold 20 laps of 0.5 s, and the action must still be running afterwards.
    seconds(10);
    EXPECT_EQ(forever, 20);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);

    int laps = 0;
    // Ends the practically endless repeat, so only the new action runs from here on.
    n->stopAllActions();
    n->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(0.25f), CallFunc::create([&] { ++laps; }), nullptr)));
    seconds(2);
    EXPECT_EQ(laps, 8);
}

TEST_F(ActionTest, RepeatForeverOfAnEmptyLapTakesOneLapPerFrame) {
    Node* n = addNode();
    int laps = 0;
    n->runAction(RepeatForever::create(
        Sequence::create(CallFunc::create([&] { ++laps; }), DelayTime::create(0), nullptr)));
    // A lap without duration uses up no time, so running laps until the frame's time is spent
    // would never end. One lap per frame makes 5.
    frames(5);
    EXPECT_EQ(laps, 5);
}

// Records start and stop so that tests can see when a step is cut short.
class Probe : public ActionInterval {
public:
    // The log belongs to the test and is held as a plain pointer, so it must outlive the probe and
    // its clones.
    static Probe* create(float d, std::vector<std::string>* log, std::string name) {
        auto* p = new Probe();
        p->initWithDuration(d);
        p->log_ = log;
        p->name_ = std::move(name);
        p->autorelease();
        return p;
    }
    // A clone writes to the same log under the same name, so its entries look like the original's.
    Probe* clone() const override { return create(duration_, log_, name_); }
    void startWithTarget(Node* t) override {
        ActionInterval::startWithTarget(t);
        log_->push_back("start " + name_);
    }
    void stop() override {
        log_->push_back("stop " + name_);
        ActionInterval::stop();
    }

private:
    std::vector<std::string>* log_ = nullptr;
    std::string name_;
};

TEST_F(ActionTest, StoppingASequenceStopsTheRunningStepOnly) {
    Node* n = addNode();
    std::vector<std::string> log;
    n->runAction(Sequence::create(Probe::create(0.5f, &log, "a"), Probe::create(1, &log, "b"),
                                  Probe::create(1, &log, "c"), nullptr));
    // At 0.75 s the first probe has finished by itself, the second is halfway and the third has
    // not started, so the log must hold nothing of "c".
    seconds(0.75);
    n->stopAllActions();
    EXPECT_EQ(log, (std::vector<std::string>{"start a", "stop a", "start b", "stop b"}));
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, RemovingANodeWithCleanupStopsItsActions) {
    Node* n = addNode();
    std::vector<std::string> log;
    n->runAction(
        Spawn::create(Probe::create(0.2f, &log, "short"), Probe::create(2, &log, "long"), nullptr));
    // Both probes start together; only the 0.2 s one has ended by now.
    seconds(0.5);
    EXPECT_EQ(log, (std::vector<std::string>{"start short", "start long", "stop short"}));
    n->removeFromParent();
    EXPECT_EQ(log.back(), "stop long");
}

TEST_F(ActionTest, ActionsWaitWhileTheNodeIsNotRunning) {
    RefPtr<Node> n = Node::create();
    n->runAction(MoveBy::create(1, {60, 0}));
    frames(30);
    // Outside the scene the action must not use up time either: once added, the node needs another
    // 30 frames to get halfway.
    EXPECT_EQ(n->getPositionX(), 0);
    scene->addChild(n.get());
    frames(30);
    EXPECT_NEAR(n->getPositionX(), 30, 1e-3);
}

TEST_F(ActionTest, ACallbackMayStopItsOwnSequence) {
    Node* n = addNode();
    int after = 0;
    // The two callbacks would otherwise run in the same frame, so the stop has to take effect in
    // the middle of the sequence's own step.
    n->runAction(Sequence::create(CallFunc::create([n] { n->stopAllActions(); }),
                                  CallFunc::create([&] { ++after; }), nullptr));
    frames(3);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, ReversesAndClones) {
    Node* n = addNode();
    // The reversed move goes by -30 and brings the node back to where it began.
    n->runAction(Sequence::create(MoveBy::create(0.5f, {30, 0}),
                                  MoveBy::create(0.5f, {30, 0})->reverse(), nullptr));
    seconds(1);
    EXPECT_NEAR(n->getPositionX(), 0, 1e-3);
    auto* seq = Sequence::create(ScaleBy::create(0.5f, 2), nullptr);
    // The scale goes from 1 to 2, back to 1 and again to 2, in three steps of half a second each.
    n->runAction(Sequence::create(seq, seq->reverse(), seq->clone(), nullptr));
    seconds(1.5);
    EXPECT_NEAR(n->getScale(), 2, 1e-4);
}

}  // namespace
}  // namespace gust::test
