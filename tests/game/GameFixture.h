#pragma once
// The one fixture of the game tests: it boots the game headless as a fresh process would, with
// a fresh writable folder, a fixed seed, the generated asset pack and recording backends, and
// lets a test play it.
//
//   class MyTest : public GameFixture {};
//   TEST_F(MyTest, Something) {
//       advance(1.5);                       // game time, at the fixed 1/60 s step
//       tap({512, 384});                    // design points, y up
//       EXPECT_EQ(runningLayerName(), "SplashScreen");
//       EXPECT_EQ(javaCalls("hideMore").size(), 1u);
//   }
//
// SetUp() launches with the default LaunchOptions. A test that needs another device language,
// window, stored settings or analytics endpoint calls relaunch(LaunchOptions().language("fr")):
// that ends the running "process" and starts a new one on the same writable folder (stored settings
// survive, globals do not), which is also how tests play "the next launch".
//
// Everything a test may read: the running layer, the globals (plain, include GameGlobals.h),
// the sound calls, the Java bridge calls, the analytics hits sent, the engine log, the event
// log, stored settings and the files in the writable folder. Pictures: hasAssets() says whether
// the generated pack is there (picture checks skip without it); screenshot() draws the window.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include "AppDelegate.h"
#include "AppEntry.h"
#include "GameGlobals.h"
#include "GoogleAnalytics.h"
#include "Routes.h"
#include "SplashScreen.h"
#include "audio/RecordingAudioBackend.h"
#include "audio/SoundEngine.h"
#include "core/Director.h"
#include "core/Layer.h"
#include "core/TouchDispatcher.h"
#include "core/Transition.h"
#include "engine/EventRecorder.h"
#include "engine/TestDir.h"
#include "platform/Clock.h"
#include "platform/VirtualClock.h"
#include "platform/FileUtils.h"
#include "platform/HostJavaBridge.h"
#include "platform/JavaBridge.h"
#include "platform/HttpClient.h"
#include "platform/Log.h"
#include "platform/MessageBox.h"
#include "platform/Random.h"
#include "platform/WriteQueue.h"
#include "platform/SettingsStore.h"
#include "render/Image.h"
#include "render/TextureCache.h"

class GameFixture : public ::testing::Test {
public:
    struct LaunchOptions {
        std::string deviceLanguage = "en";           // the device's two-letter language code
        int windowWidth = 1024, windowHeight = 768;  // the drawing surface in pixels
        uint32_t seed = 1;
        std::string analyticsEndpoint;  // empty: no hits are sent
        // Runs after the engine is reset and before launching, e.g. to store settings that an
        // older launch left behind.
        std::function<void()> beforeLaunch;
        // Runs before anything of the new process opens the writable folder, e.g. to leave
        // there what a user or an older launch did.
        std::function<void()> beforeOpening;
        // What the splash leads to (until the main menu exists nothing is shown).
        std::function<gust::Scene*()> mainMenu;

        // Chainable: relaunch(LaunchOptions().language("fr").window(1280, 720)).
        LaunchOptions& language(std::string code) {
            deviceLanguage = std::move(code);
            return *this;
        }
        LaunchOptions& window(int w, int h) {
            windowWidth = w;
            windowHeight = h;
            return *this;
        }
        LaunchOptions& withSeed(uint32_t s) {
            seed = s;
            return *this;
        }
        LaunchOptions& analytics(std::string endpoint) {
            analyticsEndpoint = std::move(endpoint);
            return *this;
        }
        LaunchOptions& before(std::function<void()> fn) {
            beforeLaunch = std::move(fn);
            return *this;
        }
        LaunchOptions& folder(std::function<void()> fn) {
            beforeOpening = std::move(fn);
            return *this;
        }
        LaunchOptions& menu(std::function<gust::Scene*()> fn) {
            mainMenu = std::move(fn);
            return *this;
        }
    };

    // What a second finger (id 1) does while the first makes a gesture: it rests on the
    // gesture's target (down, and still in a move), goes down and lifts elsewhere, drags
    // elsewhere, or drags from the gesture's own target.
    enum class SecondFinger { Rests, Lifts, BeginsElsewhere, BeginsOnTarget };
    struct TwoFingerCase {
        const char* name;
        SecondFinger what;
    };
    static constexpr TwoFingerCase kTwoFingerCases[] = {
        {"rests", SecondFinger::Rests},
        {"lifts", SecondFinger::Lifts},
        {"begins_elsewhere", SecondFinger::BeginsElsewhere},
        {"begins_on_the_same_target", SecondFinger::BeginsOnTarget}};

protected:
    static constexpr double kStep = 1.0 / 60;

