#include <cmath>
#include <functional>
#include <vector>

#include "EngineFixture.h"

namespace gust::test {
namespace {

class ActionTest : public EngineTest {};

// Interval actions sampled after whole frames (1/60 s): the value after k frames is the
// action at progress k/60 of a 1 s run.
struct Sample {
    const char* name;
    std::function<Action*()> make;
    std::function<float(Node*)> read;
    float start;
    std::vector<std::pair<int, float>> expected;  // frames, value
};

TEST_F(ActionTest, IntervalActionsFollowTheirCurves) {
    std::vector<Sample> table = {
        {"move by",
         [] {
             return MoveBy::create(1, {100, 0});
         },
         [](Node* n) { return n->getPositionX(); },
         0,
         {{0, 0}, {15, 25}, {30, 50}, {60, 100}, {90, 100}}},
        {"move to",
         [] {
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
             return JumpBy::create(1, {0, 0}, 50, 1);
         },
         [](Node* n) { return n->getPositionY(); },
         0,
         {{30, 50}, {15, 37.5f}, {60, 0}}},
        {"sine out",
         [] {
             return EaseSineOut::create(MoveBy::create(1, {100, 0}));
         },
         [](Node* n) { return n->getPositionX(); },
         0,
         {{30, 70.71f}, {60, 100}}},
        {"back in dips below start",
         [] {
             return EaseBackIn::create(MoveBy::create(1, {100, 0}));
         },
         [](Node* n) { return n->getPositionX(); },
         0,
         {{30, -8.77f}, {60, 100}}},
        {"back out overshoots",
         [] {
             return EaseBackOut::create(MoveBy::create(1, {100, 0}));
         },
         [](Node* n) { return n->getPositionX(); },
         0,
         {{30, 108.77f}, {60, 100}}},
        {"bounce out",
         [] {
             return EaseBounceOut::create(MoveBy::create(1, {100, 0}));
         },
         [](Node* n) { return n->getPositionX(); },
         0,
         {{30, 76.56f}, {60, 100}}},
        {"elastic out",
         [] {
             return EaseElasticOut::create(MoveBy::create(1, {100, 0}));
         },
         [](Node* n) { return n->getPositionX(); },
         0,
         {{30, 101.56f}, {60, 100}}},
        {"ease out rate 2",
         [] {
             return EaseOut::create(MoveBy::create(1, {100, 0}), 2);
         },
         [](Node* n) { return n->getPositionX(); },
         0,
         {{15, 50}, {60, 100}}},
        {"ease in rate 2",
         [] {
             return EaseIn::create(MoveBy::create(1, {100, 0}), 2);
         },
         [](Node* n) { return n->getPositionX(); },
         0,
         {{30, 25}, {60, 100}}},
        {"ease in out rate 2",
         [] {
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
            EXPECT_NEAR(row.read(n), value, 0.6f);
            n->removeFromParent();
        }
    }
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
    frames(16);  // 0.2667 s
    EXPECT_NEAR(n->getPositionX(), 10 + 10 * (16 / 60.0 - 0.255) / 0.255, 1e-3);
    frames(15);
    EXPECT_NEAR(n->getPositionX(), 20, 1e-4);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, RepeatCounts) {
    Node* n = addNode();
    int calls = 0;
    n->runAction(Repeat::create(
        Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++calls; }), nullptr), 3));
    seconds(1);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);

    // A count of -1 is taken as unsigned: it keeps going.
    int forever = 0;
    n->runAction(Repeat::create(
        Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] { ++forever; }), nullptr),
        static_cast<unsigned>(-1)));
    seconds(10);
    EXPECT_EQ(forever, 20);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);

    int laps = 0;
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
    frames(5);
    EXPECT_EQ(laps, 5);
}

// Records start and stop so that tests can see when a step is cut short.
class Probe : public ActionInterval {
public:
    static Probe* create(float d, std::vector<std::string>* log, std::string name) {
        auto* p = new Probe();
        p->initWithDuration(d);
        p->log_ = log;
        p->name_ = std::move(name);
        p->autorelease();
        return p;
    }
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
    seconds(0.5);
    EXPECT_EQ(log, (std::vector<std::string>{"start short", "start long", "stop short"}));
    n->removeFromParent();
    EXPECT_EQ(log.back(), "stop long");
}

TEST_F(ActionTest, ActionsWaitWhileTheNodeIsNotRunning) {
    RefPtr<Node> n = Node::create();
    n->runAction(MoveBy::create(1, {60, 0}));
    frames(30);
    EXPECT_EQ(n->getPositionX(), 0);
    scene->addChild(n.get());
    frames(30);
    EXPECT_NEAR(n->getPositionX(), 30, 1e-3);
}

TEST_F(ActionTest, ACallbackMayStopItsOwnSequence) {
    Node* n = addNode();
    int after = 0;
    n->runAction(Sequence::create(CallFunc::create([n] { n->stopAllActions(); }),
                                  CallFunc::create([&] { ++after; }), nullptr));
    frames(3);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, ReversesAndClones) {
    Node* n = addNode();
    n->runAction(Sequence::create(MoveBy::create(0.5f, {30, 0}),
                                  MoveBy::create(0.5f, {30, 0})->reverse(), nullptr));
    seconds(1);
    EXPECT_NEAR(n->getPositionX(), 0, 1e-3);
    auto* seq = Sequence::create(ScaleBy::create(0.5f, 2), nullptr);
    n->runAction(Sequence::create(seq, seq->reverse(), seq->clone(), nullptr));
    seconds(1.5);
    EXPECT_NEAR(n->getScale(), 2, 1e-4);
}

}  // namespace
}  // namespace gust::test
