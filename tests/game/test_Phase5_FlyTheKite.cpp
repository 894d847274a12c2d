// The walk to the park played by touches: the story's timeline, the family and their doubles,
// the kite pictures, the joystick run, the kite stuck in the tree, the maze over the park, the
// celebration and the ways out.
#include <cmath>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "GameScreen.h"
#include "HintAnimation.h"
#include "Level_Screen.h"
#include "ParticleSetup.h"
#include "Phase5_FlyTheKite.h"
#include "Phase5_Puzzle.h"
#include "actions/Actions.h"
#include "render/Sprite.h"
#include "skeleton/BoneFollower.h"
#include "skeleton/SkeletonAnimation.h"

using gust::Vec2;
using Step = Phase5_FlyTheKite::Step;
using Member = ParkFamily::Member;

namespace {

constexpr Vec2 kStick{100, 100};
constexpr Vec2 kRunFinger{170, 100};   // the ball goes to 121
constexpr Vec2 kStandFinger{60, 100};  // the ball goes to 88
// A point on the kite in the tree once the park has stopped scrolling. It is a screen position, so
// it means the kite only at the end of the run; earlier it is just a spot in the park.
constexpr Vec2 kStuckKiteOnScreen{380, 510};
constexpr Vec2 kNext{975, 714};
constexpr const char* kRunLoop = "JOY STICK MOVE - KIDS RUN .mp3";

// Drives the walk by touches and clock steps, and reads the results back from the scene's
// accessors and the recorded sounds. The helpers build on each other: open, openReady,
// runToTheTree, openTheMaze. Each of these starts again from a new scene, so a test may call one
// after it has already used another.
class WalkScene : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // A skip raised in SetUp keeps the test body from running, but TearDown still runs.
        if (!hasAssets()) GTEST_SKIP() << "the generated asset pack is needed for the hit boxes";
    }
    void TearDown() override {
        // The back key tests install a lambda that holds a reference to a local counter. It has to
        // be dropped here, or a later test that leaves for the level map would call it after the
        // counter is gone.
        Routes::standIn(Route::LevelMap) = nullptr;
        GameFixture::TearDown();
    }

    // The accessors below read the scene through walk, so this must come before them. The frame is
    // stepped first so that the new scene is the running one when its layer is looked up.
    Phase5_FlyTheKite* open() {
        gust::Director::getInstance()->replaceScene(Phase5_FlyTheKite::scene());
        frames(1);
        walk = runningLayerAs<Phase5_FlyTheKite>();
        return walk;
    }
    // Opened, and on to the lit joystick.
    void openReady() {
        open();
        // The joystick lights at 21 s; the extra tenth puts the test just past it. Clearing the
        // records then drops the opening's sounds, so later counts of "kids run.mp3" hold the runs
        // alone.
        advance(21.1);
        clearRecords();
    }
    // Leaves the finger down at kRunFinger, so the run goes on until the caller moves or lifts it.
    // Needs a lit joystick: a dimmed one ignores the touch.
    void startRun() {
        touchDown(kStick);
        frames(1);
        touchMove(kRunFinger);
        frames(1);
    }
    // Runs to the far end of the park: the kite is stuck, the finger lifted.
    void runToTheTree() {
        openReady();
        startRun();
        // An ASSERT returns from the function it stands in, so a helper that uses one has to
        // return void.
        ASSERT_TRUE(advanceUntil([&] { return walk->step() == Step::Stuck; }, 20));
        touchUp(kRunFinger);
        frames(1);
    }
    // Returns with the maze just added and still at scale 0. A test that wants to touch it must
    // let about another 1.1 s pass for it to grow.
    void openTheMaze() {
        runToTheTree();
        advance(0.5);
        tap(kStuckKiteOnScreen);
    }

    // The sound effects started since the records were cleared, by file.
    std::vector<std::string> played() const {
        std::vector<std::string> files;
        // Stops are recorded in the same list, so they are filtered out; the order of the starts
        // is kept, which lets tests compare whole sequences or look at the last one.
        for (const auto& e : events("sound"))
            if (e["op"] == "play") files.push_back(e["file"].get<std::string>());
        return files;
    }
    int timesPlayed(const std::string& file) const {
        int n = 0;
        // The comparison counts as 1 or 0, so n ends as the number of matches.
        for (const auto& f : played()) n += f == file;
        return n;
    }
    // Looks for the stop by sound id, not by file, because the same loop is started again with
    // each run and only the id tells one start from another. Stops from before the last
    // clearRecords are no longer seen.
    bool stopped(unsigned id) const {
        for (const auto& e : events("sound"))
            if (e["op"] == "stop" && e["id"] == id) return true;
        return false;
    }
    std::string animation(gust::SkeletonAnimation* s) const {
        // Track 0 carries the animation the tests compare; with nothing on it the result is an
        // empty string.
        const gust::TrackEntry* e = s->getCurrent(0);
        return e ? e->name() : "";
    }
    gust::SkeletonAnimation* person(Member who) const { return walk->family().character(who); }
    gust::SkeletonAnimation* copyOf(Member who) const { return walk->family().doubleOf(who); }
    gust::Vec2 ball() const { return walk->joystick().ball()->getPosition(); }
    gust::Layer* park() const { return walk->scenery().park(); }
    int puzzlesOpen() const {
        int n = 0;
        // The cast gives null for children of other types, so only mazes directly under the walk
        // are counted. A maze shrunk to scale 0 still counts while it remains a child.
        for (gust::Node* c : walk->getChildren()) n += dynamic_cast<Phase5_Puzzle*>(c) != nullptr;
        return n;
    }

    // Set again by each open(); a pointer taken from an earlier scene must not be used after that.
    Phase5_FlyTheKite* walk = nullptr;
};

