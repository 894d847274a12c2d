#pragma once
// The game's application object. A host creates exactly one, calls
// applicationDidFinishLaunching() once, then drives the director frame by frame and forwards
// the lifecycle.
#include <string>

namespace gust {

class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application* getInstance();

    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    // The device language as a two-letter code ("en", "fr", ...), set by the host.
    static void setDeviceLanguageCode(const std::string& code);
    static const std::string& getDeviceLanguageCode();
};

}  // namespace gust
