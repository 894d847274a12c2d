/*
 * Keeps the process's single application object in theApp; a null theApp is what tells the first
 * renderer start from a later one.
 */
#include "AppEntry.h"

#include "AppDelegate.h"
#include "core/Director.h"
#include "core/GraphicsContext.h"

namespace AppEntry {
namespace {
AppDelegate* theApp = nullptr;
}

bool rendererInit(int width, int height) {
    if (theApp) {
        gust::graphicsContextRecreated();
        return false;
    }
    gust::Director::getInstance()->setFrameSize(static_cast<float>(width),
                                                static_cast<float>(height));
    // Stored before launching, so application() already answers while the launch runs.
    theApp = new AppDelegate();
    theApp->applicationDidFinishLaunching();
    return true;
}

AppDelegate* application() {
    return theApp;
}

// With theApp null again, the next rendererInit() launches afresh.
void destroyApplication() {
    delete theApp;
    theApp = nullptr;
}

}  // namespace AppEntry