TEST_F(WalkScene, TheStoryRunsOnItsTimeline) {
    open();
    EXPECT_EQ(played(), (std::vector<std::string>{"WIND .mp3", "kids run.mp3"}));
    EXPECT_EQ(Running_Level, 4);
    EXPECT_TRUE(walk->isTouchEnabled());
    EXPECT_GT(person(Member::Boy)->getNumberOfRunningActions(), 0u) << "the walk in has begun";
    EXPECT_FALSE(walk->joystick().isLit());

    // The steps add up to a clock: 2.05, then 6.95, 8.05, 12.05, 15.15 and 21.05 s. Changing one
    // step moves all the checks after it.
    advance(2.05);
    EXPECT_EQ(played().back(),
              "ITS A LOVELY SUNNY DAY AND AMMA AND HARRY WANTS TO FLY A KITE THEY "
              "ARE HERE IN THE PARK WITH THEIR PARENTS.mp3");
    advance(4.9);  // just before 7 s, when the camera starts to zoom
    EXPECT_FLOAT_EQ(park()->getScaleX(), 1);
    advance(1.1);
    EXPECT_NEAR(park()->getScaleX(), 2, 0.05);
    EXPECT_LT(park()->getPositionX(), -300) << "the camera follows the family";

    const Vec2 bird = walk->scenery().bird(0)->getPosition();
    // Taken before the clock passes 12 s, so the check below asks about the loop that was playing
    // at 8 s, even if the scene has since stored another id.
    const unsigned ambient = walk->ambientSoundId();
    advance(4.0);  // 12 s
    EXPECT_TRUE(stopped(ambient));
    EXPECT_EQ(timesPlayed("mother father left.mp3"), 1);
    EXPECT_EQ(animation(person(Member::Girl)), "Walk");
    EXPECT_EQ(animation(copyOf(Member::Boy)), "Walk_With_Firki_Happy_Eb");
    EXPECT_EQ(animation(person(Member::Father)), "Walk_Eb") << "the grown-ups walk on";
    advance(3.1);
    EXPECT_NE(walk->scenery().bird(0)->getPosition(), bird) << "the birds set off after 2-3 s";

    advance(5.9);  // 21 s
    EXPECT_EQ(walk->step(), Step::Ready);
    EXPECT_TRUE(walk->joystick().isLit());
    EXPECT_EQ(walk->joystick().ball()->getOpacity(), 255);
    EXPECT_EQ(walk->hintLayer()->getHand()->getPosition(), Vec2(140, 60));
    for (Member m : {Member::Girl, Member::Boy, Member::Father})
        EXPECT_EQ(animation(copyOf(m)), "Idle_Eb");
    EXPECT_EQ(animation(person(Member::Grandmother)), "Idle_EB");
    // The start at 299 and three walks of 600, 450 and 650 put the boy at 1999 when the joystick
    // lights.
    EXPECT_NEAR(person(Member::Boy)->getPositionX(), 299 + 600 + 450 + 650, 1);
}

