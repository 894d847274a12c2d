// Skeleton files, keyframe sampling, posing, and the animation tracks and their queues.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "FxFixture.h"
#include "render/TextureCache.h"
#include "skeleton/BoneFollower.h"
#include "skeleton/SkeletonAnimation.h"
#include "skeleton/SkeletonAtlas.h"

#include "skeleton/AnimationState.h"
#include "skeleton/Skeleton.h"
#include "skeleton/SkeletonJson.h"

using namespace gust;

namespace {

// An arm: root, upper arm turned a quarter clockwise, forearm at its end. Animations of known
// lengths for the track tests.
const char* kArm = R"({
  "bones": [
    { "name": "root" },
    { "name": "upper", "parent": "root", "at": [10, 0], "turn": 90, "length": 20 },
    { "name": "lower", "parent": "upper", "at": [20, 0], "scale": [2, 1] }
  ],
  "slots": [
    { "name": "sleeve", "bone": "upper", "picture": "sleeve.png", "color": [1, 0, 0, 1] },
    { "name": "hand", "bone": "lower", "picture": "hand.png" }
  ],
  "animations": [
    { "name": "swing", "duration": 1, "channels": [
      { "bone": "upper", "property": "turn", "keys": [[0, 0], [0.5, 30], [1, -10]] },
      { "bone": "lower", "property": "move", "interp": "step", "keys": [[0, 0, 0], [0.25, 4, 2]] }
    ] },
    { "name": "wave", "duration": 0.5, "channels": [
      { "bone": "lower", "property": "scale", "keys": [[0, 1, 1], [0.5, 3, 0.5]] },
      { "slot": "hand", "property": "picture", "keys": [[0, "open.png"], [0.3, null]] },
      { "slot": "sleeve", "property": "color", "keys": [[0, 0, 0, 0, 0], [0.5, 1, 1, 1, 1]] }
    ] },
    { "name": "blink", "duration": 0.25, "channels": [] }
  ]
})";

// A parse fault fails the test here with its message, yet the caller still gets a valid pointer:
// value_or swaps in empty data, so nothing reads an empty optional. Tests that index bones or
// channels should therefore check the sizes first.
std::shared_ptr<const SkeletonData> load(const char* text, float scale = 1) {
    std::string error;
    auto data = parseSkeletonJson(text, scale, &error);
    EXPECT_TRUE(data) << error;
    return std::make_shared<const SkeletonData>(data.value_or(SkeletonData{}));
}

}  // namespace

// At scale 0.5 the lengths halve: the upper arm's place goes from 10 to 5, its length from 20 to
// 10, and the forearm's second move key from 4 to 2. Turns and colours keep the values in the
// file.
TEST(SkeletonJson, ReadsBonesSlotsAndAnimationsWithTheDataScale) {
    auto d = load(kArm, 0.5f);
    ASSERT_EQ(d->bones.size(), 3u);
    EXPECT_EQ(d->bones[2].parent, 1);
    EXPECT_EQ(d->bones[1].at, Vec2(5, 0));
    EXPECT_FLOAT_EQ(d->bones[1].length, 10);
    EXPECT_FLOAT_EQ(d->bones[1].turn, 90);  // angles are not scaled
    ASSERT_EQ(d->slots.size(), 2u);
    EXPECT_EQ(d->slots[0].color, (Color4F{1, 0, 0, 1}));
    const AnimationData* swing = d->findAnimation("swing");
    ASSERT_TRUE(swing);
    EXPECT_FLOAT_EQ(swing->channels[1].keys[1].v[0], 2);  // move keys are scaled
    // The picture channel names no interp in kArm, so Step is what the parser gives it by itself:
    // names cannot be blended.
    EXPECT_EQ(d->findAnimation("wave")->channels[1].interp, Interp::Step);
}

