// The thread maze played by touches over a parent screen that records its LevelComplete.
#include <vector>

#include "GameFixture.h"
#include "Geometry.h"
#include "Phase5_Puzzle.h"
#include "ScreenNodes.h"
#include "render/DrawNode.h"
#include "render/Sprite.h"

using gust::Vec2;

namespace {

// Stands in for the screen the maze is opened over and counts the LevelComplete calls, so a test
// can tell both whether the maze has reported its solution and at what moment.
class RecordingParent : public gust::Layer, public PuzzleParent {
public:
    static RecordingParent* create() { return gust::createAutoreleased<RecordingParent>(); }
    void LevelComplete() override { ++calls; }
    int calls = 0;
};

// A wall-free way through the corridors, from just above the reel to the kite (design points).
const std::vector<Vec2> kCorridors = {
    {802, 200}, {785, 200}, {785, 350}, {775, 362}, {750, 365}, {750, 445}, {780, 450}, {780, 510},
    {770, 520}, {600, 520}, {595, 490}, {560, 485}, {560, 335}, {590, 325}, {590, 250}, {585, 245},
    {470, 245}, {470, 270}, {405, 275}, {400, 250}, {240, 245}, {240, 280}, {305, 285}, {305, 435},
    {335, 445}, {335, 520}, {235, 525}, {230, 600}, {225, 621}};

class PuzzleTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // Skipping returns from SetUp before the scene exists, so parent_ and maze_ stay null;
        // GoogleTest then leaves out the test body, which would use them.
        if (!hasAssets()) GTEST_SKIP() << "the generated asset pack is needed for the hit boxes";
        gust::Scene* scene = gust::Scene::create();
        parent_ = RecordingParent::create();
        scene->addChild(parent_);
        maze_ = Phase5_Puzzle::create();
        parent_->addChild(maze_, 50);
        gust::Director::getInstance()->replaceScene(scene);
        // The scene runs one frame before clearRecords, so whatever was recorded while opening is
        // dropped and the tests count from zero.
        frames(1);
        clearRecords();
    }
    Vec2 reel() const { return maze_->reel()->getPosition(); }
    // Finger down on the reel, then moves of at most `step` points through `way`.
    void traceThrough(const std::vector<Vec2>& way, float step = 8, bool lift = false) {
        touchDown(reel());
        frames(1);
        // The finger is already down on the reel, so the way begins there. `at` is needed for the
        // lift, which has to come from the place the finger reached.
        const Vec2 at = moveThrough(reel(), way, step);
        if (lift) {
            touchUp(at);
            frames(1);
        }
    }
    // Moves of at most `step` points from `at` through `way`, until solved; where they ended.
    Vec2 moveThrough(Vec2 at, const std::vector<Vec2>& way, float step = 8) {
        for (Vec2 to : way) {
            // The count is rounded down, so a stretch is cut into moves slightly longer than
            // `step` when it does not divide evenly: 17 points at 8 give 2 moves of 8.5. At least
            // one move is made, so a target closer than `step`, or equal to `at`, still gets its
            // touch and the division by n holds.
            const int n = std::max(1, static_cast<int>(at.distance(to) / step));
            for (int i = 1; i <= n; ++i) {
                touchMove(Vec2::lerp(at, to, static_cast<float>(i) / n));
                frames(1);
                // Stopping at the solving move keeps the timing tests exact, since further frames
                // would already use up the wait before the parent is told. The value returned is
                // then the point being headed for, even if the finger has not quite reached it.
                if (maze_->step() == Phase5_Puzzle::Step::Solved) return to;
            }
            at = to;
        }
        return at;
    }
    // Counts since the last clearRecords. The empty defaults make a record that lacks one of the
    // keys count as no match instead of throwing.
    int plays(const std::string& file) const {
        int n = 0;
        for (const auto& e : events("sound"))
            n += e.value("op", "") == "play" && e.value("file", "") == file;
        return n;
    }
    RecordingParent* parent_ = nullptr;
    Phase5_Puzzle* maze_ = nullptr;
};