    void SetUp() override {
        gust::Log::setStderr(false);
        dataDir_ = freshTestDir("game");
        launch(LaunchOptions{});
    }

    void TearDown() override {
        endProcess();
        gust::Log::setStderr(true);
    }

    // --- process ----------------------------------------------------------------------------
    // Ends this "process" and launches a new one on the same writable folder.
    void relaunch(const LaunchOptions& options) {
        endProcess();
        launch(options);
    }
    // Another renderer start in the same process (the graphics context was made again).
    void rendererInitAgain() {
        AppEntry::rendererInit(options_.windowWidth, options_.windowHeight);
    }
    void enterBackground() { AppEntry::application()->applicationDidEnterBackground(); }
    void enterForeground() { AppEntry::application()->applicationWillEnterForeground(); }

    // --- time -------------------------------------------------------------------------------
    // Like the headless host, each frame ends once the files it saved in the background are
    // written and reported, so that a test sees the same every run.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            gust::Director::getInstance()->mainLoop();
            writesLand();
        }
    }
    // The files saved in the background so far are in place and their completions have run
    // (as at the end of a frame).
    static void writesLand() { gust::WriteQueue::shared().finishAll(); }
    // Whole frames of game time (rounded to the nearest frame).
    void advance(double seconds) { frames(static_cast<int>(seconds * 60 + 0.5)); }
    // Steps until `done` holds, at most `maxSeconds` of game time. HTTP answers arrive from
    // another thread in real time: while one is outstanding, the frames stepped waiting for it
    // do not count, so a loaded machine is only slower (the client's own timeout ends the wait;
    // the real-time limit only turns a hang into a failure). True when `done` held.
    bool advanceUntil(const std::function<bool()>& done, double maxSeconds = 5.0) {
        const auto hang = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        int gameFrames = 0;
        while (!done()) {
            const bool waiting = gust::HttpClient::shared().pendingCount() > 0 &&
                                 std::chrono::steady_clock::now() < hang;
            if (!waiting && gameFrames >= static_cast<int>(maxSeconds * 60)) return false;
            frames(1);
            if (waiting)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            else
                ++gameFrames;
        }
        return true;
    }

    // --- input, in design points (y up) ------------------------------------------------------
    void touchDown(gust::Vec2 p, int id = 0) { touch(gust::TouchPhase::Began, p, id); }
    void touchMove(gust::Vec2 p, int id = 0) { touch(gust::TouchPhase::Moved, p, id); }
    void touchUp(gust::Vec2 p, int id = 0) { touch(gust::TouchPhase::Ended, p, id); }
    void touchCancel(gust::Vec2 p, int id = 0) { touch(gust::TouchPhase::Cancelled, p, id); }
    // Down, one frame, up at the same point, one frame.
    void tap(gust::Vec2 p, int id = 0) {
        touchDown(p, id);
        frames(1);
        touchUp(p, id);
        frames(1);
    }
    // Down at `from`, one move a frame along the line, up at `to` after `seconds`.
    void drag(gust::Vec2 from, gust::Vec2 to, double seconds = 0.5, int id = 0) {
        int steps = std::max(1, static_cast<int>(seconds * 60 + 0.5));
        touchDown(from, id);
        for (int i = 1; i <= steps; ++i) {
            frames(1);
            touchMove(gust::Vec2::lerp(from, to, static_cast<float>(i) / steps), id);
        }
        touchUp(to, id);
        frames(1);
    }
    void pressBack() { gust::Director::getInstance()->getTouchDispatcher()->handleBackKey(); }

    // Plays the second finger's part; a resting finger stays down.
    void secondFinger(SecondFinger what, gust::Vec2 elsewhere, gust::Vec2 target) {
        constexpr int kId = 1;
        const bool onTarget = what == SecondFinger::Rests || what == SecondFinger::BeginsOnTarget;
        const gust::Vec2 from = onTarget ? target : elsewhere;
        touchDown(from, kId);
        frames(1);
        touchMove(from, kId);
        frames(1);
        if (what == SecondFinger::Rests) return;
        gust::Vec2 at = from;
        if (what != SecondFinger::Lifts) {
            for (int i = 1; i <= 6; ++i) {
                at = from + gust::Vec2{12.f * i, 6.f * i};
                touchMove(at, kId);
                frames(1);
            }
        }
        touchUp(at, kId);
        frames(1);
    }

    // --- what is on screen -------------------------------------------------------------------
    // The button a pointer at `p` (design points) shows the hand over; null for the arrow.
    static gust::Node* buttonUnder(gust::Vec2 p) {
        gust::Director* d = gust::Director::getInstance();
        return d->buttonUnder(d->convertToUI(p));
    }
    // A point (design points) and the button a pointer there shows the hand over, null for none.
    struct ButtonMark {
        const char* what;
        gust::Vec2 at;
        const gust::Node* button;
    };
    static void expectButtons(const char* when, std::initializer_list<ButtonMark> marks) {
        for (const ButtonMark& m : marks)
            EXPECT_EQ(buttonUnder(m.at), m.button) << when << ": " << m.what;
    }
    // The screen layer of the running scene (of the incoming one during a fade); null if none.
    gust::Layer* runningLayer() const {
        gust::Scene* scene = gust::Director::getInstance()->getRunningScene();
        if (auto* fade = dynamic_cast<gust::TransitionFade*>(scene)) scene = fade->getInScene();
        if (!scene) return nullptr;
        for (gust::Node* child : scene->getChildren())
            if (auto* layer = dynamic_cast<gust::Layer*>(child)) return layer;
        return nullptr;
    }
    template <class T>
    T* runningLayerAs() const {
        return dynamic_cast<T*>(runningLayer());
    }
    std::string runningLayerName() const { return gust::Director::classNameOf(runningLayer()); }
    // A scene around one layer made in place (new T(args...), init, autorelease), for test
    // screens that take constructor arguments.
    template <class T, class... Args>
    static gust::Scene* sceneWithLayer(Args&&... args) {
        auto* scene = gust::Scene::create();
        T* layer = new T(std::forward<Args>(args)...);
        if (layer->init()) {
            layer->autorelease();
            scene->addChild(layer);
        } else {
            delete layer;
        }
        return scene;
    }
    bool inTransition() const { return gust::Director::getInstance()->isInTransition(); }
    // The names of the scenes that started running, in order ("scene" events).
    std::vector<std::string> scenesShown() const {
        std::vector<std::string> names;
        for (const auto& e : events("scene")) names.push_back(e["name"].get<std::string>());
        return names;
    }

    // --- what the game did -------------------------------------------------------------------
    // Events of one kind ("java", "sound", "music", "volume", "setting", "http", "msgbox",
    // "scene", ...) in the order they happened.
    std::vector<gust::Json> events(const std::string& ev) const {
        std::vector<gust::Json> out;
        for (const auto& e : recorder_->events)
            if (e.value("ev", "") == ev) out.push_back(e);
        return out;
    }
    const std::vector<gust::Json>& allEvents() const { return recorder_->events; }
    // Engine log lines containing `part`.
    int logCount(const std::string& part) const {
        int n = 0;
        for (const auto& line : recorder_->lines) n += line.find(part) != std::string::npos;
        return n;
    }
    bool logged(const std::string& part) const { return logCount(part) > 0; }
    const std::vector<std::string>& logLines() const { return recorder_->lines; }
    // Forgets what was recorded so far (events, log lines, sound and bridge calls).
    void clearRecords() {
        recorder_->events.clear();
        recorder_->lines.clear();
        bridge_->clear();
        recordingAudio().clear();
    }

    gust::HostJavaBridge& bridge() const { return *bridge_; }
    // Calls into the Java part to `method` (any class), in order.
    std::vector<gust::HostJavaBridge::Record> javaCalls(const std::string& method) const {
        std::vector<gust::HostJavaBridge::Record> out;
        for (const auto& r : bridge_->calls())
            if (r.call.method == method) out.push_back(r);
        return out;
    }

    gust::RecordingAudioBackend& recordingAudio() const {
        return static_cast<gust::RecordingAudioBackend&>(gust::SoundEngine::shared().backend());
    }
    float musicVolume() const { return gust::SoundEngine::shared().getBackgroundMusicVolume(); }
    float effectsVolume() const { return gust::SoundEngine::shared().getEffectsVolume(); }

    // URLs of the analytics hits handed to the HTTP client, in order.
    std::vector<std::string> analyticsHits() const {
        std::vector<std::string> urls;
        for (const auto& e : events("http")) urls.push_back(e["url"].get<std::string>());
        return urls;
    }

    gust::SettingsStore& settings() const { return gust::SettingsStore::shared(); }
    const std::string& writablePath() const { return dataDir_; }
    // Once the files saved in the background have landed.
    bool fileWritten(const std::string& name) const {
        writesLand();
        return std::filesystem::is_regular_file(dataDir_ + name);
    }

    // --- pictures ----------------------------------------------------------------------------
    static std::string assetDir() { return ASSET_DIR; }
    static bool hasAssets() {
        std::error_code ec;
        return !assetDir().empty() && std::filesystem::is_directory(assetDir(), ec) &&
               !std::filesystem::is_empty(assetDir(), ec);
    }
    // What the window shows now, at the window's size.
    gust::Image screenshot() const {
        gust::Image frame(options_.windowWidth, options_.windowHeight);
        gust::Director::getInstance()->render(frame);
        return frame;
    }

    const LaunchOptions& launchOptions() const { return options_; }