// Each row holds one fault and a piece of the message it must give. The "parent" row does name a
// bone that exists, but lists it after its child, so a file has to put parents before their
// children.
TEST(SkeletonJson, MalformedFilesAreRefusedWithTheFault) {
    struct Case {
        const char* json;
        const char* fault;
    };
    const Case cases[] = {
        {"{ not json", "JSON"},
        {"[1, 2]", "top level"},
        {R"({"bones": []})", "no bones"},
        {R"({"bones": [{"at": [0, 0]}]})", "no name"},
        {R"({"bones": [{"name": "a", "parent": "b"}, {"name": "b"}]})", "parent"},
        {R"({"bones": [{"name": "a"}, {"name": "a"}]})", "twice"},
        {R"({"bones": [{"name": "a", "at": [0]}]})", "pair"},
        {R"({"bones": [{"name": "a", "turn": "left"}]})", "not a number"},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "x"}]})", "unknown bone"},
        {R"({"bones": [{"name": "a"}], "animations": [{"name": "x", "channels": [
            {"bone": "a", "property": "turn", "keys": [[1, 0], [0.5, 1]]}]}]})",
         "out of order"},
        {R"({"bones": [{"name": "a"}], "animations": [{"name": "x", "channels": [
            {"bone": "a", "property": "spin", "keys": [[0, 0]]}]}]})",
         "unknown property"},
        {R"({"bones": [{"name": "a"}], "animations": [{"name": "x", "channels": [
            {"bone": "a", "property": "move", "keys": [[0, 1]]}]}]})",
         "wrong size"},
        {R"({"bones": [{"name": "a"}], "animations": [{"name": "x", "channels": [
            {"bone": "a", "property": "turn", "keys": [[-1, 1]]}]}]})",
         "negative"},
    };
    // Both halves matter: no data comes back, and the message names this row's fault. The row's
    // JSON is printed on failure, since the rows share the same two checks.
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parseSkeletonJson(c.json, 1, &error)) << c.json;
        EXPECT_NE(error.find(c.fault), std::string::npos) << c.json << " -> " << error;
    }
}

// Samples one linear and one stepped channel at the same times, then the picture channel around
// its change. The values are those of the keys alone, without the setup pose: a turn of 30 here is
// 120 on the posed bone.
TEST(SkeletonData, ChannelsSampleLinearAndStepped) {
    auto d = load(kArm);
    const Channel& turn = d->findAnimation("swing")->channels[0];
    const Channel& move = d->findAnimation("swing")->channels[1];
    struct Row {
        float time, turn, moveX;
    };
    // The turn runs from 0 to 30 in half a second, so 0.1 gives 6 and 0.25 gives 15; from 30 to
    // -10 the halfway time 0.75 gives 10. The stepped move jumps at its key's exact time, 0.25. At
    // 3, past the last key, both hold their last value.
    const Row rows[] = {
        {0, 0, 0},      {0.1f, 6, 0}, {0.25f, 15, 4}, {0.5f, 30, 4},
        {0.75f, 10, 4}, {1, -10, 4},  {3, -10, 4},
    };
    for (const Row& r : rows) {
        // Four floats leave room for the widest key in kArm, a colour. The turn fills the first,
        // and of the move only x is compared.
        float v[4];
        sampleChannel(turn, r.time, v);
        EXPECT_NEAR(v[0], r.turn, 1e-4) << r.time;
        sampleChannel(move, r.time, v);
        EXPECT_NEAR(v[0], r.moveX, 1e-4) << r.time;
    }
    // The key at 0.3 takes over at exactly 0.3, and its null comes out as an empty name, meaning
    // that the slot shows no picture.
    const Channel& picture = d->findAnimation("wave")->channels[1];
    EXPECT_EQ(pictureAt(picture, 0.29f), "open.png");
    EXPECT_EQ(pictureAt(picture, 0.3f), "");
}

// The forearm sits 20 along the upper arm, which starts at (10, 0). Turned a quarter clockwise,
// that 20 points down, giving (10, -20). The forearm has no turn of its own, so its 90 is
// inherited, while the scale of 2 by 1 is its own.
TEST(Skeleton, WorldTransformsFollowTheParents) {
    Skeleton s(load(kArm));
    // The upper arm points straight down (90 degrees clockwise), so its end is 20 below it.
    Bone* lower = s.findBone("lower");
    ASSERT_TRUE(lower);
    EXPECT_NEAR(lower->worldPosition().x, 10, 1e-4);
    EXPECT_NEAR(lower->worldPosition().y, -20, 1e-4);
    EXPECT_NEAR(lower->worldRotation(), 90, 1e-3);
    EXPECT_NEAR(lower->worldScaleX(), 2, 1e-4);
    EXPECT_NEAR(lower->worldScaleY(), 1, 1e-4);
    EXPECT_EQ(s.findBone("nope"), nullptr);
}