TEST_F(PuzzleTest, BuiltWithItsWallsAndTheStockKiteWhenOpenedFromTheMap) {
    EXPECT_EQ(maze_->wall(0).a, Vec2(830, 180));
    EXPECT_EQ(maze_->wall(30).b, Vec2(638, 344));
    EXPECT_EQ(maze_->wall(31).a, Vec2(0, 0)) << "room for more walls, unused";
    EXPECT_EQ(maze_->kite()->getPosition(), Vec2(225, 621));
    // The pen rests on the reel while nothing is traced; the tests of wiping compare with this
    // same state.
    EXPECT_EQ(maze_->pen(), reel());
    EXPECT_EQ(maze_->step(), Phase5_Puzzle::Step::Waiting);
    EXPECT_TRUE(maze_->isTouchEnabled());
}

TEST_F(PuzzleTest, OnlyATouchOnTheReelStartsATrace) {
    tap({500, 400});
    frames(1);
    EXPECT_EQ(maze_->step(), Phase5_Puzzle::Step::Waiting);
    EXPECT_EQ(maze_->lineCount(), 0);
    touchDown(reel());
    frames(1);
    EXPECT_EQ(maze_->step(), Phase5_Puzzle::Step::Tracing);
    // The line exists from the touch itself, before any dot is drawn, so lineCount tells whether a
    // trace is open and dotsDrawn whether it has left a mark.
    EXPECT_EQ(maze_->lineCount(), 1);
    EXPECT_EQ(plays("TAP BUTTON.mp3"), 1);
}

TEST_F(PuzzleTest, NothingIsDrawnInTheBottomStripOrForATinyMove) {
    touchDown(reel());
    frames(1);
    touchMove(reel() + Vec2{-40, 20});  // y 169, in the strip
    frames(1);
    EXPECT_EQ(maze_->dotsDrawn(), 0);
    // The pen has to stay at the reel while the finger is in the strip; otherwise the line would
    // later begin where the finger came out and leave a gap from the reel.
    EXPECT_EQ(maze_->pen(), reel());
    touchMove({802, 181});  // just above it: the line starts from the reel's centre
    frames(1);
    const int dots = maze_->dotsDrawn();
    EXPECT_GT(dots, 0);
    const Vec2 pen = maze_->pen();
    touchMove(pen + Vec2{0.6f, 0.6f});  // 0.85 points
    frames(1);
    EXPECT_EQ(maze_->dotsDrawn(), dots);
    // The pen must stay behind as well as the dots. If it followed such small moves without
    // drawing, a slow finger could travel far and leave no line.
    EXPECT_EQ(maze_->pen(), pen);
}

TEST_F(PuzzleTest, CrossingWallZeroWipesAtOnceEvenFarPastIt) {
    touchDown(reel());
    frames(1);
    touchMove({802, 300});
    frames(1);
    ASSERT_GT(maze_->dotsDrawn(), 0);
    // One move of 148 points ends 120 points beyond the wall, so looking for walls just around the
    // finger's new place would miss the crossing; the whole stretch has to count.
    touchMove({950, 300});  // across x 830 and well beyond
    frames(1);
    EXPECT_EQ(maze_->step(), Phase5_Puzzle::Step::Waiting);
    EXPECT_EQ(maze_->lineCount(), 0);
    EXPECT_EQ(maze_->pen(), reel());
    // The finger has not been lifted since the crossing, so this is still the old touch, back in
    // the open corridor.
    touchMove({802, 350});
    frames(1);
    EXPECT_EQ(maze_->dotsDrawn(), 0) << "a new trace needs a new touch on the reel";
}

TEST_F(PuzzleTest, LiftingShortOfTheKiteWipesAndTheNextTraceStartsAtTheReel) {
    // The lift comes at (785, 320), part of the way up the first corridor, with a line drawn but
    // the kite far off.
    traceThrough({{802, 200}, {785, 200}, {785, 320}}, 8, true);
    EXPECT_EQ(maze_->step(), Phase5_Puzzle::Step::Waiting);
    EXPECT_EQ(maze_->lineCount(), 0);
    EXPECT_EQ(maze_->pen(), reel());
    touchDown(reel());
    frames(1);
    EXPECT_EQ(maze_->lineCount(), 1) << "tags start again at 0";
    EXPECT_NE(maze_->getChildByTag(0), nullptr);
}

