/*
 * Checks how SDL mouse and touch events are turned into pointer input. The small builders make
 * events with just the fields that matter, feedPointerEvent sorts and maps them, and the flushed
 * text shows what reached the game. Its last argument tells whether new presses may be taken.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "FlushedTouches.h"
#include "SdlPointerEvents.h"

using desktop::feedPointerEvent;
using desktop::PointerInput;

namespace {

// The event starts zeroed, and the defaults describe a left press of an ordinary mouse. Passing
// SDL_TOUCH_MOUSEID marks a mouse event that SDL made up from a touch.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event mouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// Positions are shares of the window from 0 to 1, as SDL reports fingers, and not pixels.
SDL_Event finger(Uint32 type, SDL_TouchID device, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

}  // namespace

TEST(SdlPointerEvents, LeftButtonIsAFingerOtherButtonsAndTouchMadeMiceAreNot) {
    PointerInput in;
    // The result says that the event was a pointer event, not that it had an effect, so ignored
    // ones also return true. Taking the mouse events made from touches would count one finger
    // twice.
    for (const SDL_Event& e :
         {mouseButton(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_RIGHT),
          mouseButton(SDL_MOUSEBUTTONDOWN, 6, 6, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
          mouseButton(SDL_MOUSEBUTTONDOWN, 10, 20), mouseMotion(30, 40),
          mouseMotion(99, 99, SDL_TOUCH_MOUSEID), mouseButton(SDL_MOUSEBUTTONUP, 50, 60)})
        EXPECT_TRUE(feedPointerEvent(e, in, desktop::Viewport{0, 0, 800, 600}, 800, 600, true));
    EXPECT_EQ(flushed(in), "down 0@10,20 | move 0@30,40 | up 0@50,60");

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    // A key press is not handled here, and false leaves it to the caller.
    EXPECT_FALSE(feedPointerEvent(key, in, desktop::Viewport{0, 0, 800, 600}, 800, 600, true));
}

TEST(SdlPointerEvents, FingersOfTouchScreensLandInWindowPixels) {
    PointerInput in;
    // The viewport fills the window, so no bar is subtracted: 0.5 * 800 = 400 and 0.25 * 600 =
    // 150.
    feedPointerEvent(finger(SDL_FINGERDOWN, 3, 11, 0.5f, 0.25f), in,
                     desktop::Viewport{0, 0, 800, 600}, 800, 600, true);
    // A finger at 1.0 lands on 800,600, just past the last pixel, and is passed on without
    // clamping.
    feedPointerEvent(finger(SDL_FINGERDOWN, 3, 12, 1.f, 1.f), in, desktop::Viewport{0, 0, 800, 600},
                     800, 600, true);
    feedPointerEvent(finger(SDL_FINGERMOTION, 3, 11, 0.f, 0.f), in,
                     desktop::Viewport{0, 0, 800, 600}, 800, 600, true);
    feedPointerEvent(finger(SDL_FINGERUP, 3, 12, 1.f, 1.f), in, desktop::Viewport{0, 0, 800, 600},
                     800, 600, true);
    EXPECT_EQ(flushed(in), "down 0@400,150 1@800,600 | move 0@0,0 | up 1@800,600");
}

TEST(SdlPointerEvents, InTheBackgroundNoNewPointerIsTaken) {
    PointerInput in;
    feedPointerEvent(finger(SDL_FINGERDOWN, 3, 11, 0.5f, 0.5f), in,
                     desktop::Viewport{0, 0, 100, 100}, 100, 100, true);
    feedPointerEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 1, 1), in, desktop::Viewport{0, 0, 100, 100},
                     100, 100, false);
    feedPointerEvent(finger(SDL_FINGERDOWN, 3, 12, 0.1f, 0.1f), in,
                     desktop::Viewport{0, 0, 100, 100}, 100, 100, false);
    // The release of a finger held since before must still get through, or the game would think it
    // is down for good. The two presses made in the background leave nothing in the queue.
    feedPointerEvent(finger(SDL_FINGERUP, 3, 11, 0.6f, 0.6f), in, desktop::Viewport{0, 0, 100, 100},
                     100, 100, false);
    EXPECT_EQ(flushed(in), "down 0@50,50 | up 0@60,60");
}