TEST_F(WalkScene, DoublesStayOnTheirCharactersAndPlayWhatTheyPlay) {
    runToTheTree();
    advance(1.5);  // the boy has walked on and turned
    for (int i = 0; i < ParkFamily::kMembers; ++i) {
        // The loop index is cast to Member, which relies on the members being numbered from 0
        // without gaps.
        const Member m = Member(i);
        // The double stands one unit left of and above its character, and its lower z order draws
        // it behind.
        EXPECT_EQ(copyOf(m)->getPosition(), person(m)->getPosition() + Vec2(-1, 1)) << i;
        EXPECT_EQ(animation(copyOf(m)), animation(person(m))) << i;
        // Turning is done by the sign of the x scale, so a double that missed a turn would face
        // the other way here.
        EXPECT_FLOAT_EQ(copyOf(m)->getScaleX(), person(m)->getScaleX()) << i;
        EXPECT_EQ(copyOf(m)->getLocalZOrder(), 1);
        EXPECT_EQ(person(m)->getLocalZOrder(), 2);
    }
    EXPECT_LT(person(Member::Boy)->getScaleX(), 0) << "the boy turned back to the tree";
    // The boy has walked by now, yet his double runs no action: its place is not the result of a
    // walk of its own, so the two cannot drift apart.
    EXPECT_EQ(copyOf(Member::Boy)->getNumberOfRunningActions(), 0u);
}

// One start of the walk and the pictures expected from it: whether the two files exist beforehand,
// the value given to isFromLevel, and whether the saved pictures should then be shown.
struct PictureCase {
    const char* name;
    bool filesSaved;
    int fromLevel;
    bool usesSaved;
};
// Found by the test framework through the argument's type, so failures show the case name instead
// of the raw bytes of the struct.
void PrintTo(const PictureCase& c, std::ostream* os) {
    *os << c.name;
}
class KitePictures : public WalkScene, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(KitePictures, TheChildsKiteOnlyWhenPlayedThrough) {
    const PictureCase& c = GetParam();
    if (c.filesSaved) {
        // The files and isFromLevel have to be in place before open(), since the checks look at
        // the pictures right after the first frame.
        for (const char* f : {"Image_Save_Kites.png", "Image_Save_Kites1.png"})
            ASSERT_TRUE(gust::Image(8, 8).savePng(writablePath() + f));
    }
    isFromLevel = c.fromLevel;
    open();
    auto shows = [](gust::Sprite* s) { return s->getTexture()->getKey(); };
    const auto& family = walk->family();
    const bool saved = c.usesSaved;
    // The two saved names differ just before ".png", so neither is found inside the other, and a
    // kite showing the wrong one of the pair fails.
    EXPECT_NE(shows(family.heldKite()).find(saved ? "Image_Save_Kites.png" : "camera-icon-hi.png"),
              std::string::npos);
    for (gust::Sprite* kite : {family.flyingKite(), walk->scenery().stuckKite()})
        EXPECT_NE(shows(kite).find(saved ? "Image_Save_Kites1.png" : "ph5_kite1.png"),
                  std::string::npos);
    EXPECT_EQ(family.heldKite()->getBoneName(), "IMAGES");
    // The kite follows the bone's place but not its turning, so its own 38 degrees stay as set.
    EXPECT_FALSE(family.heldKite()->isFollowRotation());
    EXPECT_FLOAT_EQ(family.heldKite()->getRotation(), 38);
}

