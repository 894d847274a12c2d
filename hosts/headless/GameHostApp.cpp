// The game as the headless host runs it: the application delegate launched as the first
// renderer start would, native callbacks replayed by name.
#include <memory>

#include "AppDelegate.h"
#include "GoogleAnalytics.h"
#include "HeadlessHost.h"
#include "HostApp.h"
#include "core/GraphicsContext.h"
#include "demoClass.h"
#include "platform/HttpClient.h"

namespace headless {
namespace {

class GameHostApp : public HostApp {
public:
    explicit GameHostApp(const HostOptions& options) : analyticsUrl_(options.analyticsUrl) {}

    void launch() override {
        if (!analyticsUrl_.empty()) GoogleAnalytics::setEndpoint(analyticsUrl_);
        app_ = std::make_unique<AppDelegate>();
        app_->applicationDidFinishLaunching();
    }
    void surfaceRecreated() override { gust::graphicsContextRecreated(); }
    void enterBackground() override { app_->applicationDidEnterBackground(); }
    void enterForeground() override { app_->applicationWillEnterForeground(); }
    bool javaCallback(const std::string& name, const std::string& arg) override {
        return NativeCallbacks::dispatch(name, arg);
    }
    void shutdown() override {
        // Requests still in flight are dropped, not delivered to screens that are gone.
        gust::HttpClient::shared().shutdown();
        app_.reset();
    }

private:
    std::string analyticsUrl_;
    std::unique_ptr<AppDelegate> app_;
};

}  // namespace

std::unique_ptr<HostApp> createHostApp(const HostOptions& options) {
    return std::make_unique<GameHostApp>(options);
}

}  // namespace headless