// Keys combine with the setup pose by property: turn and move are added, scale is multiplied,
// colour and picture are replaced. The two animations touch different properties, so applying the
// second leaves the first's work in place.
TEST(Skeleton, AnimationPosesAndSetupPoseRestores) {
    Skeleton s(load(kArm));
    applyAnimation(*s.data().findAnimation("swing"), s, 0.5f, false);
    applyAnimation(*s.data().findAnimation("wave"), s, 0.5f, false);
    EXPECT_FLOAT_EQ(s.findBone("upper")->turn, 120);  // setup 90 + 30
    // Setup (20, 0) plus the stepped key (4, 2).
    EXPECT_EQ(s.findBone("lower")->at, Vec2(24, 2));
    // Setup (2, 1) times the key (3, 0.5). Adding them would have given (5, 1.5).
    EXPECT_EQ(s.findBone("lower")->scale, Vec2(6, 0.5f));
    EXPECT_EQ(s.findSlot("hand")->picture, "");
    // White shows that the key replaces the setup colour: multiplied with the red (1, 0, 0, 1) it
    // would have stayed red.
    EXPECT_EQ(s.findSlot("sleeve")->color, (Color4F{1, 1, 1, 1}));
    s.setToSetupPose();
    EXPECT_FLOAT_EQ(s.findBone("upper")->turn, 90);
    EXPECT_EQ(s.findBone("lower")->at, Vec2(20, 0));
    EXPECT_EQ(s.findSlot("hand")->picture, "hand.png");
    EXPECT_EQ(s.findSlot("sleeve")->color, (Color4F{1, 0, 0, 1}));
}

namespace {
// Steps a state in fixed steps and writes down what each track plays after every step, and
// every listener event.
struct Recorder {
    // The listener holds this, so a Recorder must stay where it was built: a copy's events would
    // still go to the first one. The names are indexed by the event's value, so their order must
    // match that of TrackEvent.
    explicit Recorder(std::shared_ptr<const SkeletonData> d) : state(d) {
        state.setListener([this](int track, const std::string& name, TrackEvent e) {
            static const char* names[] = {"start", "loop", "complete", "end"};
            events.push_back(std::to_string(track) + ":" + name + ":" + names[static_cast<int>(e)]);
        });
    }
    // A name in brackets is an entry whose time is still negative, waiting out its delay; "-" is
    // an empty track.
    std::string playing(int track) const {
        const TrackEntry* e = state.current(track);
        return e ? (e->time < 0 ? "(" + e->name() + ")" : e->name()) : "-";
    }
    // Looks at track 0 after each update, so the first name belongs to time dt and not to 0.
    // Events pile up in the events list over several runs until a test clears it.
    std::vector<std::string> run(int steps, float dt) {
        std::vector<std::string> out;
        for (int i = 0; i < steps; ++i) {
            state.update(dt);
            out.push_back(playing(0));
        }
        return out;
    }
    AnimationState state;
    std::vector<std::string> events;
};
using Names = std::vector<std::string>;
}  // namespace

// Steps of 0.125 are exact in binary, so the sums land precisely on 0.5, 0.75 and 1.0 and each
// change falls on a known step. Steps of 0.1 could drift to either side of an end.
TEST(AnimationState, QueuedEntriesFollowInOrderAfterTheirDelays) {
    Recorder r(load(kArm));
    r.state.setAnimation(0, "wave", false);          // 0.5 s
    // The delay counts from the end of the entry before, not from this call: wave's 0.5 plus 0.25
    // puts blink's start at 0.75.
    r.state.addAnimation(0, "blink", false, 0.25f);  // 0.25 s, after 0.25 s
    r.state.addAnimation(0, "swing", true, 0);       // loops
    // wave ends at 0.5 and holds its pose through blink's delay; blink plays from 0.75 to 1.0,
    // swing from 1.0 on.
    EXPECT_EQ(r.run(10, 0.125f), (Names{"wave", "wave", "wave", "wave", "wave", "blink", "blink",
                                        "swing", "swing", "swing"}));
    // An entry that runs out gives complete and then end, and its end comes before the next one's
    // start. Swing has only started: at 1.25 it is a quarter into its first loop.
    EXPECT_EQ(r.events, (Names{"0:wave:start", "0:wave:complete", "0:wave:end", "0:blink:start",
                               "0:blink:complete", "0:blink:end", "0:swing:start"}));
    r.events.clear();
    // Swing goes from 0.25 to 2.25 and so passes its end twice, at 1 and at 2. Each pass gives a
    // loop event; a looping entry with nothing queued gives no complete.
    r.run(16, 0.125f);  // 2 more seconds of swing
    EXPECT_EQ(r.events, (Names{"0:swing:loop", "0:swing:loop"}));
    EXPECT_EQ(r.state.current(0)->loopsDone, 2);
}

