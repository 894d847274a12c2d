#include <vector>

#include "EngineFixture.h"

namespace gust::test {
namespace {

class SchedulerTest : public EngineTest {};

struct TimerRow {
    const char* name;
    float interval;
    unsigned repeat;
    float delay;
    std::vector<int> firingFrames;  // within the first 120 frames
};

TEST_F(SchedulerTest, TimersFireOnTheirFrames) {
    std::vector<TimerRow> table = {
        {"once after 0.5 s", 0, 0, 0.5f, {30}},
        {"next frame", 0, 0, 0, {1}},
        {"every 0.25 s, three times", 0.25f, 2, 0, {15, 30, 45}},
        {"delay then interval", 0.5f, 1, 1.0f, {60, 90}},
        {"every frame forever", 0, kRepeatForever, 0, {1, 2, 3}},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        Node* n = addNode();
        std::vector<int> fired;
        int frame = 0;
        n->schedule([&](float) { fired.push_back(frame); }, "t", row.interval, row.repeat,
                    row.delay);
        for (frame = 1; frame <= 120; ++frame) frames(1);
        fired.resize(std::min(fired.size(), row.firingFrames.size()));
        EXPECT_EQ(fired, row.firingFrames);
        n->removeFromParent();
    }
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
