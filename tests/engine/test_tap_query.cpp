/*
 * Asks the Director which button lies under a window point, with nodes of known boxes laid out in
 * a scene. A query looks at the nodes from front to back: the first one under the point with a
 * role decides, a button by being the answer and a cover by making it null. Hidden or fully
 * see-through nodes, layers without touch, a stopped loop and a running transition must give no
 * button. The tests change one of these at a time and ask again.
 */
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "core/TapQuery.h"
#include "core/Transition.h"
#include "render/Menu.h"

using namespace gust;
using gust::test::RenderTest;

namespace {

// A screen layer with touch on, holding nodes of 100 x 100 centred where they are put.
class TapQueryTest : public RenderTest {
protected:
    // Touch has to be on, as buttons in a layer that hears no touches are not found.
    void SetUp() override {
        RenderTest::SetUp();
        screen = Layer::create();
        screen->setTouchEnabled(true);
        scene->addChild(screen);
    }
    // The position is in the parent's space and names the box's middle: at (200, 200) it covers
    // 150 to 250 both ways. A child at (50, 50) lies exactly over a parent of the same size.
    Node* box(Node* parent, float x, float y, TapRole role, int z = 0) {
        Node* n = Node::create();
        n->setContentSize({100, 100});
        n->setAnchorPoint({0.5f, 0.5f});
        n->setPosition(x, y);
        n->setTapRole(role);
        parent->addChild(n, z);
        return n;
    }
    // Design points, y up, asked as the window pixel (y down) a host has.
    static Node* under(float x, float y) {
        return Director::getInstance()->buttonUnder({x, 768 - y});
    }
    Layer* screen = nullptr;
};

}  // namespace

// The box includes its border: the corner (250, 150) hits and 251 misses.
TEST_F(TapQueryTest, ButtonAnswersInsideItsBoxWhileItAndItsLayerCanBeTapped) {
    Node* button = box(screen, 200, 200, TapRole::Button);
    box(screen, 600, 600, TapRole::None);  // a picture
    struct Case {
        const char* name;
        float x, y;
        bool hit;
    } cases[] = {{"centre", 200, 200, true},
                 {"edge", 250, 150, true},
                 {"just outside", 251, 200, false},
                 {"plain picture", 600, 600, false},
                 {"nothing", 900, 100, false}};
    for (const Case& c : cases) EXPECT_EQ(under(c.x, c.y), c.hit ? button : nullptr) << c.name;

    button->setOpacity(0);
    EXPECT_EQ(under(200, 200), nullptr) << "see-through";
    button->setOpacity(100);
    EXPECT_EQ(under(200, 200), button) << "dimmed is still there";
    screen->setVisible(false);
    EXPECT_EQ(under(200, 200), nullptr) << "hidden layer";
    screen->setVisible(true);
    screen->setTouchEnabled(false);
    EXPECT_EQ(under(200, 200), nullptr) << "the screen hears no touches";
}

// The back box spans x 150 to 250 and the front one 190 to 290, so 230 lies in both and 160 only
// in the back one.
TEST_F(TapQueryTest, FrontMostNodeWithARoleDecidesInDrawingOrder) {
    Node* back = box(screen, 200, 200, TapRole::Button, 1);
    Node* front = box(screen, 240, 200, TapRole::Button, 2);
    EXPECT_EQ(under(230, 200), front);
    EXPECT_EQ(under(160, 200), back);

    // A child with a negative z lies behind its parent; one with z 0 lies in front.
    Node* behind = box(front, 50, 50, TapRole::Button, -1);
    EXPECT_EQ(under(240, 200), front);
    Node* onTop = box(front, 50, 50, TapRole::Button, 0);
    EXPECT_EQ(under(240, 200), onTop);
    onTop->setVisible(false);
    // The front box starts at x 190, so its child now has its middle at 320 and spans 270 to 370.
    // At 310 only the child is there: a child is found outside its parent's box too.
    behind->setPosition(130, 50);  // sticks out of the parent's right edge
    EXPECT_EQ(under(310, 200), behind);

    // A plain picture over a button does not hide it; a cover does, and only what is behind.
    box(screen, 200, 200, TapRole::None, 5);
    EXPECT_EQ(under(160, 200), back);
    Node* cover = box(screen, 200, 200, TapRole::Cover, 5);
    EXPECT_EQ(under(160, 200), nullptr);
    Node* above = box(screen, 170, 200, TapRole::Button, 6);
    EXPECT_EQ(under(160, 200), above);
    above->setVisible(false);
    cover->setVisible(false);
    EXPECT_EQ(under(160, 200), back);
}