// An entry queued behind a looping one does not cut in: it waits for the loop under way to finish.
// Queued at 1.5 with no delay, wave has to wait for 2.0, so the step to 1.75 still shows swing and
// the next shows wave.
TEST(AnimationState, LoopingEntryHandsOverAtTheEndOfItsLoop) {
    Recorder r(load(kArm));
    r.state.setAnimation(0, "swing", true);
    r.run(6, 0.25f);  // 1.5 s: half-way through the second loop
    r.state.addAnimation(0, "wave", false, 0);
    EXPECT_EQ(r.run(3, 0.25f), (Names{"swing", "wave", "wave"}));
    EXPECT_EQ(r.events.back(), "0:wave:start");
    // This step brings wave to its full 0.5. With nothing queued it ends at once, unlike the wave
    // of the test before, which stayed on the track while blink waited.
    r.run(1, 0.25f);
    EXPECT_EQ(r.events.back(), "0:wave:end");
    EXPECT_EQ(r.playing(0), "-");  // nothing after it: the track empties
}

// On an empty track there is no end to count from, so the entry becomes current at once with its
// delay as negative time, and its start event waits until that time reaches 0.
TEST(AnimationState, QueueOnAnEmptyTrackWaitsForItsDelayAndOneStepCanCrossEntries) {
    Recorder r(load(kArm));
    r.state.addAnimation(1, "blink", false, 0.5f);
    EXPECT_EQ(r.state.current(1)->time, -0.5f);
    r.state.update(0.25f);
    EXPECT_EQ(r.events, Names{});
    r.state.update(0.25f);
    EXPECT_EQ(r.events, Names{"1:blink:start"});
    r.state.addAnimation(1, "blink", false, 0);
    r.state.addAnimation(1, "wave", true, 0);
    // 0.6 takes 0.25 for the first blink and 0.25 for the second, and the 0.1 left over carries
    // into wave. Dropping the rest at each change would make queued animations lag behind the
    // clock.
    r.state.update(0.6f);  // crosses both blinks into wave
    EXPECT_EQ(r.state.current(1)->name(), "wave");
    EXPECT_NEAR(r.state.current(1)->time, 0.1f, 1e-5);
}

// A failed call returns null and changes nothing: swing still plays and wave is still queued. The
// name therefore has to be looked up before the old entry and its queue are dropped.
TEST(AnimationState, UnknownNameLeavesTheTrackAsItWas) {
    Recorder r(load(kArm));
    r.state.setAnimation(0, "swing", true);
    r.state.addAnimation(0, "wave", false, 0);
    EXPECT_EQ(r.state.setAnimation(0, "Nope", true), nullptr);
    EXPECT_EQ(r.state.addAnimation(0, "Nope", true, 0), nullptr);
    EXPECT_EQ(r.state.current(0)->name(), "swing");
    EXPECT_EQ(r.state.queued(0), 1u);
}

