#include <gtest/gtest.h>

#include <functional>

#include "PointerCursor.h"
#include "core/Director.h"
#include "core/Layer.h"

using desktop::cursorFor;
using desktop::CursorShape;

// A 16:9 window with the game letterboxed in it, and one button at the centre of the design
// grid: the mouse shows the hand only over the button, asked of the engine through the frame.
TEST(PointerCursor, HandOverTheEnginesButtonArrowElsewhere) {
    const desktop::Viewport view = desktop::fitViewport(1280, 720, false);  // 160 px bars
    auto* director = gust::Director::getInstance();
    director->reset();
    director->setFrameSize(float(view.width), float(view.height));
    director->setDesignResolutionSize(1024, 768, gust::ResolutionPolicy::ExactFit);
    gust::Scene* scene = gust::Scene::create();
    gust::Layer* screen = gust::Layer::create();
    screen->setTouchEnabled(true);
    scene->addChild(screen);
    gust::Node* button = gust::Node::create();
    button->setContentSize({100, 100});
    // With the anchor in the middle, the button covers 462 to 562 across the design grid.
    button->setAnchorPoint({0.5f, 0.5f});
    button->setPosition(512, 384);
    button->setTapRole(gust::TapRole::Button);
    screen->addChild(button);
    director->runWithScene(scene);

    using Ask = std::function<bool(float, float)>;
    // Takes frame coordinates, with the bar already removed. Window x 686.875 is 526.875 in the
    // frame, and times 1024 / 960 that is 562, the button's right edge, which still counts as a
    // hit.
    const Ask engine = [&](float x, float y) { return director->buttonUnder({x, y}) != nullptr; };
    // Says yes everywhere, so an arrow in those cases can come only from the window and viewport
    // checks. The picture ends at 160 + 960 = 1120, and that pixel is already outside.
    const Ask always = [](float, float) { return true; };
    struct Case {
        const char* what;
        bool inWindow;
        float x, y;
        bool everythingIsAButton;
        CursorShape shape;
    } cases[] = {
        {"over the button", true, 640, 360, false, CursorShape::Hand},
        {"its edge, 50 design points right", true, 640 + 50 * 0.9375f, 360, false,
         CursorShape::Hand},
        {"beside it", true, 640 + 60, 360, false, CursorShape::Arrow},
        {"in a bar", true, 100, 360, true, CursorShape::Arrow},
        {"just past the frame", true, 1120, 360, true, CursorShape::Arrow},
        {"outside the window", false, 640, 360, true, CursorShape::Arrow},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cursorFor(c.inWindow, c.x, c.y, view, c.everythingIsAButton ? always : engine),
                  c.shape)
            << c.what;
    // The Director is shared, so the scene must not stay behind for later tests.
    director->reset();
}
