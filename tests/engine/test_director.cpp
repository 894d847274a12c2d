/*
 * Drives the director, the touch dispatcher and the notification center and checks what reaches
 * the scene: touches, back key presses, scene changes under a fade, and time. Test layers and
 * claimers write the events they hear into one shared list of strings, so a test can compare the
 * order of delivery across the whole tree in one step. Touches go in as window pixels with y down
 * and arrive as design points with y up. The last test uses the notification center alone, without
 * the engine fixture.
 */
#include <functional>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "core/NotificationCenter.h"
#include "core/TouchDispatcher.h"
#include "core/Transition.h"

namespace gust::test {
namespace {

std::vector<std::string> heard;

class Listener : public Layer {
public:
    static Listener* make(const std::string& name, bool touch = true, bool keypad = false) {
        auto* l = createAutoreleased<Listener>();
        l->setName(name);
        l->setTouchEnabled(touch);
        l->setKeypadEnabled(keypad);
        return l;
    }
    void ccTouchesBegan(const TouchSet& t) override { note("began", t); }
    void ccTouchesMoved(const TouchSet& t) override { note("moved", t); }
    void ccTouchesEnded(const TouchSet& t) override { note("ended", t); }
    void keyBackClicked() override {
        // Noted before onBack runs, since the callback may take this very layer out of the tree.
        heard.push_back(getName() + " back");
        if (onBack) onBack();
    }
    Vec2 last;
    std::function<void()> onBack;

private:
    void note(const char* what, const TouchSet& t) {
        heard.push_back(getName() + " " + what + " " + std::to_string(t.size()));
        // Needs at least one touch in the set; only the first one's place is kept, in design
        // points.
        last = t.front()->location;
    }
};

// Claims touches that begin inside its box, like a menu item.
class Claimer : public Node, public TouchClaimer {
public:
    static Claimer* make(const Rect& box) {
        auto* c = createAutoreleased<Claimer>();
        c->box_ = box;
        return c;
    }
    bool claimTouchBegan(Touch* t) override {
        // The location is not converted to node space, so the box is in design points wherever the
        // node itself stands.
        bool mine = box_.containsPoint(t->location);
        if (mine) heard.push_back("claimer began");
        return mine;
    }
    void claimedTouchEnded(Touch*) override { heard.push_back("claimer ended"); }

private:
    Rect box_;
};

class DirectorTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The list is global and outlives the fixture, so entries of an earlier test would
        // otherwise show up in this one.
        heard.clear();
    }
    TouchDispatcher& touches() { return *Director::getInstance()->getTouchDispatcher(); }
    void touch(TouchPhase p, float x, float y, int id = 0) {
        // One touch per call, in window pixels. The id names the finger: a Began and its Ended
        // must share it, and the default 0 makes successive calls one finger.
        touches().handleTouches(p, {{id, x, y}});
    }
};

TEST_F(DirectorTest, WindowPixelsBecomeDesignPointsWithYUp) {
    // The design area is 1024 by 768, so x scales by 1024/1280 (640 becomes 512) and y by 768/720
    // after the flip (0 becomes 768, 720 becomes 0).
    Director::getInstance()->setFrameSize(1280, 720);
    auto* l = Listener::make("l");
    scene->addChild(l);
    touch(TouchPhase::Began, 640, 0);  // top centre of the window
    EXPECT_NEAR(l->last.x, 512, 1e-3);
    EXPECT_NEAR(l->last.y, 768, 1e-3);
    touch(TouchPhase::Ended, 1280, 720);
    EXPECT_NEAR(l->last.x, 1024, 1e-3);
    EXPECT_NEAR(l->last.y, 0, 1e-3);
}

TEST_F(DirectorTest, ClaimersFirstThenLayersFrontToBack) {
    auto* back = Listener::make("back");
    auto* front = Listener::make("front");
    // Added in front of the others at z 3, yet it must stay silent: its touch flag is off.
    auto* off = Listener::make("off", false);
    scene->addChild(back, 1);
    scene->addChild(front, 2);
    scene->addChild(off, 3);
    back->addChild(Claimer::make({0, 0, 100, 100}));

    touch(TouchPhase::Began, 50, 718);  // design (50, 50): on the claimer
    touch(TouchPhase::Ended, 50, 718);
    // Design (500, 368), outside the claimer's box, so this one goes to the layers. The first
    // touch was claimed and no layer heard its beginning or its end.
    touch(TouchPhase::Began, 500, 400);
    touch(TouchPhase::Moved, 510, 400);
    EXPECT_EQ(heard, (std::vector<std::string>{"claimer began", "claimer ended", "front began 1",
                                               "back began 1", "front moved 1", "back moved 1"}));
}