TEST(AnimationState, SetReplacesClearStopsAndTheHigherTrackWins) {
    auto d = load(kArm);
    Recorder r(d);
    r.state.setAnimation(0, "swing", true);
    r.state.addAnimation(0, "wave", false, 0);
    r.state.setAnimation(0, "blink", true);
    EXPECT_EQ(r.state.queued(0), 0u);
    // The replaced entry's end is sent from within setAnimation, while a start is only sent by
    // update. No update has run yet, so swing ends here without ever having reported a start, and
    // blink has not reported one either.
    EXPECT_EQ(r.events, Names{"0:swing:end"});

    Skeleton s(d);
    // Both tracks turn the same bone by 30 at 0.5. The result is 90 + 30, not 150: a higher track
    // poses from the setup value again and does not add to the lower track's result.
    r.state.setAnimation(0, "swing", false);
    r.state.setAnimation(1, "swing", false);
    r.state.update(0.5f);
    r.state.apply(s);
    EXPECT_FLOAT_EQ(s.findBone("upper")->turn, 120);
    r.state.clearTracks();
    EXPECT_EQ(r.state.current(0), nullptr);
    EXPECT_EQ(r.state.current(1), nullptr);
    r.state.update(0.25f);
    r.state.apply(s);  // the pose stays where it was until set to setup
    EXPECT_FLOAT_EQ(s.findBone("upper")->turn, 120);
}

// The second step goes from 0.9 to 1.2 and runs off the end with nothing queued, so the entry is
// gone before apply is called. Its last pose must still be written: 90 - 10 = 80, where the pose
// at 0.9 would give 88.
TEST(AnimationState, AFinishedEntryLeavesItsLastPose) {
    auto d = load(kArm);
    AnimationState state(d);
    Skeleton s(d);
    state.setAnimation(0, "swing", false);
    state.update(0.9f);
    state.update(0.3f);  // past the end: posed exactly at the end
    state.apply(s);
    EXPECT_FLOAT_EQ(s.findBone("upper")->turn, 80);
}

// The listener replaces and then clears the very track whose update is calling it, so update must
// not go on using an entry after its event has been sent. The first step passes blink's end at
// 0.25, the second passes the end of swing's loop at 1.
TEST(AnimationState, ListenerMayChangeTheTrackFromInsideAnEvent) {
    auto d = load(kArm);
    AnimationState state(d);
    state.setListener(0, [&](int, const std::string& name, TrackEvent e) {
        if (name == "blink" && e == TrackEvent::Complete) state.setAnimation(0, "swing", true);
        if (name == "swing" && e == TrackEvent::Loop) state.clearTrack(0);
    });
    state.setAnimation(0, "blink", false);
    state.update(0.3f);
    ASSERT_TRUE(state.current(0));
    EXPECT_EQ(state.current(0)->name(), "swing");
    state.update(1.2f);
    EXPECT_EQ(state.current(0), nullptr);
}

// Spaces around a name and the carriage return of a Windows line ending are cut off, and a last
// line without a newline still counts.
TEST(SkeletonAtlas, ListsPicturesSkippingCommentsAndBlanks) {
    EXPECT_EQ(parseSkeletonAtlas("# pictures\n  arm.png \r\n\nleg.png\n#x.png"),
              (Names{"arm.png", "leg.png"}));
}

namespace {

// A walker: a 10 x 40 body on the root and a hand that slides right over one second.
const char* kWalker = R"({
  "bones": [
    { "name": "root" },
    { "name": "hand", "parent": "root", "at": [0, 20], "turn": 0 }
  ],
  "slots": [
    { "name": "body", "bone": "root", "picture": "test:white", "pivot": [0.5, 0], "size": [10, 40] }
  ],
  "animations": [
    { "name": "reach", "duration": 1, "channels": [
      { "bone": "hand", "property": "move", "keys": [[0, 0, 0], [1, 10, 0]] },
      { "bone": "hand", "property": "turn", "keys": [[0, 0], [1, 90]] }
    ] }
  ]
})";

// Runs the skeleton as a node in a drawn scene. The white picture goes into the shared cache under
// the name kWalker and the followers ask for, so no image file is needed.
class SkeletonNodeTest : public test::FxTest {
protected:
    void SetUp() override {
        FxTest::SetUp();
        Image white(2, 2);
        white.fill({255, 255, 255, 255});
        TextureCache::shared().addImage(std::move(white), "test:white");
    }
    // The scene holds the node after addChild; the tests keep a plain pointer, good for as long as
    // the node stays in the scene.
    SkeletonAnimation* walker(Vec2 at = {32, 8}) {
        auto* s = SkeletonAnimation::createWithData(load(kWalker));
        s->setPosition(at);
        scene->addChild(s);
        return s;
    }
};

