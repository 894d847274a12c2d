/*
 * Picks the hand only when the mouse, mapped into the viewport, is over a button.
 */
#include "PointerCursor.h"

namespace desktop {

CursorShape cursorFor(bool mouseInWindow, float mouseX, float mouseY, const Viewport& view,
                      const std::function<bool(float frameX, float frameY)>& buttonAt) {
    if (!mouseInWindow) return CursorShape::Arrow;
    const float x = view.frameX(mouseX), y = view.frameY(mouseY);
    // The far edges are excluded: with a width of 800, x = 800 is already outside.
    const bool inFrame = x >= 0 && y >= 0 && x < static_cast<float>(view.width) &&
                         y < static_cast<float>(view.height);
    return inFrame && buttonAt(x, y) ? CursorShape::Hand : CursorShape::Arrow;
}

}  // namespace desktop
