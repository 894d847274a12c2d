#pragma once
// Which cursor the mouse shows: the hand a child expects over a button of the game, the arrow
// everywhere else (the letterbox bars, outside the window, while the game is away).
#include <functional>

#include "Letterbox.h"

namespace desktop {

enum class CursorShape { Arrow, Hand };

// `mouseX`, `mouseY` are window pixels; `buttonAt` answers for a pixel of the frame drawn in
// `view` (y down), and is asked only for pixels inside it.
CursorShape cursorFor(bool mouseInWindow, float mouseX, float mouseY, const Viewport& view,
                      const std::function<bool(float frameX, float frameY)>& buttonAt);

inline const char* cursorName(CursorShape s) {
    return s == CursorShape::Hand ? "hand" : "arrow";
}

}  // namespace desktop
