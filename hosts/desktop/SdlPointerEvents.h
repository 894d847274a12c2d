#pragma once
// SDL's mouse and touch events as pointers of the window.
#include <SDL_events.h>

#include "PointerInput.h"

namespace desktop {

// Hands a mouse or finger event to `input` and returns true; false for any other event. Only
// the left button makes a finger; the mouse events SDL derives from touches are left out, as
// their finger events carry them. Finger positions (0..1 of the window) become pixels of a
// frame of `width` x `height`. With `acceptDowns` false no new pointer is taken (the game is
// in the background); moves and ups of held ones still arrive.
bool feedPointerEvent(const SDL_Event& e, PointerInput& input, int width, int height,
                      bool acceptDowns);

}  // namespace desktop