private:
    void touch(gust::TouchPhase phase, gust::Vec2 p, int id) {
        gust::Vec2 pixel = gust::Director::getInstance()->convertToUI(p);
        gust::Director::getInstance()->getTouchDispatcher()->handleTouches(
            phase, {{id, pixel.x, pixel.y}});
    }

    // A process starts: every engine service fresh, the globals at their initial values, then
    // the first renderer start.
    void launch(const LaunchOptions& options) {
        options_ = options;
        recorder_ = std::make_unique<EventRecorder>();
        auto* director = gust::Director::getInstance();
        director->reset();
        gust::FileUtils::shared().setSearchPaths(hasAssets() ? std::vector<std::string>{assetDir()}
                                                             : std::vector<std::string>{});
        gust::FileUtils::shared().setWritablePath(dataDir_);
        if (options.beforeOpening) options.beforeOpening();
        gust::SettingsStore::shared().reset();
        gust::SettingsStore::shared().open(dataDir_);
        gust::SoundEngine::shared().reset();
        auto bridge = std::make_unique<gust::HostJavaBridge>();
        bridge_ = bridge.get();
        gust::JavaBridge::shared().setBackend(std::move(bridge));
        gust::MessageBox::shared().setBackend(nullptr);
        gust::TextureCache::shared().removeAllTextures();
        gust::HttpClient::shared().setTimeout(std::chrono::seconds(2));
        gust::Random::shared().seed(options.seed);
        gust::Clock::shared().setBackend(std::make_unique<gust::VirtualClock>());
        gust::Application::setDeviceLanguageCode(options.deviceLanguage);
        resetGameGlobals();
        GoogleAnalytics::setEndpoint(options.analyticsEndpoint);
        Routes::standIn(Route::MainMenu) = options.mainMenu;
        if (options.beforeLaunch) options.beforeLaunch();
        AppEntry::rendererInit(options.windowWidth, options.windowHeight);
    }

    // Lets answers still in flight arrive (they hold their screens), then ends everything.
    void endProcess() {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (gust::HttpClient::shared().pendingCount() > 0 &&
               std::chrono::steady_clock::now() < deadline) {
            gust::HttpClient::shared().dispatchCompletions();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        gust::HttpClient::shared().dispatchCompletions();
        gust::Director::getInstance()->reset();
        AppEntry::destroyApplication();
        Routes::standIn(Route::MainMenu) = nullptr;
        GoogleAnalytics::setEndpoint("");
        gust::SettingsStore::shared().reset();
        gust::JavaBridge::shared().setBackend(nullptr);
        bridge_ = nullptr;
        recorder_.reset();
    }

    std::string dataDir_;
    LaunchOptions options_;
    std::unique_ptr<EventRecorder> recorder_;
    gust::HostJavaBridge* bridge_ = nullptr;
};
