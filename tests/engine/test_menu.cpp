/*
 * Drives a menu with touches, mostly through the director's dispatcher as the platform would, and
 * watches which item tags its callback reports. The fixture puts one item in a menu in the scene,
 * and each test then varies where the touch goes, what is enabled, visible or scaled, or who else
 * is listening.
 */
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "core/TouchDispatcher.h"
#include "render/Menu.h"

using namespace gust;
using gust::test::RenderTest;

namespace {

class MenuTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        rowsTexture("btn.png", 50, std::vector<Color4B>(50, kRed));
        rowsTexture("btn_on.png", 60, std::vector<Color4B>(60, kBlue));
        item = MenuItemImage::create("btn.png", "btn_on.png",
                                     [this](MenuItemImage* i) { fired.push_back(i->getTag()); });
        item->setTag(7);
        item->setPosition(100, 100);  // covers design (75..125, 75..125)
        Menu* menu = Menu::create({item});
        // With the menu at the origin, the item's position is also its place in the scene.
        menu->setPosition(0, 0);
        scene->addChild(menu);
    }
    // Design points, y up; the frame is the design size.
    void touch(TouchPhase phase, float x, float y) {
        // The dispatcher takes y down from the top, so design y 100 goes in as 668. Using id 1
        // throughout makes the phases belong to one touch.
        Director::getInstance()->getTouchDispatcher()->handleTouches(phase, {{1, x, 768 - y}});
    }
    void tap(float x0, float y0, float x1, float y1) {
        touch(TouchPhase::Began, x0, y0);
        touch(TouchPhase::Moved, x1, y1);
        touch(TouchPhase::Ended, x1, y1);
    }
    MenuItemImage* item = nullptr;
    std::vector<int> fired;
};

}  // namespace

TEST_F(MenuTest, ItemFiresOnlyWhenTheTouchBeganAndEndedOnIt) {
    struct Case {
        const char* name;
        float x0, y0, x1, y1;
        bool fires;
    } cases[] = {
        {"tap inside", 100, 100, 100, 100, true}, {"slide within", 80, 80, 120, 120, true},
        {"slide off", 100, 100, 300, 300, false}, {"slide on", 300, 300, 100, 100, false},
        {"edge", 125, 75, 125, 75, true},
    };
    for (auto& c : cases) {
        // The list is shared by the cases, so it is emptied to compare each tap on its own.
        fired.clear();
        tap(c.x0, c.y0, c.x1, c.y1);
        EXPECT_EQ(fired, c.fires ? std::vector<int>{7} : std::vector<int>{}) << c.name;
        EXPECT_FALSE(item->isSelected()) << c.name;
    }
}

TEST_F(MenuTest, PressedPictureShowsWhileHeldOnTheItem) {
    touch(TouchPhase::Began, 100, 100);
    EXPECT_TRUE(item->isSelected());
    EXPECT_TRUE(item->getSelectedImage()->isVisible());
    EXPECT_FALSE(item->getNormalImage()->isVisible());
    touch(TouchPhase::Moved, 400, 400);
    EXPECT_FALSE(item->isSelected());
    touch(TouchPhase::Moved, 101, 101);
    EXPECT_TRUE(item->isSelected());
    // The touch is back on the item here, so only the cancel keeps the callback from firing.
    touch(TouchPhase::Cancelled, 101, 101);
    EXPECT_FALSE(item->isSelected());
    EXPECT_TRUE(fired.empty());
}

TEST_F(MenuTest, DisabledOrInvisibleItemsIgnoreTouches) {
    item->setEnabled(false);
    tap(100, 100, 100, 100);
    // Each state is restored before the next is tried, so that a single cause has to stop each
    // tap.
    item->setEnabled(true);
    item->setVisible(false);
    tap(100, 100, 100, 100);
    item->setVisible(true);
    // Hides the menu while the item itself stays visible: a hidden parent counts too.
    item->getParent()->setVisible(false);
    tap(100, 100, 100, 100);
    EXPECT_TRUE(fired.empty());
}

TEST_F(MenuTest, AMenuScaledToNothingClaimsNoTouch) {
    Layer* overlay = Layer::create();
    scene->addChild(overlay);
    Menu* menu = Menu::create({MenuItemImage::create("btn.png", "btn_on.png")});
    overlay->addChild(menu);  // its item covers the window centre
    // A zero scale on the menu or on its parent leaves a world transform that cannot be inverted.
    for (Node* zeroed : {static_cast<Node*>(overlay), static_cast<Node*>(menu)}) {
        zeroed->setScale(0);
        Touch t;
        t.id = 1;
        t.location = {512, 384};
        EXPECT_FALSE(menu->onTouchBegan(&t)) << "scaled to 0: nothing to touch";
        zeroed->setScale(1);
        // The same touch is claimed at scale 1, so the refusal came from the scale.
        EXPECT_TRUE(menu->onTouchBegan(&t));
        menu->onTouchCancelled(&t);
    }
}

TEST_F(MenuTest, ClaimedTouchesDoNotReachLayers) {
    struct Watcher : Layer {
        int began = 0;
        void ccTouchesBegan(const TouchSet& t) override { began += int(t.size()); }
    };
    auto* w = new Watcher();
    w->init();
    w->setTouchEnabled(true);
    scene->addChild(w, -1);
    // Gives up the reference from new; the scene now holds the layer.
    w->release();
    tap(100, 100, 100, 100);
    EXPECT_EQ(w->began, 0);
    // This tap is off the item, so the menu leaves it to the layer.
    tap(500, 500, 500, 500);
    EXPECT_EQ(w->began, 1);
    EXPECT_EQ(fired, std::vector<int>{7});
}
