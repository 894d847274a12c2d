// Which finger a gesture hears, through the real touch dispatcher: the one that began it, also
// across moments when the layer took no touches.
#include <string>
#include <vector>

#include "GestureFinger.h"
#include "ToolkitTest.h"

using namespace gust;

namespace {

// Hears what its gesture hears, as "began 0", "moved 1", "ended 0".
class FollowingLayer : public Layer {
public:
    static FollowingLayer* create() { return createAutoreleased<FollowingLayer>(); }
    bool init() override {
        setTouchEnabled(true);
        return true;
    }
    // The whole set goes to the gesture, which picks the finger it follows. A null answer means
    // nothing in the set concerned it, and nothing is noted.
    void ccTouchesBegan(const TouchSet& t) override { note("began", gesture.beginGesture(t)); }
    void ccTouchesMoved(const TouchSet& t) override { note("moved", gesture.moved(t)); }
    void ccTouchesEnded(const TouchSet& t) override { note("ended", gesture.ended(t)); }
    GestureFinger gesture;
    std::vector<std::string> heard;

private:
    void note(const char* what, const Touch* t) {
        if (t) heard.push_back(std::string(what) + " " + std::to_string(t->getID()));
    }
};

// d/m/u: finger down, move, up; 'o' / 'n': the layer's touch off / on.
struct Input {
    char kind;
    // Left at 0 for the touch switches, which ignore it.
    int id = 0;
};
struct FollowCase {
    const char* name;
    std::vector<Input> inputs;
    std::vector<std::string> heard;
};

// The expected list leaves out what the gesture must not hear. In the last row finger 1 is kept
// out while finger 0 leads, and its lift falls in the time without touch. Once finger 0 has
// lifted, finger 1 must be able to begin anew, so no trace of it may remain.
const FollowCase kCases[] = {
    {"one finger", {{'d'}, {'m'}, {'u'}}, {"began 0", "moved 0", "ended 0"}},
    {"a second finger is not heard, before or after the first lifts",
     {{'d', 0}, {'d', 1}, {'m', 1}, {'m', 0}, {'u', 0}, {'m', 1}, {'u', 1}},
     {"began 0", "moved 0", "ended 0"}},
    {"a lift missed while touch was off frees the gesture for the next finger",
     {{'d', 0}, {'o'}, {'u', 0}, {'n'}, {'d', 1}, {'m', 1}, {'u', 1}},
     {"began 0", "began 1", "moved 1", "ended 1"}},
    {"the same finger down again after a missed lift",
     {{'d', 0}, {'o'}, {'u', 0}, {'n'}, {'d', 0}, {'m', 0}},
     {"began 0", "began 0", "moved 0"}},
    {"a finger that went down while touch was off is heard alone",
     {{'o'}, {'d', 0}, {'n'}, {'m', 0}, {'u', 0}},
     {"moved 0", "ended 0"}},
    {"a finger kept out whose lift was missed is forgotten",
     {{'d', 0}, {'d', 1}, {'o'}, {'u', 1}, {'n'}, {'u', 0}, {'d', 1}, {'m', 1}},
     {"began 0", "ended 0", "began 1", "moved 1"}},
};

class GestureFingerTable : public ToolkitTest, public ::testing::WithParamInterface<FollowCase> {};

TEST_P(GestureFingerTable, HearsTheFingerThatBegan) {
    auto* layer = FollowingLayer::create();
    scene->addChild(layer);
    for (const Input& in : GetParam().inputs) {
        // Fingers are 200 points apart: finger 0 at x 100, finger 1 at x 300.
        const Vec2 at{100.f + 200 * in.id, 300};
        switch (in.kind) {
            case 'd':
                touchDown(at, in.id);
                break;
            case 'm':
                // Shifted by a few points so that the finger really changes place.
                touchMove(at + Vec2{5, 5}, in.id);
                break;
            case 'u':
                touchUp(at, in.id);
                break;
            default:
                // Serves both remaining kinds: 'n' switches touch on and 'o' switches it off.
                layer->setTouchEnabled(in.kind == 'n');
                break;
        }
        // Each input gets a frame of its own, so it has taken effect before the next one comes.
        frames(1);
    }
    EXPECT_EQ(layer->heard, GetParam().heard);
}

// The sentences become names with underscores, and they must still differ after that.
INSTANTIATE_TEST_SUITE_P(GestureFinger, GestureFingerTable, ::testing::ValuesIn(kCases),
                         [](const auto& test) { return ToolkitTest::caseName(test.param.name); });

}  // namespace
