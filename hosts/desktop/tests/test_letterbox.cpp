/*
 * Checks that the game's 4:3 picture is centred in windows of other shapes and that clicks and
 * fingers are mapped back through the same box. A simulated SDL event goes through
 * feedPointerEvent into a PointerInput, and the flushed point is then converted by the engine's
 * Director to design coordinates. The Director is a shared singleton, so the first test resets it
 * when done.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "FlushedTouches.h"
#include "Letterbox.h"
#include "SdlPointerEvents.h"
#include "core/Director.h"

using desktop::fitViewport;
using desktop::Viewport;

namespace {

struct WindowCase {
    const char* what;
    int width, height;
    Viewport letterboxed;
};

// A click at a window pixel, through the viewport and the engine's exact-fit conversion, as a
// design point.
gust::Vec2 designPointOfClick(const Viewport& view, int windowW, int windowH, int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    desktop::PointerInput in;
    desktop::feedPointerEvent(e, in, view, windowW, windowH, true);
    gust::Vec2 frame;
    // A single press was fed in, so the flush delivers one batch with one point, already relative
    // to the viewport's corner.
    in.flush([&](gust::TouchPhase, const std::vector<gust::TouchPoint>& points) {
        frame = {points.front().x, points.front().y};
    });
    auto* director = gust::Director::getInstance();
    // The frame is the viewport and not the window, because the bars were already taken off by the
    // event mapping. The conversion also flips y, so the frame's top left becomes (0, 768).
    director->setFrameSize(float(view.width), float(view.height));
    director->setDesignResolutionSize(1024, 768, gust::ResolutionPolicy::ExactFit);
    return director->convertToGL(frame);
}

}  // namespace

TEST(Letterbox, KeepsFourThreeCentredAndMapsClicksThroughIt) {
    const WindowCase cases[] = {
        {"4:3", 1024, 768, {0, 0, 1024, 768}},       {"4:3 small", 800, 600, {0, 0, 800, 600}},
        {"16:9", 1280, 720, {160, 0, 960, 720}},     {"21:9", 2560, 1080, {560, 0, 1440, 1080}},
        {"portrait", 768, 1024, {0, 224, 768, 576}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // For 1280x720 the full height allows a width of 720 * 4 / 3 = 960, and the remaining 320
        // pixels split into two bars of 160. The portrait window is limited by its width instead
        // and gets bars above and below.
        const Viewport v = fitViewport(c.width, c.height, false);
        EXPECT_EQ(v, c.letterboxed);
        EXPECT_EQ(fitViewport(c.width, c.height, true), (Viewport{0, 0, c.width, c.height}));
        // The picture's corners and centre land on the design grid's corners and centre.
        struct Spot {
            int x, y;
            gust::Vec2 design;
        };
        const Spot spots[] = {{v.x, v.y, {0, 768}},
                              {v.x + v.width, v.y, {1024, 768}},
                              {v.x, v.y + v.height, {0, 0}},
                              {v.x + v.width, v.y + v.height, {1024, 0}},
                              {v.x + v.width / 2, v.y + v.height / 2, {512, 384}}};
        for (const Spot& s : spots) {
            const gust::Vec2 p = designPointOfClick(v, c.width, c.height, s.x, s.y);
            EXPECT_NEAR(p.x, s.design.x, 1e-3) << s.x << "," << s.y;
            EXPECT_NEAR(p.y, s.design.y, 1e-3) << s.x << "," << s.y;
        }
        // A click in a bar lands outside the grid, where nothing can be hit.
        if (v.x > 0) {
            // In the 16:9 window the click at x = 80 is 80 pixels left of the picture, which
            // scales to about -85 design points.
            EXPECT_LT(designPointOfClick(v, c.width, c.height, v.x / 2, 10).x, 0);
        }
    }
    gust::Director::getInstance()->reset();
}

TEST(Letterbox, FingersAreMappedThroughTheSameBox) {
    const Viewport v = fitViewport(1280, 720, false);
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = 2;
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.5f;
    desktop::PointerInput in;
    desktop::feedPointerEvent(e, in, v, 1280, 720, true);
    // The finger's 0.5 is a share of the whole window: 640 pixels less the 160 of the bar gives
    // 480.
    EXPECT_EQ(flushed(in), "down 0@480,360");
}