TEST_F(DirectorTest, InvisibleClaimersAndUnknownFingersAreIgnored) {
    auto* l = Listener::make("l");
    scene->addChild(l);
    auto* c = Claimer::make({0, 0, 1024, 768});
    // Its box covers the whole design area, so it would claim the touches below if being hidden
    // did not rule it out.
    c->setVisible(false);
    l->addChild(c);
    touch(TouchPhase::Moved, 10, 10, 7);  // never went down
    touch(TouchPhase::Began, 10, 10, 1);
    touch(TouchPhase::Began, 10, 10, 1);  // the same finger cannot go down twice
    EXPECT_EQ(heard, (std::vector<std::string>{"l began 1"}));
}

// A layer at scale 0, or inside a parent at scale 0, is not there to be touched; once it has
// grown it is.
TEST_F(DirectorTest, ALayerSquashedToNothingHearsNoTouch) {
    auto* parent = Node::create();
    scene->addChild(parent);
    auto* inner = Listener::make("inner");
    parent->addChild(inner);
    auto* flat = Listener::make("flat");
    scene->addChild(flat, 1);
    parent->setScale(0);
    // Only the height is zero here: one collapsed axis is enough to leave nothing to touch.
    flat->setScale(1, 0);
    touch(TouchPhase::Began, 10, 10);
    // Lifts finger 0 even though nobody heard it, so that the next Began with the same id counts
    // as a new touch.
    touch(TouchPhase::Ended, 10, 10);
    EXPECT_TRUE(heard.empty());
    parent->setScale(0.5f);
    touch(TouchPhase::Began, 10, 10);
    // Only the parent has grown back; flat still has no height and stays silent.
    EXPECT_EQ(heard, std::vector<std::string>{"inner began 1"});
}

TEST_F(DirectorTest, BackKeyGoesToLayersThatAskedForIt) {
    scene->addChild(Listener::make("a", true, true));
    scene->addChild(Listener::make("b", true, false));
    touches().handleBackKey();
    EXPECT_EQ(heard, (std::vector<std::string>{"a back"}));
}

// Nested layers hear the back key in the order they hear touches: front to back, children
// drawn in front of their parent before it, those behind it after it, each layer once a press.
TEST_F(DirectorTest, BackKeyOrderAcrossNestedLayers) {
    auto* screen = Listener::make("screen", true, true);
    auto* backdrop = Listener::make("backdrop", false, true);
    auto* panel = Listener::make("panel", true, true);
    auto* dialog = Listener::make("dialog", true, true);
    auto* overlay = Listener::make("overlay", false, true);
    scene->addChild(screen);
    scene->addChild(overlay, 5);
    screen->addChild(panel, 2);
    screen->addChild(Listener::make("hud", true, false), 1);
    screen->addChild(backdrop, -1);
    // From front to back: overlay (5), then the screen's subtree, where dialog and panel (2) and
    // hud (1) come before the screen itself and backdrop (-1) after it. The hud has no back key;
    // overlay and backdrop take no touches.
    panel->addChild(dialog);

    touches().handleBackKey();
    std::vector<std::string> order = {"overlay back", "dialog back", "panel back", "screen back",
                                      "backdrop back"};
    EXPECT_EQ(heard, order);
    heard.clear();
    touch(TouchPhase::Began, 500, 400);
    EXPECT_EQ(heard, (std::vector<std::string>{"dialog began 1", "panel began 1", "hud began 1",
                                               "screen began 1"}));

    // The dialog closes its panel and switches the screen's key off: neither hears this press,
    // and the layers that went away stay alive until the press is over.
    heard.clear();
    dialog->onBack = [&] {
        panel->removeFromParent();
        screen->setKeypadEnabled(false);
    };
    touches().handleBackKey();
    // The backdrop still hears the press although its parent's key is off: the flag speaks for one
    // layer, not for its children.
    EXPECT_EQ(heard, (std::vector<std::string>{"overlay back", "dialog back", "backdrop back"}));
    heard.clear();
    touches().handleBackKey();
    EXPECT_EQ(heard, (std::vector<std::string>{"overlay back", "backdrop back"}));
}

Scene* sceneWith(Layer* layer) {
    Scene* s = Scene::create();
    s->addChild(layer);
    return s;
}