TEST_F(PuzzleTest, ATraceThroughTheCorridorsSolvesItAndThenTheParentIsTold) {
    traceThrough(kCorridors);
    ASSERT_EQ(maze_->step(), Phase5_Puzzle::Step::Solved);
    EXPECT_LT(maze_->pen().distance(maze_->kite()->getPosition()), 2.f)
        << "the line is closed on to the kite";
    // Time runs from the solving move, where moveThrough stopped. The parent is told about 2 s
    // later: not yet at 1.9 s, but once by 2.1 s, and the backdrop goes by then too. The maze has
    // shrunk to nothing by 2.7 s.
    advance(1.9);
    EXPECT_EQ(parent_->calls, 0);
    advance(0.2);
    EXPECT_EQ(parent_->calls, 1);
    EXPECT_FALSE(maze_->backdrop()->isVisible());
    advance(0.6);
    EXPECT_FLOAT_EQ(maze_->getScale(), 0);
    EXPECT_FALSE(maze_->isTouchEnabled()) << "the closed maze takes no more touches";
    EXPECT_FALSE(maze_->isKeypadEnabled());
    touchDown(reel());
    frames(1);
    EXPECT_EQ(maze_->step(), Phase5_Puzzle::Step::Solved);
}

TEST_F(PuzzleTest, AJumpIntoTheKitesBoxSolvesItWithDotsOnToTheKite) {
    // Through the corridors to the last bend below the kite, then one jump into its box.
    const Vec2 kite = maze_->kite()->getPosition();
    // Leaving out the last two points ends the way at (235, 525), 96 points below the kite's
    // centre. The jump then goes to (225, 641), 20 points past the centre, yet the line must still
    // end at the kite.
    traceThrough(std::vector<Vec2>(kCorridors.begin(), kCorridors.end() - 2));
    ASSERT_EQ(maze_->step(), Phase5_Puzzle::Step::Tracing);
    touchMove(kite + Vec2{0, 20});
    frames(1);
    EXPECT_EQ(maze_->step(), Phase5_Puzzle::Step::Solved);
    EXPECT_LT(maze_->pen().distance(kite), 2.f);
}

TEST_F(PuzzleTest, TheTracingSoundPlaysInPiecesOfAtMostOneSecond) {
    touchDown(reel());
    frames(1);
    clearRecords();
    for (int i = 0; i < 90; ++i) {  // 1.5 s of small moves up the first corridor
        // Moves of 1 point up and 2 sideways are about 2.2 points long, enough to draw on each
        // frame, while the height gained is just 90 points, so the pen stays in the first corridor
        // for the whole time.
        touchMove({802 - (i % 2) * 2.f, 190.f + i});
        frames(1);
    }
    EXPECT_EQ(plays("number trace.mp3"), 2);
    int stops = 0;
    for (const auto& e : recordingAudio().calls()) stops += e.value("op", "") == "stopAll";
    EXPECT_EQ(stops, 1) << "released after 1 s, stopping every effect";
}

// Every wall stops a pen that steps across it, wherever along the wall.
TEST_F(PuzzleTest, EveryWallStopsAStepAcrossIt) {
    for (int k = 0; k < Phase5_Puzzle::kWalls; ++k) {
        const auto& w = maze_->wall(k);
        const Vec2 mid = (w.a + w.b) * 0.5f;
        // A unit vector along the wall. The division needs two distinct ends, so the loop must not
        // reach a wall of zero length.
        const Vec2 along = (w.b - w.a) * (1.f / w.a.distance(w.b));
        // The wall's direction turned by 90 degrees. For a wall from (0, 0) to (10, 0) the middle
        // is (5, 0) and `across` is (0, 1), so the first bar runs from (10, 7) to (0, -3) and
        // meets the wall at x 3. The second bar slopes the other way, for walls that lie parallel
        // to the first; meeting one of them is enough.
        const Vec2 across{-along.y, along.x};
        // The bar one step ahead of a pen 7 points off the wall reaches over it.
        EXPECT_TRUE(Geometry::segmentsIntersect(w.a, w.b, mid + across * 2 + Vec2{5, 5},
                                                mid + across * 2 - Vec2{5, 5}) ||
                    Geometry::segmentsIntersect(w.a, w.b, mid - across * 2 + Vec2{5, -5},
                                                mid - across * 2 - Vec2{5, -5}))
            << "wall " << k;
    }
}

