#pragma once
// What a host (headless, desktop) needs from the application it runs: the game, or the
// engine's own demonstration when the game is not linked in.
#include <memory>
#include <string>

#include "core/Application.h"

namespace host {

class HostApp {
public:
    virtual ~HostApp() = default;
    // Creates the application object and launches it (the first renderer initialisation).
    virtual void launch() = 0;
    // The graphics context was created again (a later renderer initialisation).
    virtual void surfaceRecreated() = 0;
    virtual void enterBackground() = 0;
    virtual void enterForeground() = 0;
    // A native callback from the Java part; false when the name is unknown.
    virtual bool javaCallback(const std::string& name, const std::string& arg) = 0;
    virtual void shutdown() = 0;

    // The two-letter code of the language in use ("fr"). A host that fetches a language's
    // voices and fonts only once it is wanted (the web page) asks after each language report.
    virtual std::string languageCode() const { return "en"; }
    // That language's files have arrived: what the application looked up before they came is
    // looked up again (the fonts labels fall back to).
    virtual void languageFilesArrived() {}
};

// What the hosts hand to the application at start.
struct AppSettings {
    std::string analyticsUrl;  // empty: the build's default
    bool demo = false;         // the engine's demonstration instead of the game
};

std::unique_ptr<HostApp> createHostApp(const AppSettings& settings);
// The engine's own demonstration scene (sprites, labels, drawing, a render target, particles
// and a skeleton), available in every build.
std::unique_ptr<HostApp> createDemoApp();

}  // namespace host