// Takes points with y up, while image rows count from the top, so y 0 reads the last row. The
// white body against the dark scene splits cleanly at half of red.
bool lit(const Image& image, float x, float y) {
    return image.pixel(int(x), image.height() - 1 - int(y)).r > 128;
}

}  // namespace

TEST_F(SkeletonNodeTest, DrawsSlotsOnTheirBonesAndItsBoxHoldsTheSetupPose) {
    SkeletonAnimation* s = walker();
    Image image = render();
    // The body stands on the skeleton's origin: x 27..37, y 8..48.
    EXPECT_TRUE(lit(image, 32, 10));
    EXPECT_TRUE(lit(image, 28, 46));
    EXPECT_FALSE(lit(image, 25, 20));
    EXPECT_FALSE(lit(image, 32, 50));
    // The box is in the parent's space: the pivot at the middle of the bottom edge puts the 10
    // wide body 5 to each side of x 32, and its 40 of height ends at 8 + 40.
    Rect box = s->getBoundingBox();
    EXPECT_NEAR(box.getMinX(), 27, 1e-3);
    EXPECT_NEAR(box.getMaxY(), 48, 1e-3);
    EXPECT_TRUE(box.containsPoint({32, 30}));
}

// One second at half speed is 0.5 on both tracks, including the one started through the queue. The
// hand is then halfway along its slide of 10, at 5, though both tracks move it.
TEST_F(SkeletonNodeTest, TimeScaleSlowsEveryTrack) {
    SkeletonAnimation* s = walker();
    s->setTimeScale(0.5f);
    s->setAnimation(0, "reach", false);
    s->addAnimation(1, "reach", false, 0);
    seconds(1);
    EXPECT_NEAR(s->getCurrent(0)->time, 0.5f, 1e-3);
    EXPECT_NEAR(s->getCurrent(1)->time, 0.5f, 1e-3);
    EXPECT_NEAR(s->findBone("hand")->worldPosition().x, 5, 0.1);
}

// The first follower takes only the hand's place and keeps its own rotation and scale; the second
// follows everything. Both are children of the skeleton, so their positions are in its node space,
// where the bones' zero point lies at getSkeletonOrigin.
TEST_F(SkeletonNodeTest, BoneFollowerTakesTheBonesPlaceEveryFrame) {
    SkeletonAnimation* s = walker();
    BoneFollower* still = BoneFollower::create("test:white", "hand");
    still->setOffset({5, 0});
    still->setFollowRotation(false);
    still->setFollowScale(false);
    still->setRotation(38);
    still->setScale(0.1f);
    s->addChild(still);
    BoneFollower* turning = BoneFollower::create("test:white", "hand");
    turning->setOffset({5, 0});
    s->addChild(turning);
    s->setAnimation(0, "reach", false);
    seconds(0.5);
    // Hand at (5, 20) in skeleton space, turned 45 degrees clockwise.
    Vec2 base = s->getSkeletonOrigin() + Vec2(5, 20);
    EXPECT_NEAR(still->getPositionX(), base.x + 5, 0.1);
    EXPECT_NEAR(still->getPositionY(), base.y, 0.1);
    EXPECT_FLOAT_EQ(still->getRotation(), 38);
    EXPECT_FLOAT_EQ(still->getScaleX(), 0.1f);
    // Following the rotation also turns the offset: (5, 0) turned 45 degrees clockwise is about
    // (3.54, -3.54). The first follower's offset stays level, a plain 5 to the right.
    EXPECT_NEAR(turning->getRotation(), 45, 0.5);
    EXPECT_NEAR(turning->getPositionX(), base.x + 5 * std::sqrt(0.5f), 0.1);
    EXPECT_NEAR(turning->getPositionY(), base.y - 5 * std::sqrt(0.5f), 0.1);
    // In the scene: the follower sits where the hand is drawn.
    Vec2 world = still->convertToWorldSpaceAR({0, 0});
    EXPECT_NEAR(world.x, 32 + 5 + 5, 0.1);
    EXPECT_NEAR(world.y, 8 + 20, 0.1);
}