// The panel shrinks around the middle of the screen, x 512, so the button's 812 shows at 512 + 300
// / 2 = 662. Its half width is then 25, and turned by 45 degrees its corner reaches about 35: 34
// hits and 40 misses.
TEST_F(TapQueryTest, PointIsCarriedThroughScaledAndTurnedParents) {
    Layer* panel = Layer::create();  // a popup panel shown at half size
    panel->setScale(0.5f);
    screen->addChild(panel);
    Node* button = box(panel, 812, 384, TapRole::Button);  // 150 x 0 from the centre at half
    button->setRotation(45);
    EXPECT_EQ(under(662, 384), button);
    EXPECT_EQ(under(662 + 34, 384), button) << "within the turned box's corner";
    EXPECT_EQ(under(662 + 40, 384), nullptr);
    EXPECT_EQ(under(512, 384), nullptr);
    // At scale 0 the whole panel falls onto one point and a window point cannot be carried back
    // into it, so even that middle point must find nothing.
    panel->setScale(0);  // closed
    EXPECT_EQ(under(512, 384), nullptr);
    EXPECT_EQ(under(812, 384), nullptr);
}

// The item is given no role here and is found all the same: menu items are buttons from the start.
TEST_F(TapQueryTest, MenuItemsAreButtonsWhileTheyAndTheirMenuAreEnabled) {
    rowsTexture("btn.png", 50, std::vector<Color4B>(50, kRed));
    MenuItemImage* item = MenuItemImage::create("btn.png", "btn.png");
    item->setPosition(100, 100);
    Menu* menu = Menu::create({item});
    menu->setPosition(0, 0);
    screen->addChild(menu);
    EXPECT_EQ(under(100, 100), item);
    item->setEnabled(false);
    EXPECT_EQ(under(100, 100), nullptr) << "disabled item";
    item->setEnabled(true);
    menu->setEnabled(false);
    EXPECT_EQ(under(100, 100), nullptr) << "disabled menu, though the screen hears touches";
    menu->setEnabled(true);
    screen->setTouchEnabled(false);
    EXPECT_EQ(under(100, 100), item) << "menus claim touches on their own";
    item->setTapRole(TapRole::Cover);  // a backdrop that takes the taps that miss a button
    EXPECT_EQ(under(100, 100), nullptr);
}

TEST_F(TapQueryTest, NoButtonDuringATransitionOrWhileTheLoopStands) {
    box(screen, 200, 200, TapRole::Button);
    EXPECT_NE(under(200, 200), nullptr);
    Director::getInstance()->stopAnimation();
    EXPECT_EQ(under(200, 200), nullptr);
    Director::getInstance()->startAnimation();

    Scene* next = Scene::create();
    Layer* nextScreen = Layer::create();
    nextScreen->setTouchEnabled(true);
    next->addChild(nextScreen);
    box(nextScreen, 200, 200, TapRole::Button);
    Director::getInstance()->replaceScene(TransitionFade::create(1.0f, next));
    // Two frames into a fade of one second both scenes have a button at this place, yet neither
    // may answer.
    frames(2);
    EXPECT_EQ(under(200, 200), nullptr);
    seconds(1.2);
    EXPECT_NE(under(200, 200), nullptr) << "the new scene's button";
    // Without a scene to search the answer is null.
    EXPECT_EQ(buttonAt(nullptr, {200, 200}), nullptr);
}