TEST_F(PuzzleTest, SegmentIntersectionCases) {
    struct Case {
        Vec2 a, b, c, d;
        bool meet;
    } cases[] = {
        {{0, 0}, {10, 0}, {5, -5}, {5, 5}, true},    // crossing
        {{0, 0}, {10, 0}, {5, 1}, {5, 5}, false},    // short of it
        {{0, 0}, {10, 0}, {10, 0}, {10, 5}, true},   // touching an end
        {{0, 0}, {10, 0}, {5, 0}, {15, 0}, true},    // overlapping in line
        {{0, 0}, {10, 0}, {11, 0}, {15, 0}, false},  // in line, apart
    };
    // Ends belong to a segment, and segments in one line meet if they share a stretch: 0 to 10 and
    // 5 to 15 share 5 to 10, while 11 to 15 starts 1 past the end. Cross products are zero in both
    // of those cases, so the extents must decide.
    for (const Case& c : cases)
        EXPECT_EQ(Geometry::segmentsIntersect(c.a, c.b, c.c, c.d), c.meet) << c.c.x << "," << c.c.y;
}

TEST_F(PuzzleTest, TheBackKeyLeavesOnceThroughTheScreenItIsOpenedOver) {
    int maps = 0;
    // Replaces the real map with an empty scene and counts how often it is asked for. The lambda
    // holds a reference to the local `maps`, so it is taken out again before the test returns.
    Routes::standIn(Route::LevelMap) = [&] {
        ++maps;
        return gust::Scene::create();
    };
    advance(2.1);
    ASSERT_TRUE(maze_->isKeypadEnabled());
    // Parent and maze now both listen for the key, and one press must still lead to the map just
    // once.
    parent_->setKeypadEnabled(true);
    pressBack();
    EXPECT_EQ(maps, 1);
    Routes::standIn(Route::LevelMap) = nullptr;
}

// The reel shows the hand while a trace can start there; the backdrop hides what lies behind
// the maze until it closes.
TEST_F(PuzzleTest, PointerShowsTheHandOverTheReelWhileATraceCanStart) {
    parent_->setTouchEnabled(true);
    gust::Sprite* behind = ScreenNodes::markButton(gust::Sprite::create("Phase1_CTK_next.png"));
    behind->setPosition({975, 714});
    parent_->addChild(behind);
    // Each entry gives a name, a place and the node expected to show the hand there, or null for
    // no hand. The button behind lies in the parent at the default order, under the maze at 50.
    expectButtons("waiting", {{"reel", reel(), maze_->reel()},
                              {"behind the backdrop", behind->getPosition(), nullptr},
                              {"the maze", {500, 400}, nullptr}});
    touchDown(reel());
    frames(1);
    expectButtons("tracing", {{"reel", reel(), nullptr}});
    touchUp(reel());
    frames(1);
    expectButtons("wiped", {{"reel", reel(), maze_->reel()}});
    traceThrough(kCorridors);
    ASSERT_EQ(maze_->step(), Phase5_Puzzle::Step::Solved);
    expectButtons("solved", {{"reel", reel(), nullptr}});
    advance(2.6);
    expectButtons("closed", {{"behind", behind->getPosition(), behind}});
}

}  // namespace

// Runs the same trace once for each case in kTwoFingerCases, with the second finger acting
// halfway.
class PuzzleTwoFingers : public PuzzleTest,
                         public ::testing::WithParamInterface<GameFixture::TwoFingerCase> {};

TEST_P(PuzzleTwoFingers, OnlyTheFingerThatBeganOnTheReelTraces) {
    const size_t half = kCorridors.size() / 2;
    const std::vector<Vec2> first(kCorridors.begin(), kCorridors.begin() + half);
    // Starts at the last point of `first` again: of the 29 points, `first` takes 0 to 13 and
    // `rest` begins at 13. The finger thus carries on from where it stopped, with one move on the
    // spot before it goes further.
    const std::vector<Vec2> rest(kCorridors.begin() + half - 1, kCorridors.end());
    touchDown(reel());
    frames(1);
    moveThrough(reel(), first);
    ASSERT_EQ(maze_->step(), Phase5_Puzzle::Step::Tracing);
    const Vec2 pen = maze_->pen();
    secondFinger(GetParam().what, {500, 400}, reel());
    EXPECT_EQ(maze_->step(), Phase5_Puzzle::Step::Tracing) << "not wiped";
    EXPECT_EQ(maze_->lineCount(), 1);
    EXPECT_EQ(maze_->pen(), pen) << "the second finger draws nothing";
    moveThrough(first.back(), rest);
    EXPECT_EQ(maze_->step(), Phase5_Puzzle::Step::Solved);
    EXPECT_EQ(maze_->lineCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Puzzle, PuzzleTwoFingers,
                         ::testing::ValuesIn(GameFixture::kTwoFingerCases),
                         [](const auto& test) { return std::string(test.param.name); });
