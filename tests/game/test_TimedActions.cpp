// The game's own timed actions: picture swap, voice clip and drawing-order change as steps of
// action sequences.
#include <functional>

#include "CCImageChange.h"
#include "CCSoundAction.h"
#include "CCZorderChange.h"
#include "actions/Actions.h"
#include "render/Sprite.h"
#include "ToolkitTest.h"

using namespace gust;

namespace {

// Runs the actions on nodes of a small scene, steps the clock by frames and looks at the sprite's
// texture, the node's order or the sound log in between. Two blank images are registered in the
// texture cache under the names the tests use, so those pictures need no files. The actions are
// mostly placed in sequences, because a zero-length step must still take effect and let the next
// step run in the same frame. The sound cases share one table-driven test, which checks the log
// one frame before the clip must stop and again at that moment.
class TimedActionTest : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        TextureCache::shared().addImage(Image(10, 10), "phase_2_use_1_1.png");
        TextureCache::shared().addImage(Image(30, 20), "phase_2_use_1_3.png");
        sprite = Sprite::create("phase_2_use_1_1.png");
        scene->addChild(sprite);
    }
    // Checks the size as well as the texture: a swap that kept the old 10 by 10 size would draw
    // the new picture wrongly.
    bool swapped() const {
        return sprite->getTexture()->getKey() == "phase_2_use_1_3.png" &&
               sprite->getContentSize() == Size(30, 20);
    }
    Sprite* sprite = nullptr;
};

TEST_F(TimedActionTest, ImageChangeOfNoDurationSwapsOnTheNextFrameAndTheSequenceGoesOn) {
    bool after = false;
    CCImageChange* change = CCImageChange::create("phase_2_use_1_3.png");
    EXPECT_EQ(change->getDuration(), 0.f);
    EXPECT_EQ(change->getFileName(), "phase_2_use_1_3.png");
    sprite->runAction(Sequence::create(change, CallFunc::create([&] { after = true; }), nullptr));
    // One frame is enough for the sequence to get past the change, but the new picture is asked
    // for only after a second one.
    frames(1);
    EXPECT_TRUE(after) << "the sequence went on in the same frame";
    frames(1);
    EXPECT_TRUE(swapped());
    advance(1);
    EXPECT_TRUE(swapped()) << "the new picture stays";
}

TEST_F(TimedActionTest, ImageChangeSwapsWhenItsTimeRunsOut) {
    sprite->runAction(CCImageChange::create("phase_2_use_1_3.png", 2.f));
    // Sampled at 1.95 s and 2.05 s, close on both sides of the 2 s.
    advance(1.95);
    EXPECT_FALSE(swapped());
    advance(0.1);
    EXPECT_TRUE(swapped());
}

// Shows that the pending swap does not depend on the change still running: stopping that action
// leaves the swap to come, while stopping everything on the sprite removes it.
TEST_F(TimedActionTest, StoppingTheImageChangeKeepsTheSwapStoppingTheSpritesActionsCancelsIt) {
    // Holds a reference, because the action is stopped and let go by the sprite but cloned at the
    // end of the test.
    RefPtr<CCImageChange> change(CCImageChange::create("phase_2_use_1_3.png", 2.f));
    sprite->runAction(change.get());
    advance(1);
    sprite->stopAction(change.get());
    // Brings the total to 2.1 s, past the time of the swap, although the action was stopped at 1
    // s.
    advance(1.1);
    EXPECT_TRUE(swapped());

    // A fresh sprite is needed, since the first one already shows the new picture.
    Sprite* other = Sprite::create("phase_2_use_1_1.png");
    scene->addChild(other);
    other->runAction(CCImageChange::create("phase_2_use_1_3.png", 2.f));
    advance(1);
    other->stopAllActions();
    advance(1.1);
    EXPECT_EQ(other->getTexture()->getKey(), "phase_2_use_1_1.png");
    CCImageChange* copy = change->clone();
    EXPECT_EQ(copy->getFileName(), "phase_2_use_1_3.png");
    EXPECT_FLOAT_EQ(copy->getDuration(), 2.f);
}

