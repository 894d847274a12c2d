#include "WindowManager.h"

#include <SDL_syswm.h>

#ifdef BREEZLE_HAVE_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace desktop {

#ifdef BREEZLE_HAVE_X11
namespace {

// The window a window manager names in _NET_SUPPORTING_WM_CHECK on the root window (the
// freedesktop way for it to announce itself); 0 for none.
Window supportingWindow(Display* display, Window on, Atom check) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window found = 0;
    if (XGetWindowProperty(display, on, check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                           &after, &data) == Success &&
        type == XA_WINDOW && format == 32 && count == 1 && data)
        found = *reinterpret_cast<Window*>(data);
    if (data) XFree(data);
    return found;
}

}  // namespace
#endif

bool windowIsManaged(SDL_Window* window) {
#ifdef BREEZLE_HAVE_X11
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    Display* display = info.info.x11.display;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    // A stale announcement of a manager that has gone names a window that no longer says so.
    const Window wm = supportingWindow(display, DefaultRootWindow(display), check);
    return wm != 0 && supportingWindow(display, wm, check) == wm;
#else
    (void)window;
    return true;
#endif
}

}  // namespace desktop
