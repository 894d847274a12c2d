#pragma once
// SDL's mouse and touch events as pointers of the window.
#include <SDL_events.h>

#include "Letterbox.h"
#include "PointerInput.h"

namespace desktop {

// Hands a mouse or finger event to `input` and returns true; false for any other event. Only
// the left button makes a finger; the mouse events SDL derives from touches are left out, as
// their finger events carry them. Positions become pixels of the frame drawn in `view`; finger
// positions (0..1 of the window) are first made pixels of a window of `windowWidth` x
// `windowHeight`. With `acceptDowns` false no new pointer is taken (the game is in the
// background); moves and ups of held ones still arrive.
bool feedPointerEvent(const SDL_Event& e, PointerInput& input, const Viewport& view,
                      int windowWidth, int windowHeight, bool acceptDowns);

}  // namespace desktop