// A plain node has no picture to change, so the action must report that and finish, not crash or
// stay running.
TEST_F(TimedActionTest, ImageChangeOnANodeThatIsNoSpriteIsLoggedAndHarmless) {
    Node* n = addNode();
    n->runAction(CCImageChange::create("phase_2_use_1_3.png", 0.f));
    frames(2);
    EXPECT_TRUE(logged("can only be shown by a sprite"));
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

// One way for a clip to be cut short or run out. The run function starts it and returns the moment
// of silence, counted from the start of the action and not of the clip.
struct SoundStopCase {
    const char* name;
    // Runs the clip (2 s) on the node; returns when, in seconds, the clip must fall silent.
    std::function<double(Node*, CCSoundAction*)> run;
    // Done at that time, if the stop is not a matter of time alone.
    std::function<void(Node*)> trigger;
};

const SoundStopCase kSoundStops[] = {
    {"duration over",
     [](Node* n, CCSoundAction* s) {
         // No trigger here: the clip starts at 0 and its own 2 s end it.
         n->runAction(s);
         return 2.0;
     },
     nullptr},
    {"sequence moves on",
     [](Node* n, CCSoundAction* s) {
         // The clip runs from 0.5 s to 2.5 s. The 3 s delay after it keeps the sequence alive, so
         // the cut must come from the step ending and not from the whole sequence ending.
         n->runAction(
             Sequence::create(DelayTime::create(0.5f), s, DelayTime::create(3.f), nullptr));
         return 2.5;
     },
     nullptr},
    {"node's actions stopped",
     [](Node* n, CCSoundAction* s) {
         // Left alone, the clip would sound until 2.5 s, so silence at 1.0 s can only come from
         // the trigger.
         n->runAction(Sequence::create(DelayTime::create(0.5f), s, nullptr));
         return 1.0;
     },
     [](Node* n) { n->stopAllActions(); }},
    {"node removed",
     [](Node* n, CCSoundAction* s) {
         // The removal at 1.5 s comes half a second before the clip's own end.
         n->runAction(Sequence::create(s, nullptr));
         return 1.5;
     },
     [](Node* n) { n->removeFromParent(); }},
};

class SoundStops : public TimedActionTest, public ::testing::WithParamInterface<SoundStopCase> {};

TEST_P(SoundStops, ClipIsCutWhenTheActionStops) {
    Node* node = addNode();
    // Node and clip are both read or used after the scene and the action manager may have let them
    // go, so the test holds its own references and releases them at the end.
    node->retain();
    CCSoundAction* clip = CCSoundAction::create("HOLE .mp3", 2.f);
    clip->retain();
    double silentAt = GetParam().run(node, clip);
    // The frame count at 60 per second, rounded, less one. A silence at 2.5 s gives 150 - 1 = 149
    // frames, after which the clip must still be playing. The 0.5 keeps a product just under a
    // whole number from losing a frame.
    int framesBefore = int(silentAt * 60 + 0.5) - 1;
    frames(framesBefore);
    // The ID is 0 until the clip has started, and the expected log lines are built from it.
    ASSERT_NE(clip->getID(), 0u);
    std::string id = " #" + std::to_string(clip->getID());
    EXPECT_EQ(soundLog(), std::vector<std::string>{"play HOLE .mp3" + id}) << "still playing";
    if (GetParam().trigger) {
        // The last frame runs first and the trigger after it, with no frame in between before the
        // log is read, so the stop must happen inside the trigger call itself.
        frames(1);
        GetParam().trigger(node);
    } else {
        frames(1);
    }
    EXPECT_EQ(soundLog(), (std::vector<std::string>{"play HOLE .mp3" + id, "stop" + id}));
    // Four seconds more, longer than the 3 s delay in the table, to catch a late second play or
    // stop.
    frames(240);
    EXPECT_EQ(soundLog().size(), 2u) << "played once, cut once";
    clip->release();
    node->release();
}

// The case names hold spaces and an apostrophe, which a test name may not, so they go through
// caseName.
INSTANTIATE_TEST_SUITE_P(CCSoundAction, SoundStops, ::testing::ValuesIn(kSoundStops),
                         [](const auto& test) { return ToolkitTest::caseName(test.param.name); });

// A clip cannot run backwards, so its reverse must be a new action with the same file and length
// that has not played yet.
TEST_F(TimedActionTest, ReversedSoundPlaysTheSameClipForward) {
    CCSoundAction* clip = CCSoundAction::create("TIE A KNOT .mp3", 1.07f);
    CCSoundAction* back = clip->reverse();
    ASSERT_NE(back, nullptr);
    EXPECT_NE(back, clip);
    EXPECT_EQ(back->getFileName(), "TIE A KNOT .mp3");
    EXPECT_FLOAT_EQ(back->getDuration(), 1.07f);
    EXPECT_EQ(back->getID(), 0u);
    // Reversing a sequence that holds it keeps the clip playing forward.
    Node* n = addNode();
    // Reversed, the clip comes before the delay. It must therefore start in the first frame, where
    // the original order would have waited 0.2 s.
    n->runAction(Sequence::create(DelayTime::create(0.2f), clip, nullptr)->reverse());
    frames(1);
    EXPECT_EQ(soundLog().size(), 1u);
    EXPECT_EQ(soundLog().front().rfind("play TIE A KNOT .mp3", 0), 0u);
}

// Without a playing sound there is nothing to stop, so no line may reach the log.
TEST_F(TimedActionTest, SoundStoppedBeforeItStartedStopsNothing) {
    CCSoundAction* clip = CCSoundAction::create("HOLE .mp3", 0.3f);
    clip->stop();
    EXPECT_TRUE(soundLog().empty());
}

TEST_F(TimedActionTest, ZeroLengthClipPlaysAndIsCutInItsFirstFrame) {
    Node* n = addNode();
    bool after = false;
    n->runAction(Sequence::create(CCSoundAction::create("HOLE .mp3", 0.f),
                                  CallFunc::create([&] { after = true; }), nullptr));
    frames(1);
    EXPECT_TRUE(after);
    // The play must come before the stop even though both fall in one frame.
    EXPECT_EQ(soundLog(), (std::vector<std::string>{"play HOLE .mp3 #1", "stop #1"}));
}

TEST_F(TimedActionTest, ZOrderChangeTakesEffectOnStartAndIsDoneAtOnce) {
    Node* a = addNode();
    Node* b = addNode();
    Node* c = addNode();
    // Makes sure a is not already last, or the later check on the drawing order would prove
    // nothing.
    ASSERT_NE(scene->getChildren().back(), a);
    CCZorderChange* change = CCZorderChange::create(7u);
    EXPECT_EQ(change->getFileName(), 7u);
    EXPECT_EQ(change->getDuration(), 0.f);
    a->runAction(change);
    // Read before any frame has run: the order changes within runAction, and the frame that
    // follows merely clears the finished action.
    EXPECT_EQ(a->getLocalZOrder(), 7);
    EXPECT_EQ(scene->getChildren().back(), a) << "drawn after its siblings";
    frames(1);
    EXPECT_EQ(a->getNumberOfRunningActions(), 0u);
    (void)b, (void)c;
}

TEST_F(TimedActionTest, ZOrderChangeInsideASequenceLetsItGoOnInTheSameFrame) {
    Node* n = addNode();
    bool called = false;
    n->runAction(Sequence::create(CCZorderChange::create(3u),
                                  CallFunc::create([&] { called = true; }), nullptr));
    frames(1);
    EXPECT_EQ(n->getLocalZOrder(), 3);
    EXPECT_TRUE(called);
    // The copy must carry the number over, which getFileName returns here as an unsigned value.
    CCZorderChange* copy = CCZorderChange::create(5u)->clone();
    EXPECT_EQ(copy->getFileName(), 5u);
}

}  // namespace
