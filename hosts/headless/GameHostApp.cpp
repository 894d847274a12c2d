// The game as the headless host runs it: the application delegate launched as the first
// renderer start would, native callbacks replayed by name.
#include <memory>

#include "AppDelegate.h"
#include "AppEntry.h"
#include "GoogleAnalytics.h"
#include "HeadlessHost.h"
#include "HostApp.h"
#include "core/Director.h"
#include "demoClass.h"
#include "platform/HttpClient.h"

namespace headless {
namespace {

class GameHostApp : public HostApp {
public:
    explicit GameHostApp(const HostOptions& options) : analyticsUrl_(options.analyticsUrl) {}

    void launch() override {
        if (!analyticsUrl_.empty()) GoogleAnalytics::setEndpoint(analyticsUrl_);
        const gust::Size& frame = gust::Director::getInstance()->getFrameSize();
        AppEntry::rendererInit(static_cast<int>(frame.width), static_cast<int>(frame.height));
    }
    void surfaceRecreated() override {
        const gust::Size& frame = gust::Director::getInstance()->getFrameSize();
        AppEntry::rendererInit(static_cast<int>(frame.width), static_cast<int>(frame.height));
    }
    void enterBackground() override { AppEntry::application()->applicationDidEnterBackground(); }
    void enterForeground() override { AppEntry::application()->applicationWillEnterForeground(); }
    bool javaCallback(const std::string& name, const std::string& arg) override {
        return NativeCallbacks::dispatch(name, arg);
    }
    void shutdown() override {
        // Requests still in flight are dropped, not delivered to screens that are gone.
        gust::HttpClient::shared().shutdown();
        AppEntry::destroyApplication();
    }

private:
    std::string analyticsUrl_;
};

}  // namespace

std::unique_ptr<HostApp> createHostApp(const HostOptions& options) {
    return std::make_unique<GameHostApp>(options);
}

}  // namespace headless
