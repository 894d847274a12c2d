// The kite fight in the park played by touches: steering by swipes, the sky's borders, the
// duel check every two seconds, the other kites' relaunch, the help screen, the sky chooser,
// the game-over popup and where its buttons lead.
#include <cmath>
#include <string>

#include "GameFixture.h"
#include "HintAnimation.h"
#include "Phase5_UseFly.h"
#include "SettingPanel.h"
#include "UseFlyTables.h"
#include "core/Layer.h"
#include "render/Menu.h"
#include "render/Sprite.h"

using gust::Vec2;
using Step = Phase5_UseFly::Step;

namespace {

constexpr Vec2 kHelpClose{809, 650};
constexpr Vec2 kChangeSky{52, 250};
// Indexed by the sky's number, 1 to 3, so entry 0 is a filler and must not be tapped.
constexpr Vec2 kSky[4] = {{}, {292, 364}, {512, 364}, {732, 364}};
constexpr Vec2 kSkyClose{810, 650};
constexpr Vec2 kRetry{452, 384}, kMenu{572, 384};

// Seconds on the game's own clock. The timed tests depend on advance() moving this clock, because
// sinceOpen() is the difference between two readings.
double clockSeconds() {
    gust::TimeOfDay t = gust::Clock::shared().now();
    return t.seconds + t.microseconds / 1e6;
}

class FlyingScene : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        if (!hasAssets()) GTEST_SKIP() << "the generated asset pack is needed for the hit boxes";
    }

    Phase5_UseFly* open(int showHelp = 0) {
        // Has to be set before the scene is built: 0 opens with the help screen, 1 goes straight
        // to the sky chooser.
        ShowHelp = showHelp;
        gust::Director::getInstance()->replaceScene(Phase5_UseFly::scene());
        frames(1);
        // Taken after the first frame, as the zero for advanceTo. The pointer to the running layer
        // is read again on each open, since the scene before it has been replaced.
        opened_ = clockSeconds();
        scene_ = runningLayerAs<Phase5_UseFly>();
        return scene_;
    }
    // Lets advanceTo turn a moment into a wait: at 3.0 s, advanceTo(4.1) advances 1.1 s and lands
    // just past the check at 4 s. The moment asked for must still lie ahead.
    double sinceOpen() const { return clockSeconds() - opened_; }
    // Advances to `t` seconds after the scene opened (the checks fall on whole multiples of 2).
    void advanceTo(double t) { advance(t - sinceOpen()); }

    void closeHelp() {
        // A moment counted from opening, not a wait, so closeHelp belongs within the first 1.1 s
        // of the scene.
        advanceTo(1.1);
        tap(kHelpClose);
        advance(1.0);  // touch back on, the chooser grown
    }
    void pickSky(int n) {
        tap(kSky[n]);
        advance(0.9);  // the chooser has shrunk away
    }
    // Help closed, a sky picked, the other kites held still at their first places; about 3 s
    // after the scene opened, between the first and the second check.
    void startFight() {
        open(0);
        closeHelp();
        pickSky(1);
        // Without this the kites would go on with their manoeuvres and could cross the child's
        // string at a check by themselves, which would decide a duel the test did not set up.
        calmSky();
        clearRecords();
    }
    void calmSky() {
        for (int i = 1; i <= UseFlyOpponents::kCount; ++i) {
            auto& k = scene_->opponents().kite(i);
            // Kites are numbered from 1 and the table's rows from 0. The running actions are
            // stopped before the kite is placed, or they would carry it off again on the next
            // frame.
            const auto& row = UseFlyTables::kOpponentTable[i - 1];
            k.holder->stopAllActions();
            k.holder->setPosition({row.firstAt.x, row.firstAt.y});
        }
    }
    // Opponent i hangs where its string crosses the child's string low above the ground.
    void crossWith(int i) {
        auto& k = scene_->opponents().kite(i);
        k.holder->stopAllActions();
        // Mirrors the kite about x 512, where the child's string leaves the ground. With the
        // string's foot at x 300 the kite hangs at (724, 100), so the string passes x 512 halfway,
        // at height 50; the halfway point is the same for any foot.
        k.holder->setPosition({1024 - k.string->getPosition().x, 100});
    }
    // Puts the kite back but stops no actions, so it relies on crossWith having stopped them.
    void uncross(int i) {
        auto& k = scene_->opponents().kite(i);
        const auto& row = UseFlyTables::kOpponentTable[i - 1];
        k.holder->setPosition({row.firstAt.x, row.firstAt.y});
    }

    gust::Sprite* kite() const { return scene_->kite().holder(); }
    Vec2 kiteAt() const { return scene_->kite().at(); }
    // The kite held still at a design point.
    void holdKiteAt(Vec2 p) {
        // The sway would otherwise move the kite away from the point. It stays there until a
        // steering move or setKite starts new actions.
        kite()->stopAllActions();
        kite()->setPosition(p);
    }
    // The finger from `from` to `to` in `n` frames; the kite's place as the finger lifts.
    Vec2 swipe(Vec2 from, Vec2 to, int n) {
        touchDown(from);
        for (int i = 1; i <= n; ++i) {
            frames(1);
            touchMove(Vec2::lerp(from, to, static_cast<float>(i) / n));
        }
        // Read before the lift, because the lift is what starts the steering move; the tests
        // measure the move from here.
        Vec2 before = kiteAt();
        touchUp(to);
        return before;
    }

    int played(const std::string& file) const {
        int n = 0;
        for (const auto& e : events("sound"))
            n += e.value("op", "") == "play" && e.value("file", "") == file;
        return n;
    }
    // Sums both lines, so a test can expect exactly one opening voice without knowing which was
    // chosen.
    int openingVoices() const {
        return played("LETS FLY OUR KITE HIGH AND CUT ALL THE OTHER KITES.mp3") +
               played("HEY KIDS LETS FLY KITE AND ENJOY THE DAY.mp3");
    }
    bool handHidden() const {
        gust::Sprite* hand = scene_->hintLayer()->getHand();
        // Opacity alone is not enough: an action still running could make the hand visible again.
        return hand->getOpacity() == 0 && hand->getNumberOfRunningActions() == 0;
    }
    // Brings an angle into the range -180 to 180, so that angles a whole turn apart compare as
    // equal: 350 becomes -10, -270 becomes 90 and 725 becomes 5.
    static float turn(float degrees) {
        float r = std::fmod(degrees, 360.f);
        return r < -180 ? r + 360 : r > 180 ? r - 360 : r;
    }

    Phase5_UseFly* scene_ = nullptr;
    double opened_ = 0;
};

}  // namespace

