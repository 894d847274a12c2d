// Gesture recognition: every case judged from a touch's duration and its first and last point.
#include <string>
#include <vector>

#include "ToolkitTest.h"
#include "XTLayer.h"

using namespace gust;

namespace {

// Feeds scripted touches to a layer that writes down each callback as a line of text, then
// compares the lines and their order. A script mixes touch events, waits that move just the clock,
// and real frames, so a touch can last 1999 ms without a frame running. Swipes and long taps are
// reported during the touch end, ahead of the two end callbacks. Single and double taps come
// later, once a quarter of a second has shown how many taps there were, so tests must run more
// frames before they look for them.
std::string pt(Vec2 p) {
    return std::to_string(int(p.x)) + "," + std::to_string(int(p.y));
}

class RecordingGestures : public XTLayer {
public:
    static RecordingGestures* create() { return createAutoreleased<RecordingGestures>(); }
    // Touches must be switched on here, after the base class is set up, or the layer would receive
    // none.
    bool init() override {
        if (!XTLayer::init()) return false;
        setTouchEnabled(true);
        return true;
    }
    // Both overloads are recorded, so a finished touch leaves two lines, first the point and then
    // the set.
    void xtTouchesEnded(Vec2 p) override { log.push_back("ended " + pt(p)); }
    void xtTouchesEnded(const TouchSet&) override { log.push_back("ended set"); }
    void xtTapGesture(Vec2 p) override { log.push_back("tap " + pt(p)); }
    void xtDoubleTapGesture(Vec2 p) override { log.push_back("double " + pt(p)); }
    void xtLongTapGesture(Vec2 p) override { log.push_back("long " + pt(p)); }
    void xtSwipeGesture(XTTouchDirection d, float distance, float speed) override {
        char buf[64];
        // Speed is in points per millisecond: 200 points in 200 ms are written as "swipe 0 200
        // 1.00". Rounding to fixed digits lets the cases compare plain text.
        std::snprintf(buf, sizeof buf, "swipe %d %.0f %.2f", int(d), distance, speed);
        log.push_back(buf);
    }
    std::vector<std::string> log;
};

class GestureTest : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        layer = RecordingGestures::create();
        scene->addChild(layer);
    }
    RecordingGestures* layer = nullptr;
};

// One step of a scripted touch sequence.
struct Step {
    char kind;  // 'b' began, 'm' moved, 'e' ended, 'w' clock-only wait (ms), 'f' frames
    // A point for 'b', 'm' and 'e'. For 'w' and 'f' a is the amount and b is unused.
    float a = 0, b = 0;
};

struct GestureCase {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> expected;  // after the steps and half a second more
};

// Lets the test framework print a case by its name and not as raw bytes.
void PrintTo(const GestureCase& c, std::ostream* os) {
    *os << c.name;
}

