#pragma once
// Whether someone manages the window. Full screen on X11 is a request to the window manager;
// with none running the request goes unanswered while SDL already draws at the screen's size
// into a window that kept its own, which crops the picture. The host then covers the screen
// itself.
#include <SDL.h>

namespace desktop {

// False only when the window is on an X server without a window manager (none has announced
// itself on the root window); Wayland compositors and other systems always manage windows.
bool windowIsManaged(SDL_Window* window);

}  // namespace desktop
