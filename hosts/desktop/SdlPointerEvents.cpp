/*
 * Translates one SDL event at a time into a down, move or up call on PointerInput and keeps no
 * state of its own. Mouse and finger positions both go through the view's frameX and frameY, so
 * PointerInput receives frame pixels from either source.
 */
#include "SdlPointerEvents.h"

#include <SDL_touch.h>

namespace desktop {

bool feedPointerEvent(const SDL_Event& e, PointerInput& input, const Viewport& view,
                      int windowWidth, int windowHeight, bool acceptDowns) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // The event still counts as handled, and ups are filtered as well, so releasing the
            // right button does not end a drag of the left one.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                return true;
            float x = view.frameX(static_cast<float>(e.button.x));
            float y = view.frameY(static_cast<float>(e.button.y));
            // Ups ignore acceptDowns: a pointer pressed earlier would otherwise stay held and keep
            // its finger id.
            if (e.type == SDL_MOUSEBUTTONUP)
                input.up(kMousePointer, x, y);
            else if (acceptDowns)
                input.down(kMousePointer, x, y);
            return true;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                input.move(kMousePointer, view.frameX(static_cast<float>(e.motion.x)),
                           view.frameY(static_cast<float>(e.motion.y)));
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const SDL_TouchFingerEvent& f = e.tfinger;
            // Both ids form the key, so equal finger ids on two touch devices remain two pointers.
            PointerKey key{static_cast<int64_t>(f.touchId), static_cast<int64_t>(f.fingerId)};
            // For example, f.x = 0.5 in a window 1024 wide is pixel 512 before frameX maps it.
            float x = view.frameX(f.x * static_cast<float>(windowWidth));
            float y = view.frameY(f.y * static_cast<float>(windowHeight));
            if (e.type == SDL_FINGERUP)
                input.up(key, x, y);
            else if (e.type == SDL_FINGERMOTION)
                input.move(key, x, y);
            else if (acceptDowns)
                input.down(key, x, y);
            return true;
        }
        default:
            return false;
    }
}

}  // namespace desktop
