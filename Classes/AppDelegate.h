#pragma once
// The one application object of the process: launching, going to the background and coming
// back. Created once, by the first renderer initialisation, and kept until the process ends.
#include "core/Application.h"

class AppDelegate : public gust::Application {
public:
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // Asks the engine's activity for a full-screen advertisement.
    static void ShowFullScreenAd();
};
