// The game as a host runs it: the application delegate launched as the first renderer start
// would, later starts and lifecycle forwarded, native callbacks replayed by name.
#include <memory>

#include "AppDelegate.h"
#include "AppEntry.h"
#include "FallbackFonts.h"
#include "GameGlobals.h"
#include "GoogleAnalytics.h"
#include "HostApp.h"
#include "VexMultiLanguageString.h"
#include "core/Director.h"
#include "demoClass.h"

namespace host {
namespace {

// Stands between a host and the game, turning host calls into calls on the engine-side
// application. launch() and surfaceRecreated() share rendererStart(), so a first start and a later
// one take the same path. The lifecycle calls use the application object directly, so they belong
// between launch() and shutdown().
class GameApp : public HostApp {
public:
    explicit GameApp(const AppSettings& settings) : settings_(settings) {}

    void launch() override {
        // Set before the renderer starts, so that a report sent during launch already goes to the
        // given address.
        if (!settings_.analyticsUrl.empty()) GoogleAnalytics::setEndpoint(settings_.analyticsUrl);
        rendererStart();
    }
    void surfaceRecreated() override { rendererStart(); }
    void enterBackground() override { AppEntry::application()->applicationDidEnterBackground(); }
    void enterForeground() override { AppEntry::application()->applicationWillEnterForeground(); }
    bool javaCallback(const std::string& name, const std::string& arg) override {
        return NativeCallbacks::dispatch(name, arg);
    }
    void shutdown() override { AppEntry::destroyApplication(); }
    std::string languageCode() const override {
        // The id is sanitized before the cast, as a negative one would become a huge index.
        return kLanguageCodes[static_cast<size_t>(sanitizedLanguageID(LanguageID))];
    }
    void languageFilesArrived() override { useBoldFallbackFonts(LanguageID); }

private:
    static void rendererStart() {
        // Read at each start, so a frame resized since the last one is passed on.
        const gust::Size& frame = gust::Director::getInstance()->getFrameSize();
        AppEntry::rendererInit(static_cast<int>(frame.width), static_cast<int>(frame.height));
    }

    AppSettings settings_;
};

}  // namespace

std::unique_ptr<HostApp> createHostApp(const AppSettings& settings) {
    if (settings.demo) return createDemoApp();
    return std::make_unique<GameApp>(settings);
}

}  // namespace host