// --- steering --------------------------------------------------------------------------------

struct SwipeCase {
    const char* name;
    Vec2 from, to;
    Vec2 move;  // of the kite, once the move is over
    // The angle in degrees reached by the first turn, how long that turn takes, and how long the
    // whole move lasts, both in seconds from the lift.
    float firstTurn, firstTurnSeconds, moveSeconds;
    // The word the swipe logs, opposite to the finger's direction: a finger going right logs LEFT.
    // It also serves as the test's name, so it must differ between the cases.
    const char* log;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure
// instead of its raw bytes, so it has to stay in the namespace of SwipeCase.
void PrintTo(const SwipeCase& c, std::ostream* os) {
    *os << c.name;
}

class Steering : public FlyingScene, public ::testing::WithParamInterface<SwipeCase> {};

// 200 points in 18 frames: a speed of 2/3 point per millisecond.
INSTANTIATE_TEST_SUITE_P(
    EveryDirection, Steering,
    ::testing::Values(
        SwipeCase{"finger down: climbs", {512, 500}, {512, 300}, {0, 150}, 0, 0.3f, 0.667f, "UP"},
        SwipeCase{"finger up: sinks", {512, 300}, {512, 500}, {0, -150}, 180, 0.3f, 0.667f, "DOWN"},
        SwipeCase{"finger right", {400, 400}, {600, 400}, {80, 0}, 70, 0.1f, 0.333f, "LEFT"},
        SwipeCase{"finger left", {600, 400}, {400, 400}, {-80, 0}, -70, 0.1f, 0.333f, "RIGHT"}),
    [](const auto& test) { return std::string(test.param.log); });

TEST_P(Steering, MovesTurnsAndSwaysAgain) {
    const SwipeCase& c = GetParam();
    startFight();
    holdKiteAt({512, 400});
    Vec2 start = swipe(c.from, c.to, 18);
    EXPECT_TRUE(scene_->steering());
    EXPECT_TRUE(logged(c.log));
    EXPECT_TRUE(handHidden());

    advance(c.firstTurnSeconds + 0.05);
    EXPECT_NEAR(turn(kite()->getRotation() - c.firstTurn), 0, 0.5) << "the first turn";
    // Brings the time since the lift to moveSeconds plus 0.05. For the climb that is 0.35 + 0.367
    // = 0.717 s, just past the move of 0.667 s but before the last turn is over.
    advance(c.moveSeconds - c.firstTurnSeconds);
    Vec2 moved = kiteAt() - start;
    EXPECT_NEAR(moved.x, c.move.x, 0.6f);
    EXPECT_NEAR(moved.y, c.move.y, 0.6f);
    EXPECT_TRUE(scene_->steering()) << "still waiting before the last turn";

    advance(0.2);  // the last turn and setKite
    EXPECT_FALSE(scene_->steering());
    EXPECT_NEAR(turn(kite()->getRotation()), 0, 3) << "back upright, swaying";
    EXPECT_GT(kite()->getNumberOfRunningActions(), 0u);
}

// Under the help screen, where swipes steer but no duel is decided.
TEST_F(FlyingScene, ASwipeTowardsANearBorderIsIgnoredButHidesTheHint) {
    struct Case {
        Vec2 kiteAt, from, to;
        bool moves;
    } cases[] = {
        {{512, 681}, {512, 500}, {512, 300}, false}, {{512, 679}, {512, 500}, {512, 300}, true},
        {{512, 79}, {512, 300}, {512, 500}, false},  {{512, 81}, {512, 300}, {512, 500}, true},
        {{981, 400}, {400, 400}, {600, 400}, false}, {{979, 400}, {400, 400}, {600, 400}, true},
        {{79, 400}, {600, 400}, {400, 400}, false},  {{81, 400}, {600, 400}, {400, 400}, true},
    };
    open(0);
    advance(1.1);
    for (const Case& c : cases) {
        // Shows the hint afresh for each case, so that its hiding is due to this swipe and not to
        // an earlier one.
        scene_->hintLayer()->TwoWayHintAnimation(0, 300, 300, 500, 300, -1, 1);
        frames(2);
        ASSERT_FALSE(handHidden());
        touchDown(c.from);
        for (int i = 1; i <= 18; ++i) {
            frames(1);
            touchMove(Vec2::lerp(c.from, c.to, i / 18.f));
        }
        // The lift decides whether the swipe counts, so the kite is placed just before it; during
        // the 18 frames it could have swayed to the other side of the limit. The pairs lie one
        // point on either side of 680 at the top, 80 at the bottom and left, and 980 at the right.
        holdKiteAt(c.kiteAt);
        touchUp(c.to);
        EXPECT_EQ(scene_->steering(), c.moves) << c.kiteAt.x << "," << c.kiteAt.y;
        EXPECT_TRUE(handHidden());
        frames(2);
        // An exact comparison works here because holdKiteAt stopped the sway: after an ignored
        // swipe nothing moves the kite.
        EXPECT_EQ(kiteAt() != c.kiteAt, c.moves);
        // Gives an accepted move time to finish, so that the next case does not begin while the
        // kite is still steering.
        advance(1.0);
    }
}

TEST_F(FlyingScene, AVeryFastSwipeGivesALongSlowMove) {
    startFight();
    holdKiteAt({512, 300});
    // The duel tests use this same one-frame swipe to keep the kite steering through a check, so
    // the times below matter to them as well: still steering after 6 s, done by 7.5 s.
    Vec2 start = swipe({512, 500}, {512, 300}, 1);  // 200 points in one frame
    advance(3.0);
    const float climbed = kiteAt().y - start.y;
    EXPECT_GT(climbed, 20);
    EXPECT_LT(climbed, 60) << "the move lasts the speed's value in seconds";
    advance(3.0);
    EXPECT_TRUE(scene_->steering());
    advance(1.5);
    EXPECT_FALSE(scene_->steering());
}

TEST_F(FlyingScene, TheSkysBorderStopsASteeringMove) {
    startFight();
    // At 975 the kite is inside the limit of 980 for a swipe to the right, so the swipe is taken,
    // but the usual 80 points would end at 1055, beyond the border at 1000.
    holdKiteAt({975, 400});
    swipe({400, 400}, {600, 400}, 18);
    ASSERT_TRUE(scene_->steering());
    // Less than the 0.333 s that a sideways move at this speed lasts, so steering can be over here
    // just because the border cut it short.
    advance(0.2);
    EXPECT_FALSE(scene_->steering()) << "the correction ends the move early";
    EXPECT_LE(kiteAt().x, 1000.5f);
    EXPECT_GT(kite()->getNumberOfRunningActions(), 0u) << "swaying again";
    advance(3.0);
    EXPECT_LE(kiteAt().x, 1000.5f);
}

// An idle kite whose wobble reaches over the right border is held inside the sky: it does not
// slide down the border out of the sky, nor into the strings at the bottom.
TEST_F(FlyingScene, AWobbleAtTheBorderStaysInsideTheSky) {
    startFight();
    for (int i = 1; i <= UseFlyOpponents::kCount; ++i) {  // no string to cross: no duel
        auto& k = scene_->opponents().kite(i);
        k.holder->setPosition(k.string->getPosition());
    }
    holdKiteAt({1000, 400});
    scene_->setKite();
    float lowest = 400;
    // Ninety seconds at 60 frames a second, with the place checked on each frame, so that leaving
    // the sky even briefly or sliding slowly is noticed. The hundredth allowed in the bounds is
    // for float rounding.
    for (int frame = 0; frame < 90 * 60; ++frame) {
        frames(1);
        const Vec2 k = kiteAt();
        ASSERT_TRUE(k.x >= 50 && k.x <= 1000.01f && k.y >= 50 && k.y <= 730.01f)
            << "frame " << frame << ": " << k.x << "," << k.y;
        lowest = std::min(lowest, k.y);
    }
    EXPECT_GT(lowest, 380) << "it does not creep down the border";
    EXPECT_GT(kite()->getNumberOfRunningActions(), 0u) << "still wobbling";
}

TEST_F(FlyingScene, AKiteOverTwoBordersIsPutBackInsideOnBothAtOnce) {
    startFight();
    // Beyond the right border and below the bottom one. Just one frame follows, so correcting one
    // border per frame would leave the other coordinate outside.
    holdKiteAt({1040, -30});
    frames(1);
    EXPECT_LE(kiteAt().x, 1000.01f);
    EXPECT_GE(kiteAt().y, 49.99f);
}

struct GeometryCase {
    Vec2 kite;
    // The string's lean from upright, positive to the right. For (912, 100) the kite is 400 to the
    // side of the ground point (512, 0) and 100 above it, and the arc tangent of 4 is 75.96
    // degrees.
    float degrees;
};

TEST_F(FlyingScene, TheStringRunsFromTheGroundPointToTheKite) {
    startFight();
    const GeometryCase cases[] = {{{512, 400}, 0},
                                  {{812, 300}, 45},
                                  {{212, 300}, -45},
                                  {{912, 100}, 75.96f},
                                  {{512, 700}, 0}};
    gust::Sprite* string = scene_->kite().string();
    for (const auto& c : cases) {
        holdKiteAt(c.kite);
        frames(1);
        const float length = c.kite.distance({512, 0});
        const float height = string->getContentSize().height;
        EXPECT_NEAR(string->getRotation(), c.degrees, 0.05f);
        EXPECT_NEAR(string->getScaleY() * height, length, 0.5f) << "reaches the kite";
        // The picture shrinks as the string grows longer. The scale reaches zero at a length of
        // 1.25 times the string image's height and would turn negative beyond, which would flip
        // the picture.
        EXPECT_NEAR(scene_->kite().picture()->getScale(), 1 - 0.8f * length / height, 1e-3f);
        EXPECT_GT(scene_->kite().picture()->getScale(), 0) << "upright in all the sky";
    }
}

// --- the duel --------------------------------------------------------------------------------

TEST_F(FlyingScene, ASteeredKiteCutsTheOtherKite) {
    startFight();
    // The swipe comes first, because whoever is steering at the check wins: the move must still be
    // running at 4 s.
    swipe({512, 500}, {512, 300}, 1);  // steering for about six seconds
    crossWith(2);
    advanceTo(4.1);
    const auto& cut = scene_->opponents().kite(2);
    EXPECT_TRUE(cut.cut);
    EXPECT_EQ(cut.crossed, 1);
    EXPECT_FALSE(cut.string->isVisible());
    // The cut kite itself is shrunk to nothing and waits for its relaunch, while a separate copy
    // is what falls.
    EXPECT_EQ(cut.holder->getScale(), 0);
    EXPECT_EQ(scene_->opponents().kitesWaiting(), 1);
    EXPECT_EQ(scene_->opponents().fallingCopies(), 1);
    EXPECT_EQ(played("when other kite cut.mp3"), 1);
    EXPECT_EQ(played("WOO HOOO.mp3"), 1);
    // One of three cheers is chosen, so the sum is checked and not a single file.
    EXPECT_EQ(played("OH WOW THATS AWESOME.mp3") + played("SO GOOD.mp3") +
                  played("YOU ARE AWESOME IN FLYING THE KITE.mp3"),
              1);
    EXPECT_FALSE(scene_->gameOver());
}

TEST_F(FlyingScene, AnIdleKiteIsCutAndThePopupFollowsTwoSecondsLater) {
    startFight();
    // No swipe is made, so the check at 4 s finds the child's kite idle and it is the one that
    // loses.
    crossWith(3);
    advanceTo(4.1);
    ASSERT_TRUE(scene_->gameOver());
    EXPECT_FALSE(scene_->opponents().kite(3).cut);
    EXPECT_EQ(played("when user kite cut.mp3"), 1);
    EXPECT_EQ(played("OH OUR KITE GOT CUT.mp3") + played("OH TRY HARD.mp3"), 1);
    // Touches are off between the cut and the popup, and come back with the popup because its
    // buttons need them.
    EXPECT_FALSE(scene_->isTouchEnabled());
    advanceTo(5.9);
    EXPECT_FALSE(scene_->overlays().gameOverShowing());
    advanceTo(6.2);
    EXPECT_TRUE(scene_->overlays().gameOverShowing());
    EXPECT_TRUE(scene_->isTouchEnabled());
    EXPECT_FALSE(setting_ph_fly->isVisible());

    // Falling, no longer kept in the sky nor shrunk by its height.
    advance(10);
    EXPECT_LT(kiteAt().y, 0);
    EXPECT_EQ(scene_->kite().string()->getOpacity(), 0);
}

TEST_F(FlyingScene, OnlyCrossingsPresentAtACheckCount) {
    startFight();
    // From about 3 s to 3.5 s the strings cross without a check in between; the checks at 4 s and
    // 6 s that follow find them apart.
    crossWith(2);
    advanceTo(3.5);  // crossed and uncrossed between two checks
    uncross(2);
    advanceTo(6.5);
    EXPECT_FALSE(scene_->gameOver());

    // Two crossings at one check: only the lower-numbered one is decided.
    swipe({512, 500}, {512, 300}, 1);
    // Kite 4 is placed before kite 1, so it is the number and not the order of crossing that puts
    // kite 1 first.
    crossWith(4);
    crossWith(1);
    advanceTo(8.1);
    EXPECT_TRUE(scene_->opponents().kite(1).cut);
    EXPECT_FALSE(scene_->opponents().kite(4).cut);
    EXPECT_EQ(scene_->opponents().kite(4).crossed, 0);
    advanceTo(10.1);
    EXPECT_TRUE(scene_->opponents().kite(4).cut) << "decided at the next check";
}

TEST_F(FlyingScene, NoDuelBeforeHelpIsClosedNorWhileTheChooserIsOpen) {
    open(0);
    advance(0.1);
    // startFight would close the help screen, so the kites are held still here directly. Kite 2
    // then stays crossed through the whole test, and the checks at 2, 4 and 6 s pass without
    // effect.
    calmSky();
    crossWith(2);
    advanceTo(6.1);
    EXPECT_FALSE(scene_->gameOver()) << "help is showing";

    tap(kHelpClose);
    advanceTo(8.1);
    EXPECT_FALSE(scene_->gameOver()) << "the chooser is showing";
    pickSky(2);
    advanceTo(10.1);
    // The crossing is the one set up at the start; what has changed is that the chooser closed
    // before the check at 10 s. The child's kite is idle, so the duel is lost.
    EXPECT_TRUE(scene_->gameOver()) << "fighting now";
}

TEST_F(FlyingScene, ReopenedChooserStopsTheDuelsUntilItCloses) {
    startFight();
    tap(kChangeSky);
    advance(1.0);
    ASSERT_EQ(scene_->step(), Step::Chooser);
    // Crossed after the chooser has opened, so the check at 6 s is the one that must be held back
    // and the check at 8 s the one that decides.
    crossWith(2);
    advanceTo(6.1);
    EXPECT_FALSE(scene_->gameOver());
    pressBack();
    EXPECT_TRUE(scene_->fightOn());
    advanceTo(8.1);
    EXPECT_TRUE(scene_->gameOver());
}

TEST_F(FlyingScene, ACutKiteRisesAgainFromBelowAndFliesOn) {
    startFight();
    swipe({512, 500}, {512, 300}, 1);
    crossWith(2);
    advanceTo(4.1);
    ASSERT_TRUE(scene_->opponents().kite(2).cut);
    // The cut happened at the check at 4 s, not at 4.1 s when the test looked. The relaunch is due
    // 3 to 5 s later, with a tenth allowed on either side.
    const double cutAt = 4.0;
    const auto& k = scene_->opponents().kite(2);
    while (k.cut && sinceOpen() < 12) frames(1);
    EXPECT_GE(sinceOpen() - cutAt, 2.9);
    EXPECT_LE(sinceOpen() - cutAt, 5.1);
    EXPECT_EQ(k.crossed, 0);
    EXPECT_TRUE(k.string->isVisible());
    EXPECT_NEAR(k.holder->getPosition().y, -40, 5) << "from below the sky";
    const float x = k.holder->getPosition().x;
    // The kite comes back at a place drawn from a range, so x is checked by its limits; the
    // string's foot must then move to the same x.
    EXPECT_GE(x, 280);
    EXPECT_LE(x, 320);
    EXPECT_EQ(k.string->getPosition(), Vec2(x, 0));
    EXPECT_EQ(scene_->opponents().kitesWaiting(), 0);

    advance(2 + 3.5 + 0.1);  // the longest wait and rise
    EXPECT_NEAR(k.holder->getPosition().y, 616, 250) << "up among the others, flying";
    EXPECT_GT(k.holder->getScale(), 0.04f);
    advance(20);
    EXPECT_GT(k.holder->getNumberOfRunningActions(), 0u) << "its manoeuvres go on";
    EXPECT_EQ(scene_->opponents().fallingCopies(), 0) << "the falling copy has gone";
}

// Two kites cut four seconds apart: each comes back 3 to 5 s after its own cut.
TEST_F(FlyingScene, EachCutKiteReturnsAfterItsOwnCut) {
    startFight();
    swipe({512, 500}, {512, 300}, 1);  // steering for about six seconds
    crossWith(2);
    advanceTo(4.1);
    ASSERT_TRUE(scene_->opponents().kite(2).cut);
    // Crossed while kite 2 is waiting, and cut at 8 s. Kite 2 is due between 7 and 9 s and kite 3
    // between 11 and 13 s, so a wait shared by both kites would put one of them outside its own
    // range.
    crossWith(3);
    advanceTo(8.1);
    ASSERT_TRUE(scene_->opponents().kite(3).cut);
    ASSERT_TRUE(scene_->steering());
    // Indexed by kite number, with 0 meaning not back yet. The limit of 16 s ends the loop if a
    // kite fails to return, and the checks below then fail.
    double back[4] = {};
    while (sinceOpen() < 16 && !(back[2] && back[3])) {
        frames(1);
        for (int i : {2, 3})
            if (!back[i] && !scene_->opponents().kite(i).cut) back[i] = sinceOpen();
    }
    EXPECT_GE(back[2] - 4, 2.9);
    EXPECT_LE(back[2] - 4, 5.1);
    EXPECT_GE(back[3] - 8, 2.9);
    EXPECT_LE(back[3] - 8, 5.1);
}

class FlyingTwoFingers : public FlyingScene,
                         public ::testing::WithParamInterface<GameFixture::TwoFingerCase> {};

TEST_P(FlyingTwoFingers, OnlyTheFingerThatBeganSwipes) {
    startFight();
    holdKiteAt({512, 400});
    const Vec2 from{512, 500}, to{512, 300};
    touchDown(from);
    for (int i = 1; i <= 6; ++i) {
        frames(1);
        // Six of twelve steps, so the finger is halfway, at (512, 400), when the second one acts.
        // The same touch makes the other six afterwards.
        touchMove(Vec2::lerp(from, to, i / 12.f));
    }
    frames(1);
    secondFinger(GetParam().what, {200, 600}, from);
    EXPECT_FALSE(scene_->steering()) << "the second finger steers nothing";
    EXPECT_FALSE(setting_ph_fly->isVisible()) << "the first finger is still down";
    for (int i = 7; i <= 12; ++i) {
        touchMove(Vec2::lerp(from, to, i / 12.f));
        frames(1);
    }
    touchUp(to);
    EXPECT_TRUE(scene_->steering());
    EXPECT_TRUE(logged("UP")) << "the first finger's swipe, from where it began";
    EXPECT_TRUE(setting_ph_fly->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Flying, FlyingTwoFingers,
                         ::testing::ValuesIn(GameFixture::kTwoFingerCases),
                         [](const auto& test) { return std::string(test.param.name); });

// --- overlays and navigation -----------------------------------------------------------------

// The second of two quick back presses falls on the chooser while it still grows from nothing:
// it closes the chooser, and the game stays.
TEST_F(FlyingScene, TwoQuickBackPressesOnTheHelpScreenCloseTheChooser) {
    open(0);
    // The back key does not work yet at 1.5 s but does at 2.1 s, so the test waits for that before
    // its first press.
    advance(2.1);
    clearRecords();
    pressBack();
    ASSERT_EQ(scene_->step(), Step::Chooser);
    advance(0.1);
    pressBack();
    EXPECT_EQ(scene_->step(), Step::Fight);
    // Long enough for a wrongly started leave to show up among the scenes.
    advance(1.5);
    EXPECT_TRUE(scenesShown().empty()) << "still flying";
    EXPECT_FALSE(scene_->overlays().chooserShowing());
}

TEST_F(FlyingScene, HelpThenChooserThenFightAndTheChooserAgain) {
    open(0);
    const auto& o = scene_->overlays();
    EXPECT_EQ(scene_->step(), Step::Help);
    EXPECT_EQ(scene_->helpDone(), 0);
    advance(1.1);
    EXPECT_TRUE(o.helpShowing());
    EXPECT_FALSE(o.chooserShowing());
    // The opening voice waits for the help screen to close; exactly one is expected after that.
    EXPECT_EQ(openingVoices(), 0);

    tap(kChangeSky);  // under the help screen: nothing
    advance(0.5);
    EXPECT_EQ(scene_->step(), Step::Help);
    EXPECT_FALSE(o.chooserShowing());

    tap(kHelpClose);
    // The step changes at the tap itself, while the chooser needs about a second to grow. The
    // fight must be off from the tap on, not from when the chooser is fully shown.
    EXPECT_EQ(scene_->step(), Step::Chooser);
    EXPECT_EQ(scene_->helpDone(), 1);
    EXPECT_FALSE(scene_->fightOn());
    advance(1.0);
    EXPECT_FALSE(o.helpShowing());
    EXPECT_TRUE(o.chooserShowing());
    EXPECT_EQ(openingVoices(), 1);

    pickSky(3);
    EXPECT_EQ(scene_->step(), Step::Fight);
    EXPECT_FALSE(o.chooserShowing());
    tap(kChangeSky);
    EXPECT_EQ(scene_->step(), Step::Chooser);
    EXPECT_FALSE(scene_->fightOn());
    advance(1.0);
    EXPECT_TRUE(o.chooserShowing());
    EXPECT_TRUE(o.skyMenu()->isEnabled());
}

TEST_F(FlyingScene, EveryWayOfClosingTheChooserStartsTheFight) {
    struct Case {
        const char* name;
        Vec2 tapAt;  // (0, 0): the back key
        int sky;     // the sky afterwards
    } cases[] = {{"close button", kSkyClose, 1},
                 {"sky 1", kSky[1], 1},
                 {"sky 2", kSky[2], 2},
                 {"sky 3", kSky[3], 3},
                 {"back key", {0, 0}, 1}};
    for (const Case& c : cases) {
        // The chooser is reached in two ways, straight after the help screen and again through the
        // change-sky button, and each way of closing it must work for both.
        for (bool reopened : {false, true}) {
            // A global that outlives the scene. Without the reset, the sky picked in one case
            // would remain for the close button and the back key, which are expected to leave sky
            // 1.
            ph5_bg = 1;
            open(0);
            closeHelp();
            if (reopened) {
                pickSky(1);
                tap(kChangeSky);
                advance(1.0);
            }
            ASSERT_TRUE(scene_->overlays().chooserShowing()) << c.name;
            if (c.tapAt == Vec2{0, 0})
                pressBack();
            else
                tap(c.tapAt);
            EXPECT_TRUE(scene_->fightOn()) << c.name;
            advance(0.9);
            EXPECT_FALSE(scene_->overlays().chooserShowing()) << c.name;
            // The shrunken menus must be disabled too, or they could go on taking taps meant for
            // the fight.
            EXPECT_FALSE(scene_->overlays().skyMenu()->isEnabled()) << c.name;
            EXPECT_FALSE(scene_->overlays().closeMenu()->isEnabled()) << c.name;
            EXPECT_EQ(ph5_bg, c.sky) << c.name;
            EXPECT_EQ(scene_->background()->getTexture()->getKey(),
                      "ph5_ipad_bg_" + std::to_string(c.sky) + ".png")
                << c.name;
        }
    }
}

TEST_F(FlyingScene, TheChoosersBackdropAndPanelSwallowTaps) {
    open(0);
    closeHelp();
    for (Vec2 p : {Vec2{512, 600}, Vec2{150, 150}, kChangeSky, Vec2{40, 700}}) {
        tap(p);
        advance(0.3);
        EXPECT_EQ(scene_->step(), Step::Chooser) << p.x << "," << p.y;
        EXPECT_TRUE(scene_->overlays().chooserShowing());
    }
    // Nor do swipes over it steer.
    Vec2 before = swipe({512, 500}, {512, 300}, 18);
    EXPECT_FALSE(scene_->steering());
    // The kite is not held here, so 12 points are allowed for its sway; a steering move would take
    // it further.
    EXPECT_NEAR(kiteAt().distance(before), 0, 12);
}

TEST_F(FlyingScene, RetryOpensANewFightWithoutHelp) {
    startFight();
    crossWith(1);
    advanceTo(6.2);
    ASSERT_TRUE(scene_->overlays().gameOverShowing());
    tap(kRetry);
    advance(0.3);
    // Retry leaves this flag behind for the scene it opens, which is why the new fight starts at
    // the chooser.
    EXPECT_EQ(ShowHelp, 1);
    advance(0.6);
    EXPECT_EQ(scenesShown().back(), "Phase5_UseFly");
    EXPECT_EQ(events("scene").back()["transition"].get<double>(), 0.5);

    auto* again = runningLayerAs<Phase5_UseFly>();
    ASSERT_NE(again, scene_);
    EXPECT_EQ(again->step(), Step::Chooser);
    EXPECT_FALSE(again->overlays().helpShowing());
    EXPECT_TRUE(again->overlays().chooserShowing());
    // Finds the sound by the id the new scene kept, so the test proves that this id belongs to an
    // opening voice and not merely that one was played.
    const unsigned voice = again->voiceId();
    bool opening = false;
    for (const auto& e : events("sound"))
        if (e.value("id", 0u) == voice)
            opening =
                e.value("file", "") == "LETS FLY OUR KITE HIGH AND CUT ALL THE OTHER KITES.mp3" ||
                e.value("file", "") == "HEY KIDS LETS FLY KITE AND ENJOY THE DAY.mp3";
    EXPECT_TRUE(opening) << "an opening voice, kept by its id";
}

TEST_F(FlyingScene, TheMenuButtonLeadsToTheLevelMap) {
    startFight();
    crossWith(1);
    advanceTo(6.2);
    clearRecords();
    tap(kMenu);
    EXPECT_FALSE(scene_->isTouchEnabled());
    // The records were cleared just before the tap, so the first sound entry shows that everything
    // is silenced before anything else plays.
    EXPECT_EQ(events("sound").front().value("op", ""), "stopAll");
    advance(0.3);
    ASSERT_EQ(scenesShown(), std::vector<std::string>{"Level_Screen"});
    EXPECT_EQ(events("scene").back()["transition"].get<double>(), 0.5);
    // Tries to leave again, by key and by button, while the first leave is under way; the map must
    // not be opened a second time.
    pressBack();
    tap(kRetry);
    advance(1.0);
    EXPECT_EQ(scenesShown().size(), 1u) << "one leave only";
}

TEST_F(FlyingScene, TheBackKeyWalksBackThroughTheOverlays) {
    open(0);
    advance(1.5);
    pressBack();  // not yet on
    EXPECT_EQ(scene_->step(), Step::Help);
    advance(0.6);
    pressBack();
    EXPECT_EQ(scene_->step(), Step::Chooser);
    advance(1.0);
    pressBack();
    EXPECT_EQ(scene_->step(), Step::Fight);
    advance(1.0);
    clearRecords();
    pressBack();
    advance(0.1);
    EXPECT_EQ(scenesShown(), std::vector<std::string>{"Level_Screen"});
    EXPECT_EQ(events("scene").back()["transition"].get<double>(), 1.0);
}

TEST_F(FlyingScene, DraggingOverTheSkyHidesTheSettingsPanelUntilTheFingerLifts) {
    startFight();
    touchDown({400, 400});
    frames(1);
    touchMove({420, 400});
    EXPECT_FALSE(setting_ph_fly->isVisible());
    frames(40);
    touchUp({430, 400});
    EXPECT_TRUE(setting_ph_fly->isVisible());

    // The game is lost when a check finds the child's kite idle with its string crossed. By 6.2 s
    // the popup has followed as well, so the drag happens over it.
    crossWith(2);
    advanceTo(6.2);
    ASSERT_TRUE(scene_->gameOver());
    drag({400, 300}, {420, 300}, 0.5);
    EXPECT_FALSE(setting_ph_fly->isVisible()) << "after game over it stays hidden";
}

// --- the other kites -------------------------------------------------------------------------

TEST(UseFlyManoeuvres, EveryManoeuvreEndsWhereItBeganAndTurnsByWholeTurns) {
    using namespace UseFlyTables;
    for (int i = 1; i <= kOpponents; ++i) {
        for (int n = 0; n < kManoeuvres; ++n) {
            const Manoeuvre& m = manoeuvre(i, n);
            // The low and the high end of what a draw can give: with a base of 10 and a span of 20
            // the value is 10 or 29.98. An amount that cancels out for just one of them shows up
            // in the other.
            for (float u : {0.f, 0.999f}) {
                const float r = m.r.base + m.r.span * u, q = m.q.base + m.q.span * u;
                float dx = 0, dy = 0, turns = 0;
                // Both step lists count towards one manoeuvre, so neither has to close by itself;
                // their sum does.
                for (auto steps : {m.steps, m.then})
                    for (const UseFlyTables::Step& s : steps) {
                        if (s.motion == Motion::MoveBy) {
                            dx += s.a.of(r, q);
                            dy += s.b.of(r, q);
                        } else if (s.motion == Motion::Sway) {
                            // A sway carries its displacement in b and c, where a plain move has
                            // it in a and b.
                            dx += s.b.of(r, q);
                            dy += s.c.of(r, q);
                        } else if (s.motion == Motion::RotateBy) {
                            turns += s.a.of(r, q);
                        } else if (s.motion == Motion::Loop) {
                            turns += s.spin;
                        }
                    }
                // Manoeuvres follow one another without end, so a remainder would add up: 5 points
                // left over each time would make 300 after sixty of them.
                EXPECT_NEAR(dx, 0, 1e-3) << i << "/" << n;
                EXPECT_NEAR(dy, 0, 1e-3) << i << "/" << n;
                EXPECT_NEAR(std::fmod(std::fabs(turns), 360.f), 0, 1e-3) << i << "/" << n;
            }
        }
    }
}

TEST_F(FlyingScene, TheOtherKitesFlyWithoutEnd) {
    // Opened at the chooser, where no duel is decided, so no kite is cut and relaunched during the
    // two minutes.
    open(1);
    for (int minute = 0; minute < 2; ++minute) {
        advance(60);
        for (int i = 1; i <= UseFlyOpponents::kCount; ++i) {
            const auto& k = scene_->opponents().kite(i);
            EXPECT_GT(k.holder->getNumberOfRunningActions(), 0u) << i;
            const Vec2 p = k.holder->getPosition();
            const auto& home = UseFlyTables::kOpponentTable[i - 1].firstAt;
            EXPECT_LT(p.distance({home.x, home.y}), 300) << "kite " << i << " stays near home";
        }
    }
}

TEST_F(FlyingScene, PlayedThroughTheChildsOwnKiteFlies) {
    gust::Image saved(40, 30);
    saved.fill({200, 30, 30, 255});
    // Saved before the scene is opened, because the scene picks its picture while it is being
    // built.
    ASSERT_TRUE(saved.savePng(writablePath() + "Image_Save_Kites1.png"));
    for (int fromLevel : {0, 1}) {
        isFromLevel = fromLevel;
        open(0);
        const std::string shown = scene_->kite().picture()->getTexture()->getKey();
        if (fromLevel == 0)
            EXPECT_EQ(shown, writablePath() + "Image_Save_Kites1.png");
        else
            EXPECT_EQ(shown, "ph5_kite1.png") << "from the level map: the stock kite";
        EXPECT_EQ(scene_->kite().holder()->getTexture()->getKey(), shown);
        // The holder has the same texture as the picture but is transparent, so just the picture,
        // which is scaled with the height, is seen.
        EXPECT_EQ(scene_->kite().holder()->getOpacity(), 0);
    }
}

// The overlays' buttons while they show, their backdrops hiding the fight behind them, and
// the change-sky button only during the fight.
TEST_F(FlyingScene, PointerShowsTheHandOverTheButtonsOfTheShowingOverlay) {
    open(0);
    advanceTo(1.1);
    const UseFlyOverlays& o = scene_->overlays();
    expectButtons("help", {{"help close", kHelpClose, o.helpClose()},
                           {"change sky", kChangeSky, nullptr},
                           {"a help picture", {362, 470}, nullptr}});
    closeHelp();
    expectButtons("chooser", {{"sky 1", kSky[1], o.sky(1)},
                              {"sky 3", kSky[3], o.sky(3)},
                              {"close", kSkyClose, o.closeItem()},
                              {"the panel", {512, 600}, nullptr},
                              {"the backdrop", {150, 150}, nullptr},
                              {"change sky", kChangeSky, nullptr}});
    pickSky(1);
    calmSky();
    expectButtons("fight", {{"change sky", kChangeSky, scene_->changeSkyButton()},
                            {"closed chooser", kSky[1], nullptr},
                            {"closed help", kHelpClose, nullptr},
                            {"the sky", {512, 500}, nullptr}});
    crossWith(1);
    // The check at 4 s loses the game and the popup is up by 6.2 s; the extra half second lets it
    // settle before the places of its buttons are tested.
    advanceTo(6.7);
    ASSERT_TRUE(o.gameOverShowing());
    expectButtons("game over", {{"retry", kRetry, o.retryButton()},
                                {"menu", kMenu, o.menuButton()},
                                {"change sky", kChangeSky, nullptr}});
}