INSTANTIATE_TEST_SUITE_P(Walk, KitePictures,
                         ::testing::Values(PictureCase{"played_through", true, 0, true},
                                           PictureCase{"from_the_level_map", true, 1, false},
                                           PictureCase{"nothing_saved", false, 0, false}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(WalkScene, JoystickRules) {
    open();
    touchDown(kStick);
    touchMove(kRunFinger);
    frames(1);
    EXPECT_EQ(ball(), kStick) << "dimmed: the ball stays";
    // The two sounds are the ones the opening started, so the touch has added none.
    EXPECT_TRUE(played().size() == 2u) << "and nothing sounds";
    touchUp(kRunFinger);
    advance(21.1);

    touchDown({300, 100});  // outside the base, then into it
    touchMove({250, 100});
    EXPECT_EQ(ball(), kStick);
    // A touch that began outside can still take the ball once it comes near enough. Both offsets
    // are 70, so x becomes 100 + 21 = 121, which is past 110 and starts the run.
    touchMove({170, 170});
    EXPECT_NEAR(ball().x, 121, 0.01);
    EXPECT_EQ(walk->runState(), 1);
    touchMove({400, 100});
    EXPECT_NEAR(ball().x, 121, 0.01) << "a finger outside leaves the ball";
    EXPECT_EQ(walk->runState(), 1);
    // With the finger 70 below the centre the ball drops to 100 - 21 = 79, while its x stays at
    // 121, and x alone decides between running and standing.
    touchMove({170, 30});
    EXPECT_NEAR(ball().y, 79, 0.01) << "the ball moves up and down";
    EXPECT_EQ(walk->runState(), 1) << "which never stops the run";
    touchMove({80, 100});  // ball at 94: between 90 and 110 nothing changes
    EXPECT_EQ(walk->runState(), 1);
    touchMove(kStandFinger);
    EXPECT_EQ(walk->runState(), 0);
    // The ball at 106 lies in the same band as 94 did, but this time the family was standing, so
    // it stays standing. The band keeps whichever state came before.
    touchMove({120, 100});  // ball at 106
    EXPECT_EQ(walk->runState(), 0);
    touchMove({100, 170});
    EXPECT_EQ(walk->runState(), 0) << "straight up does not start it";
    touchMove(kRunFinger);
    EXPECT_EQ(walk->runState(), 1);
    touchUp(kRunFinger);
    EXPECT_EQ(ball(), kStick);
    EXPECT_EQ(walk->runState(), 0) << "lifting the finger stands";
}

TEST_F(WalkScene, EveryRunStartsItsLoopsAndOnlyTheFirstLaunchesTheKite) {
    openReady();
    startRun();
    EXPECT_EQ(walk->kiteState(), 1);
    EXPECT_EQ(walk->family().heldKite()->getOpacity(), 0);
    EXPECT_TRUE(walk->family().flyingKite()->isVisible());
    EXPECT_TRUE(walk->family().thread()->isVisible());
    EXPECT_EQ(animation(person(Member::Boy)), "Run_with_kite_Look_back_Eb");
    advance(1.5);
    // Taken after 1.5 s and compared again after a second run: a new launch would have moved the
    // kite from here.
    const Vec2 flying = walk->family().flyingKite()->getPosition();
    // Both ids are read while the first run is on, because the next run starts new sounds.
    const unsigned firstLoop = walk->runSoundId(), firstAmbient = walk->ambientSoundId();
    EXPECT_LT(park()->getPositionX(), -2800 - 200) << "the park scrolls by";

    touchMove(kStandFinger);
    EXPECT_FALSE(walk->runSoundsPlaying());
    EXPECT_TRUE(stopped(firstLoop) && stopped(firstAmbient));
    EXPECT_EQ(animation(copyOf(Member::Grandmother)), "Idle_EB");
    const float parkX = park()->getPositionX();
    // The tolerance leaves room for a small last movement of the park, but not for half a second
    // of running.
    advance(0.5);
    EXPECT_NEAR(park()->getPositionX(), parkX, 30.5) << "standing, the park stops";

    touchMove(kRunFinger);
    EXPECT_EQ(timesPlayed(kRunLoop), 2);
    EXPECT_EQ(timesPlayed("kids run.mp3"), 2);
    // Counted from openReady, so the opening adds nothing: one for touching the base, one for the
    // first start and one for the second.
    EXPECT_EQ(timesPlayed("TAP BUTTON.mp3"), 3) << "two starts and the touch on the base";
    EXPECT_TRUE(walk->runSoundsPlaying());
    advance(1.0);
    EXPECT_EQ(walk->family().flyingKite()->getPosition(), flying) << "not launched again";

    // The thread runs from the boy's hand towards the kite, every frame.
    gust::Sprite* thread = walk->family().thread();
    const Vec2 d = flying + Vec2(400, -100) - thread->getPosition();
    // The arguments are x then y, which measures clockwise from straight up: a target right above
    // gives 0, one to the right gives 90. The aim is a point 400 right of and 100 below the kite's
    // position.
    EXPECT_NEAR(thread->getRotation(), std::atan2(d.x, d.y) * 180 / 3.14159265f, 0.01);
    const Vec2 toKite = flying - thread->getPosition();
    // The length, unlike the angle, uses the kite's own position. A distance equal to the sprite's
    // height gives 1 - 0.18 = 0.82.
    EXPECT_NEAR(thread->getScaleY(),
                std::hypot(toKite.x, toKite.y) / thread->getContentSize().height - 0.18f, 1e-4);
}

TEST_F(WalkScene, TheKiteSticksInTheBigTreeAtTheEndOfThePark) {
    openReady();
    startRun();
    ASSERT_TRUE(advanceUntil([&] { return walk->step() == Step::Stuck; }, 20));
    EXPECT_LE(park()->getPositionX(), -7700);
    // The park moves in steps, so it may end a little beyond -7700, but by less than 31.
    EXPECT_GT(park()->getPositionX(), -7700 - 31);
    // The run state is 0 standing, 1 running and 10 once the kite is stuck. The kite state has
    // gone from 1 in flight to 2 in the tree, and puzzle state 1 means that the maze can be
    // opened.
    EXPECT_EQ(walk->runState(), 10);
    EXPECT_EQ(walk->kiteState(), 2);
    EXPECT_EQ(walk->puzzleState(), 1);
    EXPECT_FALSE(walk->runSoundsPlaying());
    EXPECT_TRUE(stopped(walk->runSoundId()) && stopped(walk->ambientSoundId()));
    EXPECT_EQ(played().back(), "KITE STUCK UP IN TREE.mp3");
    EXPECT_FALSE(walk->joystick().isLit());
    EXPECT_EQ(walk->hintLayer()->getHand()->getPosition(), Vec2(395, 505));
    EXPECT_TRUE(walk->scenery().stuckKite()->isVisible());
    EXPECT_FALSE(walk->family().flyingKite()->isVisible());
    EXPECT_EQ(animation(copyOf(Member::Girl)), "Sad_Up_Eb");
    EXPECT_LT(person(Member::Girl)->getScaleX(), 0);
    EXPECT_EQ(animation(person(Member::Boy)), "Walk_With_Firki_Happy_Eb");
    EXPECT_EQ(animation(person(Member::Father)), "Think_Step_1");
    EXPECT_LT(copyOf(Member::Grandmother)->getScaleX(), 0);

    const float boyX = person(Member::Boy)->getPositionX(), parkX = park()->getPositionX();
    advance(1.1);
    EXPECT_EQ(played().back(), "BOY UPSET .mp3");
    EXPECT_NEAR(person(Member::Boy)->getPositionX(), boyX + 100, 15) << "(and a last step)";
    EXPECT_NEAR(walk->family().thread()->getScale(), 0, 0.01);
    advance(3.0);
    EXPECT_EQ(animation(person(Member::Boy)), "Sad_Up_Eb");
    EXPECT_NEAR(park()->getPositionX(), parkX, 30.5) << "the run is over";

    // The stuck kite stands where the hint blinks.
    gust::Sprite* kite = walk->scenery().stuckKite();
    // The kite's position is in the park's coordinates. The conversion applies the park's scale
    // and scroll, which gives the screen point to compare with the hint hand's place.
    const Vec2 onScreen = park()->convertToWorldSpace(kite->getPosition());
    EXPECT_NEAR(onScreen.x, 395, 60);
    EXPECT_NEAR(onScreen.y, 505, 10);

    // The finger from startRun is still down. Its moves no longer shift the ball, but its lift,
    // even far from the base, must still bring the ball back to the centre.
    const Vec2 ballBefore = ball();
    touchMove(kStandFinger);
    touchMove(kRunFinger);
    EXPECT_EQ(ball(), ballBefore);
    EXPECT_EQ(walk->runState(), 10) << "the joystick does nothing more";
    touchUp({300, 300});
    EXPECT_EQ(ball(), kStick);
}

TEST_F(WalkScene, TheStuckKiteOpensTheMazeOnce) {
    openReady();
    tap(kStuckKiteOnScreen);
    startRun();
    advance(1);
    tap(kStuckKiteOnScreen);
    EXPECT_EQ(puzzlesOpen(), 0) << "not while the joystick is lit";
    touchUp(kRunFinger);

    // Opens a new scene, so the count below starts from a walk without a maze.
    runToTheTree();
    clearRecords();
    tap(kStuckKiteOnScreen);
    ASSERT_EQ(puzzlesOpen(), 1);
    EXPECT_EQ(walk->puzzleState(), 2);
    EXPECT_EQ(played(), (std::vector<std::string>{"TAP BUTTON.mp3"}));
    ASSERT_NE(puzzle, nullptr);
    EXPECT_EQ(puzzle->getParent(), walk);
    EXPECT_EQ(puzzle->getLocalZOrder(), 50);
    EXPECT_FLOAT_EQ(puzzle->getScale(), 0);
    advance(0.45);
    // The maze waits at scale 0 before it grows, so 0.45 s after the tap nothing shows yet; at
    // 1.05 s it is full size.
    EXPECT_FLOAT_EQ(puzzle->getScale(), 0);
    advance(0.6);
    EXPECT_FLOAT_EQ(puzzle->getScale(), 1);
    EXPECT_EQ(walk->hintLayer()->getHand()->getNumberOfRunningActions(), 0u) << "hint hidden";

    tap(kStuckKiteOnScreen);
    EXPECT_EQ(puzzlesOpen(), 1) << "a second tap does nothing";
}

TEST_F(WalkScene, TheSolvedMazeMakesTheFamilyCelebrateAndLightsTheNextButton) {
    open();
    // Called with no maze open, so it must change nothing: 150 is the dimmed button's opacity and
    // 255 the lit one's.
    walk->LevelComplete();
    EXPECT_EQ(walk->nextButton()->getOpacity(), 150) << "only once the maze is open";

    openTheMaze();
    clearRecords();
    // Reports the maze as solved straight to the walk, which spares the test from tracing it; the
    // maze itself is not asked to close.
    walk->LevelComplete();
    EXPECT_EQ(walk->step(), Step::Solved);
    EXPECT_EQ(walk->nextButton()->getOpacity(), 255);
    EXPECT_GT(walk->nextButton()->getNumberOfRunningActions(), 0u) << "it pulses";
    EXPECT_EQ(animation(person(Member::Girl)), "Happy_Eb");
    EXPECT_GT(person(Member::Girl)->getScaleX(), 0) << "turned back";
    EXPECT_EQ(animation(copyOf(Member::Boy)), "Jump");
    EXPECT_EQ(animation(person(Member::Father)), "Laughing_Eb");
    EXPECT_EQ(animation(person(Member::Grandmother)), "Smile");
    EXPECT_FALSE(walk->scenery().stuckKite()->isVisible());
    // The launch hid the held kite by setting its opacity to 0, so being visible is not enough;
    // the opacity has to be back as well.
    EXPECT_TRUE(walk->family().heldKite()->isVisible());
    EXPECT_EQ(walk->family().heldKite()->getOpacity(), 255) << "the freed kite is back in hand";
    EXPECT_EQ(played(), (std::vector<std::string>{"CHEER AFTER FINISH PUZZLE.mp3"}));
    advance(3.0);
    EXPECT_EQ(animation(person(Member::Girl)), "Idle_Eb");
    EXPECT_EQ(animation(person(Member::Boy)), "Happy_Eb");
}

TEST_F(WalkScene, TheNextButtonLeadsToTheKiteFlyingOnceLit) {
    openTheMaze();
    clearRecords();
    tap(kNext);
    EXPECT_TRUE(played().empty()) << "not lit yet";
    walk->LevelComplete();
    // Both flags are set to 1 so that the zeros checked below can only come from the button.
    // isFromLevel is cleared at the tap itself, ShowHelp within the next quarter of a second.
    isFromLevel = 1;
    ShowHelp = 1;
    tap(kNext);
    EXPECT_EQ(isFromLevel, 0);
    EXPECT_EQ(walk->step(), Step::Leaving);
    EXPECT_FALSE(walk->isTouchEnabled());
    advance(0.25);
    EXPECT_EQ(ShowHelp, 0);
    ASSERT_TRUE(inTransition());
    EXPECT_FLOAT_EQ(
        dynamic_cast<gust::TransitionFade*>(gust::Director::getInstance()->getRunningScene())
            ->getDuration(),
        1.0f);
    // Just longer than the one second fade, after which the new scene is the running one.
    advance(1.1);
    EXPECT_EQ(runningLayerName(), "Phase5_UseFly");
}

// One back press leaves once, whether the maze is open over the park or already solved (then
// it stays in the scene at scale 0), and it is heard only from 2 s on.
class WalkBackKey : public WalkScene, public ::testing::WithParamInterface<int> {};

TEST_P(WalkBackKey, OnePressLeavesOnce) {
    int levelMaps = 0;
    // Replaces the level map with an empty scene and counts how often it is asked for, so leaving
    // twice would show as 2.
    Routes::standIn(Route::LevelMap) = [&] {
        ++levelMaps;
        return gust::Scene::create();
    };
    if (GetParam() == 0) {
        open();
        advance(1.9);
        pressBack();
        frames(1);
        EXPECT_EQ(levelMaps, 0) << "too early";
        advance(0.2);
    } else {
        openTheMaze();
        advance(2.1);
        if (GetParam() == 2) {
            walk->LevelComplete();
            // Puts the maze in its closed state by hand, because LevelComplete on the walk does
            // not go through the maze.
            puzzle->setScale(0);
        }
    }
    pressBack();
    frames(1);
    EXPECT_EQ(levelMaps, 1);
    EXPECT_TRUE(inTransition());
    // This press comes while the first one's transition is running and must not ask for another
    // level map.
    pressBack();
    advance(1.1);
    EXPECT_EQ(levelMaps, 1);
}

std::string backKeyCase(const ::testing::TestParamInfo<int>& info) {
    const char* names[] = {"walking", "maze_open", "maze_solved"};
    // The parameter is the index into the names, so a value added to the list below needs its name
    // added here at the same place.
    return names[info.param];
}
INSTANTIATE_TEST_SUITE_P(Walk, WalkBackKey, ::testing::Values(0, 1, 2), backKeyCase);

// The stuck kite while its tap opens the maze, the maze over the park, then the lit next
// button; never the joystick.
TEST_F(WalkScene, PointerShowsTheHandOverTheStuckKiteTheReelAndTheLitNextButton) {
    open();
    advance(1);
    // Each entry is a label, a screen point and the node that should offer the hand there; nullptr
    // means that no hand is expected at that point.
    expectButtons("opening",
                  {{"dimmed next", kNext, nullptr}, {"tree", kStuckKiteOnScreen, nullptr}});
    advance(20.1);
    expectButtons("joystick lit", {{"joystick", kStick, nullptr}});

    touchDown(kStick);
    frames(1);
    touchMove(kRunFinger);
    frames(1);
    ASSERT_TRUE(advanceUntil([&] { return walk->step() == Step::Stuck; }, 20));
    touchUp(kRunFinger);
    advance(0.5);
    gust::Sprite* stuck = walk->scenery().stuckKite();
    expectButtons("stuck", {{"stuck kite", kStuckKiteOnScreen, stuck}, {"next", kNext, nullptr}});

    tap(kStuckKiteOnScreen);
    advance(1.1);
    ASSERT_NE(puzzle, nullptr);
    // Converted only after the maze has grown: at scale 0 every point inside it would land on the
    // same spot of the screen.
    const Vec2 reel = puzzle->convertToWorldSpace(puzzle->reel()->getPosition());
    expectButtons("maze open", {{"reel", reel, puzzle->reel()},
                                {"behind the maze", kStuckKiteOnScreen, nullptr}});

    // Goes through the maze this time, not straight to the walk, so the maze closes by itself and
    // the lit next button shows that the walk was told.
    puzzle->LevelComplete();
    advance(0.6);
    expectButtons("solved", {{"lit next", kNext, walk->nextButton()},
                             {"closed maze", reel, nullptr},
                             {"freed kite", kStuckKiteOnScreen, nullptr}});
}

}  // namespace

// --- more than one finger --------------------------------------------------------------------

class WalkTwoFingers : public WalkScene,
                       public ::testing::WithParamInterface<GameFixture::TwoFingerCase> {};

TEST_P(WalkTwoFingers, OnlyTheJoystickFingerSteersAndStops) {
    openReady();
    startRun();
    ASSERT_EQ(walk->step(), Step::Running);
    // The reference for the second finger, which touches on the joystick's centre: if it took over
    // the ball, the ball would leave this place.
    const Vec2 pushed = ball();
    secondFinger(GetParam().what, {600, 400}, kStick);
    EXPECT_EQ(walk->step(), Step::Running) << "the run goes on";
    EXPECT_EQ(ball(), pushed) << "the ball stays with the first finger";
    touchMove(kStandFinger);
    frames(1);
    EXPECT_EQ(walk->step(), Step::Standing) << "the first finger still steers";
    touchMove(kRunFinger);
    frames(1);
    touchUp(kRunFinger);
    frames(1);
    EXPECT_EQ(walk->step(), Step::Standing) << "its lift stops the run";
    EXPECT_EQ(ball(), Vec2(100, 100));
}

INSTANTIATE_TEST_SUITE_P(Walk, WalkTwoFingers, ::testing::ValuesIn(GameFixture::kTwoFingerCases),
                         [](const auto& test) { return std::string(test.param.name); });

// The joystick held until the kite sticks, the kite tapped and the maze traced with the other
// hand: the joystick finger's lift is not the tracing finger's.
TEST_F(WalkScene, TheJoystickFingersLiftLeavesTheMazeLineAlone) {
    openReady();
    startRun();
    ASSERT_TRUE(advanceUntil([&] { return walk->step() == Step::Stuck; }, 20));
    advance(0.5);
    // Finger 0 still holds the joystick, so the tap uses finger 1 and the trace finger 2. Reusing
    // an id would mix up the touches this test keeps apart.
    tap(kStuckKiteOnScreen, 1);
    ASSERT_EQ(walk->step(), Step::PuzzleOpen);
    advance(1.1);  // grown
    const Vec2 reel = puzzle->reel()->getPosition();
    touchDown(reel, 2);
    frames(1);
    for (Vec2 p : {Vec2{802, 200}, Vec2{785, 200}, Vec2{785, 300}}) {
        touchMove(p, 2);
        frames(1);
    }
    ASSERT_EQ(puzzle->step(), Phase5_Puzzle::Step::Tracing);
    const int dots = puzzle->dotsDrawn();
    touchUp(kRunFinger, 0);
    frames(1);
    EXPECT_EQ(puzzle->step(), Phase5_Puzzle::Step::Tracing);
    // Still one line: the trace was neither ended nor begun anew by the other finger's lift.
    EXPECT_EQ(puzzle->lineCount(), 1);
    touchMove({785, 350}, 2);
    frames(1);
    EXPECT_GT(puzzle->dotsDrawn(), dots) << "the tracing finger still draws";
}

// While it waits at scale 0 the maze is not there to be touched: nothing starts a trace and
// its hint hand is left to show.
TEST_F(WalkScene, TheMazeTakesNoTouchWhileItIsStillAtScaleZero) {
    runToTheTree();
    advance(0.5);
    tap(kStuckKiteOnScreen);
    ASSERT_EQ(puzzle->getScale(), 0);
    // A position relative to the maze, so it does not change as the maze grows. The same point is
    // touched before and after, and only the scale differs.
    const Vec2 reel = puzzle->reel()->getPosition();
    touchDown(reel);
    frames(1);
    touchMove({802, 300});
    frames(1);
    EXPECT_EQ(puzzle->step(), Phase5_Puzzle::Step::Waiting);
    EXPECT_EQ(puzzle->lineCount(), 0);
    // The ignored finger is lifted first, so that the touch after the growth is a new one.
    touchUp({802, 300});
    advance(1.0);
    ASSERT_EQ(puzzle->getScale(), 1);
    touchDown(reel);
    frames(1);
    EXPECT_EQ(puzzle->step(), Phase5_Puzzle::Step::Tracing) << "grown, it answers";
}