// Clearing the tracks only stops them, so the hand stays at 5, where half a second of reach left
// it. Going back to 0 takes the separate call to setToSetupPose.
TEST_F(SkeletonNodeTest, ClearAndSetupPoseReturnTheBones) {
    SkeletonAnimation* s = walker();
    s->setAnimation(0, "reach", true);
    seconds(0.5);
    s->clearTracks();
    frames(5);
    EXPECT_NEAR(s->findBone("hand")->worldPosition().x, 5, 0.1);  // frozen where it was
    s->setToSetupPose();
    EXPECT_NEAR(s->findBone("hand")->worldPosition().x, 0, 1e-4);
    EXPECT_EQ(s->getCurrent(0), nullptr);
}

TEST_F(SkeletonNodeTest, MalformedOrMissingFileGivesAnEmptySkeletonAndOneLogLine) {
    std::string path = std::string(TEST_BINARY_DIR) + "/broken_skeleton.json";
    // The stream is a temporary, closed and flushed at the end of this statement, so the whole
    // file is there before it is loaded.
    std::ofstream(path) << R"({"bones": [{"name": "a", "parent": "ghost"}]})";
    // One file with an unknown parent and one that does not exist must behave alike: a usable node
    // that holds nothing, so a caller may go on calling it and gets null back for animations and
    // bones.
    for (const std::string& file : {path, std::string(TEST_BINARY_DIR) + "/none.json"}) {
        logged.clear();
        SkeletonAnimation* s = SkeletonAnimation::createWithFile(file, "", 0.5f);
        ASSERT_TRUE(s);
        scene->addChild(s);
        EXPECT_EQ(logged.size(), 1u) << file;
        EXPECT_TRUE(s->isEmpty());
        EXPECT_EQ(s->setAnimation(0, "Idle", true), nullptr);
        EXPECT_EQ(s->findBone("a"), nullptr);
        frames(3);
        Image image = render();
        EXPECT_FALSE(lit(image, 32, 32));
        // Taken out so that the next round's picture shows only its own node.
        s->removeFromParent();
    }
}

TEST_F(SkeletonNodeTest, ExampleFileLoadsWithItsAtlasAndPlays) {
    auto* s = SkeletonAnimation::createWithFile(exampleFile("skeleton", "flag.json"),
                                                exampleFile("skeleton", "flag.atlas"), 0.25f);
    scene->addChild(s);
    EXPECT_FALSE(s->isEmpty());
    ASSERT_TRUE(s->findBone("pole"));
    EXPECT_NEAR(s->findBone("cloth")->worldPosition().y, 45, 1e-3);  // 180 up, scaled by 0.25
    EXPECT_TRUE(s->setAnimation(0, "Wave", true));
    seconds(0.5);
    EXPECT_EQ(s->getCurrent(0)->name(), "Wave");
}

// A file parsed ahead on the pool loads as it does without, once, at its own data scale; its
// fault is logged when the node is made, in the game thread's order, not when it is parsed.
TEST_F(SkeletonNodeTest, PrefetchedFileLoadsAsWithoutAndLogsItsFaultWhenMade) {
    const std::string flag = exampleFile("skeleton", "flag.json");
    const std::string broken = std::string(TEST_BINARY_DIR) + "/broken_prefetch.json";
    std::ofstream(broken) << R"({"bones": [{"name": "a", "parent": "ghost"}]})";
    logged.clear();
    SkeletonAnimation::prefetchFile(flag, 0.25f);
    SkeletonAnimation::prefetchFile(flag, 0.25f);  // asked twice: one parse, taken once
    SkeletonAnimation::prefetchFile(broken, 1);
    // The broken file's parse may be done or still running at this point; in either case its fault
    // must wait for createWithFile.
    EXPECT_TRUE(logged.empty());
    // Only the first round can take the prefetched result. The last asks for another scale, which
    // data parsed at 0.25 cannot serve: cloth must stand at 45, 45 and then 90.
    for (float scale : {0.25f, 0.25f, 0.5f}) {  // the second and third are parsed in the call
        auto* s = SkeletonAnimation::createWithFile(flag, "", scale);
        ASSERT_TRUE(s->findBone("cloth"));
        EXPECT_NEAR(s->findBone("cloth")->worldPosition().y, 180 * scale, 1e-3) << scale;
    }
    logged.clear();  // the flag's pictures may be reported missing: not this test's matter
    EXPECT_TRUE(SkeletonAnimation::createWithFile(broken, "", 1)->isEmpty());
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("broken_prefetch.json"), std::string::npos) << logged[0];
}
