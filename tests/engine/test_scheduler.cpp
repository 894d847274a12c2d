#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "EngineFixture.h"

namespace gust::test {
namespace {

struct TimerRow {
    const char* name;
    float interval;
    unsigned repeat;
    float delay;
    std::vector<int> firingFrames;  // every firing within 120 frames of scheduling
};

std::vector<int> everyFrame(int last) {
    std::vector<int> v;
    for (int f = 1; f <= last; ++f) v.push_back(f);
    return v;
}

const std::vector<TimerRow> kTimerTable = {
    {"once after 0.5 s", 0, 0, 0.5f, {30}},
    {"next frame", 0, 0, 0, {1}},
    {"every 0.25 s, three times", 0.25f, 2, 0, {15, 30, 45}},
    {"delay then interval", 0.5f, 1, 1.0f, {60, 90}},
    {"every 0.5 s forever", 0.5f, kRepeatForever, 0, {30, 60, 90, 120}},
    {"every frame, four times", 0, 3, 0, {1, 2, 3, 4}},
    {"every frame forever", 0, kRepeatForever, 0, everyFrame(120)},
    {"negative interval and delay count as none", -1, 2, -0.5f, {1, 2, 3}},
    {"interval shorter than a frame: one firing a frame", 0.001f, 2, 0, {1, 2, 3}},
};

class SchedulerTest : public EngineTest {
protected:
    // The frames a row's timer fires on. When `before` > 0, another timer runs under the same
    // key for that many frames first: scheduling the key again must give what a new timer gives.
    std::vector<int> firingFrames(Node* n, const TimerRow& row, int before) {
        std::vector<int> fired, old;
        int frame = 0;
        if (before > 0) {
            n->schedule([&](float) { old.push_back(frame); }, "t", 0.1f, 50, 0.05f);
            for (frame = 1; frame <= before; ++frame) frames(1);
        }
        size_t oldFirings = old.size();
        n->schedule([&](float) { fired.push_back(frame); }, "t", row.interval, row.repeat,
                    row.delay);
        for (frame = 1; frame <= 120; ++frame) frames(1);
        EXPECT_EQ(old.size(), oldFirings) << "the replaced callback still fires";
        return fired;
    }
};

// Run once as new timers and once as a key scheduled again, whose first timer fired at 0.05,
// 0.15 and 0.25 s and is part-way to its next firing.
TEST_F(SchedulerTest, TimersFireOnTheirFramesAndNoMoreAlsoWhenTheirKeyIsScheduledAgain) {
    for (int before : {0, 20}) {
        for (const auto& row : kTimerTable) {
            SCOPED_TRACE(std::string(row.name) + (before ? ", scheduled again" : ""));
            Node* n = addNode();
            EXPECT_EQ(firingFrames(n, row, before), row.firingFrames);
            EXPECT_EQ(n->isScheduled("t"), row.repeat == kRepeatForever);
            EXPECT_LE(Director::getInstance()->getScheduler()->timerCount(), 1u);
            n->removeFromParent();
        }
    }
}

TEST_F(SchedulerTest, ACallbackMayScheduleItsOwnKeyAgain) {
    Node* n = addNode();
    std::vector<std::string> calls;
    int frame = 0;
    n->schedule(
        [&](float) {
            calls.push_back("first " + std::to_string(frame));
            n->scheduleOnce([&](float) { calls.push_back("second " + std::to_string(frame)); },
                            0.5f, "k");
        },
        "k", 0.1f);
    for (frame = 1; frame <= 120; ++frame) frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 6", "second 36"}));
    EXPECT_FALSE(n->isScheduled("k"));
}

// What a callback schedules counts from the next frame, on its own target or another one, and
// whether the other target already has timers or not.
TEST_F(SchedulerTest, TimersScheduledByATimerCallbackStartNextFrame) {
    Node* a = addNode();
    Node* b = addNode();
    Node* fresh = addNode();
    b->schedule([](float) {}, "keeps b in the timer list", 100);
    std::vector<std::string> calls;
    int frame = 0;
    auto note = [&](const char* who) {
        return [&calls, &frame, who](float) { calls.push_back(who + std::to_string(frame)); };
    };
    a->scheduleOnce(
        [&](float) {
            for (Node* n : {a, b, fresh})
                n->scheduleOnce(note(n == a ? "a" : n == b ? "b" : "new"), 0, "next");
        },
        0.5f, "start");
    for (frame = 1; frame <= 40; ++frame) frames(1);
    std::sort(calls.begin(), calls.end());
    EXPECT_EQ(calls, (std::vector<std::string>{"a31", "b31", "new31"}));
}

TEST_F(SchedulerTest, CallbackMayUnscheduleItself) {
    Node* n = addNode();
    int calls = 0;
    n->schedule(
        [&](float) {
            ++calls;
            n->unschedule("self");
        },
        "self", 0.1f);
    seconds(1);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(n->isScheduled("self"));
}

TEST_F(SchedulerTest, TargetsWaitWhileNotRunningAndDieWithCleanup) {
    RefPtr<Node> n = Node::create();  // kept alive across frames while outside the tree
    int calls = 0;
    n->scheduleOnce([&](float) { ++calls; }, 0.5f, "once");
    seconds(1);
    EXPECT_EQ(calls, 0);  // not in a running scene yet
    scene->addChild(n.get());
    seconds(0.5);
    EXPECT_EQ(calls, 1);

    n->schedule([&](float) { ++calls; }, "tick", 0.1f);
    n->removeFromParent();
    seconds(1);
    EXPECT_EQ(calls, 1);
}

class Ticker : public Node {
public:
    int ticks = 0;
    void update(float) override { ++ticks; }
    void onTimer(float) { ++timer; }
    int timer = 0;
};

TEST_F(SchedulerTest, MemberCallbacksAndPerFrameUpdate) {
    auto* t = createAutoreleased<Ticker>();
    scene->addChild(t);
    t->scheduleUpdate();
    t->schedule(&Ticker::onTimer, 0.5f);
    seconds(2);
    EXPECT_EQ(t->ticks, 120);
    EXPECT_EQ(t->timer, 4);
    EXPECT_TRUE(t->isScheduled(&Ticker::onTimer));
    t->unscheduleAllSelectors();
    seconds(1);
    EXPECT_EQ(t->ticks, 120);
    EXPECT_EQ(t->timer, 4);
}

// Starts another node's per-frame update from inside its own, ahead of itself in the order.
struct Starter : Node {
    Node* other = nullptr;
    int ticks = 0;
    void update(float) override {
        ++ticks;
        if (other) other->scheduleUpdate(-1);
        other = nullptr;
    }
};

TEST_F(SchedulerTest, UpdatesScheduledDuringUpdatesRunEachNodeOncePerFrame) {
    auto* early = createAutoreleased<Ticker>();
    auto* starter = createAutoreleased<Starter>();
    scene->addChild(early);
    scene->addChild(starter);
    starter->other = early;
    starter->scheduleUpdate();
    frames(1);
    EXPECT_EQ(starter->ticks, 1);
    EXPECT_EQ(early->ticks, 0);  // it came in ahead of the running update: next frame
    frames(1);
    EXPECT_EQ(starter->ticks, 2);
    EXPECT_EQ(early->ticks, 1);
}

}  // namespace
}  // namespace gust::test