// A quick one-finger stroke from (x0, y0) to (x1, y1) taking `ms`.
std::vector<Step> stroke(float x0, float y0, float x1, float y1, float ms) {
    // The move to the midpoint marks the touch as moved, and the wait comes after it, so the full
    // time lies between the first and last point.
    return {{'b', x0, y0}, {'m', (x0 + x1) / 2, (y0 + y1) / 2}, {'w', ms}, {'e', x1, y1}};
}
// Has no move step, which is what sets a held tap apart from a slow drag.
std::vector<Step> tapAt(float x, float y, float ms = 50) {
    return {{'b', x, y}, {'w', ms}, {'e', x, y}};
}
// Runs frames, not just the clock, so timers such as the one that settles the tap count can fire.
std::vector<Step> pause(int frameCount) {
    return {{'f', float(frameCount)}};
}
std::vector<Step> operator+(std::vector<Step> a, const std::vector<Step>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::vector<GestureCase> kCases = {
    {"swipe right",
     stroke(100, 300, 300, 300, 200),
     {"swipe 0 200 1.00", "ended 300,300", "ended set"}},
    {"swipe left",
     stroke(300, 300, 100, 300, 100),
     {"swipe 1 200 2.00", "ended 100,300", "ended set"}},
    {"swipe up",
     stroke(500, 100, 500, 300, 400),
     {"swipe 3 200 0.50", "ended 500,300", "ended set"}},
    {"swipe down",
     stroke(500, 300, 500, 100, 400),
     {"swipe 2 200 0.50", "ended 500,100", "ended set"}},
    // 103 of 1024 points is just over a tenth of the width, 102 just under.
    {"width threshold passed",
     stroke(100, 300, 203, 300, 100),
     {"swipe 0 103 1.03", "ended 203,300", "ended set"}},
    {"width threshold missed, moved: nothing",
     stroke(100, 300, 202, 300, 100),
     {"ended 202,300", "ended set"}},
    {"height threshold passed",
     stroke(500, 100, 500, 177, 100),
     {"swipe 3 77 0.77", "ended 500,177", "ended set"}},
    {"height threshold missed", stroke(500, 100, 500, 176, 100), {"ended 500,176", "ended set"}},
    // Mostly horizontal but too short: its vertical part (80 > 76.8) is not tried.
    {"short horizontal not tried vertically",
     stroke(100, 300, 202, 380, 100),
     {"ended 202,380", "ended set"}},
    {"ends just inside the time limit",
     stroke(100, 300, 300, 300, 499),
     {"swipe 0 200 0.40", "ended 300,300", "ended set"}},
    {"ends at the time limit: no swipe",
     stroke(100, 300, 300, 300, 500),
     {"ended 300,300", "ended set"}},
    {"diagonal is never a swipe", stroke(100, 100, 300, 300, 100), {"ended 300,300", "ended set"}},
    {"slow drag: moved tap candidate, no tap",
     stroke(100, 300, 900, 300, 1500),
     {"ended 900,300", "ended set"}},
    {"slow drag held 2 s: long tap",
     stroke(100, 300, 900, 300, 2000),
     {"long 900,300", "ended 900,300", "ended set"}},
    {"long tap at release", tapAt(400, 400, 2000), {"long 400,400", "ended 400,400", "ended set"}},
    {"held just under 2 s: tap",
     tapAt(400, 400, 1999),
     {"ended 400,400", "ended set", "tap 400,400"}},
    {"single tap", tapAt(200, 200), {"ended 200,200", "ended set", "tap 200,200"}},
    {"double tap at the second end point",
     tapAt(200, 200) + pause(6) + tapAt(210, 205),
     {"ended 200,200", "ended set", "ended 210,205", "ended set", "double 210,205"}},
    {"triple tap: nothing",
     tapAt(200, 200) + pause(4) + tapAt(200, 200) + pause(4) + tapAt(200, 200),
     {"ended 200,200", "ended set", "ended 200,200", "ended set", "ended 200,200", "ended set"}},
    {"tap then swipe: swipe only",
     tapAt(200, 200) + pause(4) + stroke(100, 300, 300, 300, 100),
     {"ended 200,200", "ended set", "swipe 0 200 2.00", "ended 300,300", "ended set"}},
    {"taps far apart: two single taps",
     tapAt(200, 200) + pause(30) + tapAt(300, 300),
     {"ended 200,200", "ended set", "tap 200,200", "ended 300,300", "ended set", "tap 300,300"}},
    {"held without release: nothing yet", {{'b', 400, 400}, {'w', 3000}, {'f', 60}}, {}},
};

class GestureTable : public GestureTest, public ::testing::WithParamInterface<GestureCase> {};

TEST_P(GestureTable, RecognisesAtTouchEnd) {
    for (const Step& s : GetParam().steps) {
        switch (s.kind) {
            case 'b':
                touchDown({s.a, s.b});
                break;
            case 'm':
                touchMove({s.a, s.b});
                break;
            case 'e':
                touchUp({s.a, s.b});
                break;
            case 'w':
                // The clock takes seconds and the script gives milliseconds.
                Clock::shared().advance(s.a / 1000.0);
                break;
            case 'f':
                frames(int(s.a));
                break;
        }
    }
    // Half a second is twice the time a tap waits, so late callbacks are in the log before it is
    // compared.
    frames(30);
    EXPECT_EQ(layer->log, GetParam().expected);
    // The count must be back at zero whatever the gesture was, or the next touch would be taken
    // for a further tap.
    EXPECT_EQ(layer->getTapCount(), 0);
}

// Turns what is not a letter or digit into '_', as test names demand. "double tap at the second
// end point" becomes "double_tap_at_the_second_end_point". Two case names that differ just in
// punctuation would collide.
INSTANTIATE_TEST_SUITE_P(XTLayer, GestureTable, ::testing::ValuesIn(kCases), [](const auto& test) {
    std::string n = test.param.name;
    for (char& c : n)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
});

TEST_F(GestureTest, TapFiresAQuarterSecondAfterTheFirstEnd) {
    touchDown({50, 60});
    touchUp({50, 60});
    EXPECT_EQ(layer->getTapCount(), 1);
    // 13 frames are 0.217 s, so the log still holds just the two end lines. Four more make 0.283
    // s, past the quarter second.
    frames(13);
    EXPECT_EQ(layer->log.size(), 2u);
    frames(4);
    ASSERT_EQ(layer->log.size(), 3u);
    EXPECT_EQ(layer->log.back(), "tap 50,60");
}

// One cancelled touch would have been a swipe and the other a tap. Neither may leave a line, not
// even an end line.
TEST_F(GestureTest, CancelledTouchIsNoGesture) {
    touchDown({100, 300});
    touchMove({400, 300});
    touchCancel({400, 300});
    touchDown({200, 200});
    touchCancel({200, 200});
    frames(30);
    EXPECT_TRUE(layer->log.empty());
}

TEST_F(GestureTest, SwipeLeavesTheTapCountAlone) {
    touchDown({50, 60});
    touchUp({50, 60});
    // No frame has run since the tap, so its count of 1 is still pending when the swipe begins.
    touchDown({100, 300});
    touchMove({400, 300});
    Clock::shared().advance(0.1);
    touchUp({400, 300});
    EXPECT_EQ(layer->getTapCount(), 1);
    EXPECT_EQ(layer->getDirection(), XTLayer::XTTouchDirectionRight);
}

TEST_F(GestureTest, PointsAreInTheLayersSpace) {
    layer->setPosition(100, 50);
    touchDown({150, 80});
    touchUp({150, 80});
    frames(30);
    ASSERT_FALSE(layer->log.empty());
    // The layer's own corner is at (100, 50), so the touch at (150, 80) is reported as (50, 30).
    EXPECT_EQ(layer->log.back(), "tap 50,30");
}

// The clock does not move between the two events. The expected speed equals the distance, as for a
// stroke of 1 ms, so no division by zero may happen. There is no move event either: the two end
// points are enough for a swipe.
TEST_F(GestureTest, SameMillisecondFlickHasAFiniteSpeed) {
    touchDown({100, 300});
    touchUp({400, 300});
    ASSERT_EQ(layer->log.front(), "swipe 0 300 300.00");
}

TEST_F(GestureTest, MillisecondClockFollowsTheEngineClock) {
    int32_t a = XTLayer::millisecondNow();
    frames(60);
    int32_t b = XTLayer::millisecondNow();
    // Subtracted as unsigned numbers, so the result holds even if the 32-bit counter wraps: from
    // 2147483647 to -2147482649 is still 1000. One millisecond is allowed for rounding.
    EXPECT_NEAR(double(uint32_t(b) - uint32_t(a)), 1000.0, 1.0);
}

}  // namespace