TEST_F(DirectorTest, RoundFadeRunsBothScenesBlocksInputAndReleasesTheOldOne) {
    auto* oldLayer = Listener::make("old", true, true);
    scene->addChild(oldLayer);
    // Without this reference the layer could be gone by the time its count and running state are
    // read below; the release at the end balances it.
    oldLayer->retain();  // to watch it die

    int oldTicks = 0, newTicks = 0;
    oldLayer->schedule([&](float) { ++oldTicks; }, "tick");
    auto* newLayer = Listener::make("new", true, true);
    newLayer->schedule([&](float) { ++newTicks; }, "tick");
    Scene* next = sceneWith(newLayer);
    Director::getInstance()->replaceScene(TransitionFade::create(1.0f, next));
    frames(1);
    EXPECT_TRUE(Director::getInstance()->isInTransition());

    // A frame is 1/60 s, so after 31 frames the one-second fade is about half done and both scenes
    // should have ticked more than 25 times.
    frames(30);
    touch(TouchPhase::Began, 500, 400);
    touches().handleBackKey();
    EXPECT_TRUE(heard.empty());
    EXPECT_GT(oldTicks, 25);
    EXPECT_GT(newTicks, 25);

    // 61 frames in all, one past the length of the fade, so the new scene itself is now the
    // running one and not the transition.
    frames(30);
    EXPECT_FALSE(Director::getInstance()->isInTransition());
    EXPECT_EQ(Director::getInstance()->getRunningScene(), next);
    EXPECT_FALSE(oldLayer->isRunning());
    EXPECT_EQ(oldLayer->getReferenceCount(), 1u);  // only our own reference is left
    int before = oldTicks;
    frames(10);
    EXPECT_EQ(oldTicks, before);
    touches().handleBackKey();
    EXPECT_EQ(heard, (std::vector<std::string>{"new back"}));
    oldLayer->release();
}

TEST_F(DirectorTest, AChangeAskedForDuringAFadeEndsTheFadeFirst) {
    Scene* a = sceneWith(Listener::make("a"));
    a->retain();
    Director::getInstance()->replaceScene(TransitionFade::create(1.0f, a));
    frames(10);
    Scene* b = sceneWith(Listener::make("b"));
    // Asked for 10 frames into a 60-frame fade. The first fade has to let go of scene a, or its
    // count would stay above our own reference.
    Director::getInstance()->replaceScene(TransitionFade::create(1.0f, b));
    frames(61);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), b);
    EXPECT_FALSE(a->isRunning());
    EXPECT_EQ(a->getReferenceCount(), 1u);
    a->release();
}

TEST_F(DirectorTest, StoppedLoopFreezesTimeAndNotificationsArrive) {
    Node* n = addNode();
    n->runAction(MoveBy::create(1, {60, 0}));
    Director::getInstance()->stopAnimation();
    frames(30);
    EXPECT_EQ(n->getPositionX(), 0);
    Director::getInstance()->startAnimation();
    // Half of a one-second move over 60 points gives 30. Time made up for the 30 stopped frames
    // would have taken it to 60.
    frames(30);
    EXPECT_NEAR(n->getPositionX(), 30, 1e-3);

    int got = 0;
    NotificationCenter::getInstance()->addObserver(this, "event_come_to_foreground",
                                                   [&](Ref*) { ++got; });
    NotificationCenter::getInstance()->postNotification("event_come_to_foreground");
    // The center is shared and the observer captures a local by reference, so it must be gone
    // before the test returns; the second post shows that it is.
    NotificationCenter::getInstance()->removeAllObservers(this);
    NotificationCenter::getInstance()->postNotification("event_come_to_foreground");
    EXPECT_EQ(got, 1);
}

}  // namespace
}  // namespace gust::test

namespace gust::test {
namespace {

TEST(NotificationCenterTest, ObserversMayPostAndLeaveWhileANotificationIsDelivered) {
    auto* center = NotificationCenter::getInstance();
    center->clear();
    std::vector<std::string> got;
    int a = 0, b = 0, c = 0;
    // The addresses of a, b and c serve only as observer keys. While \"outer\" is being delivered,
    // a posts \"inner\", whose observer b takes c off \"outer\"; then a removes itself.
    center->addObserver(&a, "outer", [&](Ref*) {
        got.push_back("a outer");
        center->postNotification("inner");
        center->removeAllObservers(&a);
    });
    center->addObserver(&b, "inner", [&](Ref*) {
        got.push_back("b inner");
        center->removeObserver(&c, "outer");
    });
    center->addObserver(&c, "outer", [&](Ref*) { got.push_back("c outer"); });
    // The first post reaches a and b but skips c, removed before its turn. The second finds nobody
    // left on \"outer\" and adds nothing.
    center->postNotification("outer");
    center->postNotification("outer");
    EXPECT_EQ(got, (std::vector<std::string>{"a outer", "b inner"}));
    center->clear();
}

}  // namespace
}  // namespace gust::test
