// The game in a browser page. The page (shell.html, breezle-page.js) owns the canvas, the
// pointers, the keys, the sound and the storage; this side runs the engine and the game at a
// fixed step and hands over each drawn frame. Everything happens on the page's one thread: the
// page calls the web_* functions below between frames, and input waits for the next step.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "FramePacer.h"
#include "HostApp.h"
#include "HostOptions.h"
#include "Letterbox.h"
#include "PointerInput.h"
#include "WebAudioBackend.h"
#include "WebJavaBridge.h"
#include "WebPage.h"
#include "audio/SoundEngine.h"
#include "core/Application.h"
#include "core/Director.h"
#include "core/TouchDispatcher.h"
#include "platform/Clock.h"
#include "platform/FileUtils.h"
#include "platform/JavaBridge.h"
#include "platform/Log.h"
#include "platform/MessageBox.h"
#include "platform/Random.h"
#include "platform/SettingsStore.h"
#include "platform/VirtualClock.h"
#include "render/GlRenderBackend.h"
#include "render/Image.h"
#include "render/Renderer.h"

namespace web {
namespace {

constexpr const char* kAssets = "/assets";
constexpr const char* kData = "/data/";
// Software drawing costs with every pixel: a large screen gets a frame of at most this width,
// scaled up by the browser.
constexpr int kMaxFrameWidth = 1600;

// The frame's alpha says nothing about the screen (a window shows it opaque, screenshots drop
// it); the canvas would blend by it.
void makeOpaque(gust::Image& frame) {
    const int w = frame.width(), h = frame.height();
    for (int y = 0; y < h; ++y) {
        uint32_t* row = frame.row(y);
        for (int x = 0; x < w; ++x) row[x] |= 0xff000000u;
    }
}

void* loadWebGl(const char* name) {
    return emscripten_webgl_get_proc_address(name);
}

// Which renderer draws, for the page and its tests: "webgl2" or "software".
void reportRenderer(const char* name) {
    EM_ASM({ window.breezleRenderer = UTF8ToString($0); }, name);
}

class Session {
public:
    bool configure(int argc, char** argv) {
        host::CommonOptions common;
        common.lang = browserLanguage();
        bool seedGiven = false;
        for (int i = 1; i + 1 < argc; i += 2) {
            std::string name = argv[i], value = argv[i + 1];
            if (name == "--manual") {
                manual_ = value != "0";
                continue;
            }
            if (name == "--seed") seedGiven = true;
            if (host::parseCommonOption("breezle", name, value, common) !=
                host::OptionResult::Taken)
                gust::log("breezle: page option %s ignored", name.c_str());
        }
        seed_ = seedGiven ? common.seed : static_cast<unsigned>(emscripten_random() * 4294967295.0);
        lang_ = common.lang;
        analyticsUrl_ = common.analyticsUrl;
        return true;
    }

    void setUpEngine() {
        using namespace gust;
        FileUtils::shared().setSearchPaths({kAssets});
        FileUtils::shared().setWritablePath(kData);
        FileUtils::createDirectories(kData);
        restoreSettings(kData);
        SettingsStore::shared().setFileSystemCalls(settingsCalls());
        SettingsStore::shared().setFlushOnWrite(true);
        Random::shared().seed(seed_);
        // A test page steps by hand and then repeats a headless run exactly.
        Clock::shared().setBackend(manual_ ? std::make_unique<VirtualClock>() : nullptr);
        Application::setDeviceLanguageCode(lang_);
        log("breezle: web page, language %s, seed %u%s", lang_.c_str(), seed_,
            manual_ ? ", stepped by hand" : "");
        auto bridge = std::make_unique<WebJavaBridge>(
            [this](const std::string& name) { pendingCallbacks_.push_back(name); },
            [this] { languageReported_ = true; });
        bridge->setLanguageCode(lang_);
        JavaBridge::shared().setBackend(std::move(bridge));
        SoundEngine::shared().setBackend(std::make_unique<WebAudioBackend>());
        MessageBox::shared().setBackend(std::make_unique<WebMessageBox>());
    }

    // WebGL 2 on the page's canvas where the browser has it; else the software renderer's
    // frames go to the canvas as pictures. Called before anything is drawn: a canvas takes
    // only one kind of context.
    void openGpu() {
        EmscriptenWebGLContextAttributes attributes;
        emscripten_webgl_init_context_attributes(&attributes);
        attributes.majorVersion = 2;
        attributes.minorVersion = 0;
        attributes.alpha = false;
        attributes.depth = false;
        attributes.stencil = false;
        attributes.antialias = false;
        attributes.preserveDrawingBuffer = true;  // a frame drawn by hand stays for screenshots
        context_ = emscripten_webgl_create_context("#canvas", &attributes);
        std::string why = "the browser has no WebGL 2";
        if (context_ > 0 &&
            emscripten_webgl_make_context_current(context_) == EMSCRIPTEN_RESULT_SUCCESS)
            gpu_ = gust::GlRenderBackend::create(loadWebGl, &why);
        if (!gpu_) {
            if (context_ > 0) emscripten_webgl_destroy_context(context_);
            context_ = 0;
            gust::log("breezle: drawing with the software renderer: %s", why.c_str());
            reportRenderer("software");
            return;
        }
        gpuRenderer_ = std::make_unique<gust::Renderer>(*gpu_);
        emscripten_set_webglcontextlost_callback("#canvas", this, true, &Session::contextLost);
        emscripten_set_webglcontextrestored_callback("#canvas", this, true,
                                                     &Session::contextRestored);
        gust::log("breezle: drawing with WebGL 2, %s", gpu_->versionName().c_str());
        reportRenderer("webgl2");
    }

    void start() {
        if (app_) return;
        app_ = host::createHostApp({analyticsUrl_});
        app_->launch();
        followLanguage();
        frameDirty_ = true;
        pacer_.reset(emscripten_get_now() / 1000);
        if (!manual_) present();
        if (!manual_) emscripten_set_main_loop_arg(&Session::tick, this, 0, false);
    }

    bool started() const { return app_ != nullptr; }

    // Window size in CSS pixels and the device's pixel ratio; the frame is the letterboxed
    // part at device pixels (capped), drawn by the page over that part.
    void resize(int cssW, int cssH, double pixelRatio) {
        if (cssW < 1 || cssH < 1) return;
        view_ = desktop::fitViewport(cssW, cssH, false);
        double ratio = std::clamp(pixelRatio, 0.5, 4.0);
        int w = std::max(1, int(std::lround(view_.width * ratio)));
        int h = std::max(1, int(std::lround(view_.height * ratio)));
        if (w > kMaxFrameWidth) {
            h = std::max(1, int(std::lround(double(h) * kMaxFrameWidth / w)));
            w = kMaxFrameWidth;
        }
        frameDirty_ = true;
        if (w == frameW_ && h == frameH_) return;
        pointers_.cancelAll();  // held fingers would jump to other design points
        deliverTouches();
        gust::Director::getInstance()->setFrameSize(float(w), float(h));
        if (gpu_)
            emscripten_set_canvas_element_size("#canvas", w, h);
        else
            frame_ = gust::Image(w, h);
        frameW_ = w;
        frameH_ = h;
        if (started() && !manual_) present();
    }
    const desktop::Viewport& viewport() const { return view_; }

    void pointer(int phase, int id, float x, float y) {
        if (!started() || background_) return;
        desktop::PointerKey key{0, id};
        switch (phase) {
            case 0:
                pointers_.down(key, x, y);
                break;
            case 1:
                pointers_.move(key, x, y);
                break;
            case 2:
                pointers_.up(key, x, y);
                break;
            default:
                if (pointers_.isHeld(key)) {
                    // A pointer the browser took away (a scroll, a gesture) ends where it was.
                    pointers_.cancelAll();
                }
                break;
        }
    }

    void back() {
        if (!started() || background_) return;
        ++pendingBacks_;
    }

    void visibility(bool hidden) {
        if (!started() || hidden == background_) return;
        background_ = hidden;
        if (hidden) {
            pointers_.cancelAll();
            deliverTouches();
            pendingBacks_ = 0;
            app_->enterBackground();
        } else {
            app_->enterForeground();
            pacer_.reset(emscripten_get_now() / 1000);  // the time away is not caught up
            frameDirty_ = true;
        }
    }

    // The page's hand-stepped clock: `frames` steps, then the frame drawn when asked (a
    // headless run draws only for its shots).
    void advance(int frames, bool draw) {
        if (!started()) return;
        for (int i = 0; i < frames; ++i) step();
        if (!draw) return;
        frameDirty_ = true;
        present();
    }

    // The page has put the files of the language asked for into the asset folder: the game
    // takes them from the next step on.
    void languageFilesArrived() { languageFilesArrived_ = true; }

    double drawMs() const { return stats_.drawn ? stats_.drawSeconds * 1000 / stats_.drawn : 0; }
    double stepMs() const { return stats_.steps ? stats_.stepSeconds * 1000 / stats_.steps : 0; }

private:
    static void tick(void* self) { static_cast<Session*>(self)->frame(); }

    void frame() {
        if (background_) return;
        int steps = pacer_.advance(emscripten_get_now() / 1000);
        for (int i = 0; i < steps; ++i) step();
        if (steps > 0 && gust::Director::getInstance()->isAnimating()) frameDirty_ = true;
        present();
    }

    void step() {
        double t0 = emscripten_get_now();
        deliverTouches();
        auto* touches = gust::Director::getInstance()->getTouchDispatcher();
        for (; pendingBacks_ > 0; --pendingBacks_) touches->handleBackKey();
        auto callbacks = std::move(pendingCallbacks_);
        pendingCallbacks_.clear();
        for (const auto& name : callbacks) app_->javaCallback(name, "");
        if (languageFilesArrived_) {
            languageFilesArrived_ = false;
            app_->languageFilesArrived();
        }
        gust::Director::getInstance()->mainLoop();
        followLanguage();
        stats_.steps++;
        stats_.stepSeconds += (emscripten_get_now() - t0) / 1000;
    }

    // A language reported to the Java part (at launch, and at every choice) is fetched by the
    // page when the site keeps it in a pack of its own; English plays until it arrives.
    void followLanguage() {
        if (!languageReported_) return;
        languageReported_ = false;
        wantLanguage(app_->languageCode());
    }

    void present() {
        if (!frameDirty_ || frameW_ < 1 || frameH_ < 1 || gpuLost_) return;
        double t0 = emscripten_get_now();
        if (gpu_) {
            gpu_->setFrame(0, 0, frameW_, frameH_, frameH_);
            gust::Director::getInstance()->render(*gpuRenderer_);
        } else {
            gust::Director::getInstance()->render(frame_);
            makeOpaque(frame_);
            showFrame(frame_.data(), frame_.width(), frame_.height());
        }
        stats_.drawn++;
        stats_.drawSeconds += (emscripten_get_now() - t0) / 1000;
        frameDirty_ = false;
    }

    // The browser took the context away (a driver reset, too many pages): nothing is drawn
    // until it gives it back; every picture lives in memory and is uploaded again then.
    static EM_BOOL contextLost(int, const void*, void* self) {
        auto* session = static_cast<Session*>(self);
        session->gpu_->contextLost();
        session->gpuLost_ = true;
        gust::log("breezle: the WebGL context was lost");
        return EM_TRUE;
    }
    static EM_BOOL contextRestored(int, const void*, void* self) {
        auto* session = static_cast<Session*>(self);
        std::string why;
        emscripten_webgl_make_context_current(session->context_);
        if (!session->gpu_->restore(loadWebGl, &why)) {
            gust::log("breezle: the WebGL context cannot be used again: %s", why.c_str());
            return EM_TRUE;
        }
        session->gpuLost_ = false;
        session->frameDirty_ = true;
        gust::log("breezle: the WebGL context is back");
        return EM_TRUE;
    }

    void deliverTouches() {
        auto* touches = gust::Director::getInstance()->getTouchDispatcher();
        pointers_.flush([&](gust::TouchPhase phase, const std::vector<gust::TouchPoint>& points) {
            touches->handleTouches(phase, points);
        });
    }

    bool manual_ = false;
    unsigned seed_ = 1;
    std::string lang_ = "en";
    std::string analyticsUrl_;
    std::unique_ptr<host::HostApp> app_;
    std::vector<std::string> pendingCallbacks_;
    desktop::PointerInput pointers_;
    desktop::FramePacer pacer_;
    desktop::Viewport view_;
    gust::Image frame_;  // the software renderer's
    int frameW_ = 0, frameH_ = 0;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_ = 0;
    std::unique_ptr<gust::GlRenderBackend> gpu_;
    std::unique_ptr<gust::Renderer> gpuRenderer_;
    bool gpuLost_ = false;
    int pendingBacks_ = 0;
    bool frameDirty_ = true;
    bool background_ = false;
    bool languageReported_ = false;
    bool languageFilesArrived_ = false;
    struct {
        double drawSeconds = 0, stepSeconds = 0;
        long drawn = 0, steps = 0;
    } stats_;
};

Session* g_session = nullptr;

}  // namespace
}  // namespace web

extern "C" {

EMSCRIPTEN_KEEPALIVE void web_start() {
    if (web::g_session) web::g_session->start();
}
EMSCRIPTEN_KEEPALIVE void web_resize(int cssW, int cssH, double pixelRatio) {
    if (web::g_session) web::g_session->resize(cssW, cssH, pixelRatio);
}
// The letterboxed part of the window, CSS pixels: 0 x, 1 y, 2 width, 3 height.
EMSCRIPTEN_KEEPALIVE int web_viewport(int which) {
    if (!web::g_session) return 0;
    const auto& v = web::g_session->viewport();
    int values[] = {v.x, v.y, v.width, v.height};
    return which >= 0 && which < 4 ? values[which] : 0;
}
// phase: 0 down, 1 move, 2 up, 3 cancel; x and y are frame pixels, y down.
EMSCRIPTEN_KEEPALIVE void web_pointer(int phase, int id, float x, float y) {
    if (web::g_session && std::isfinite(x) && std::isfinite(y))
        web::g_session->pointer(phase, id, x, y);
}
EMSCRIPTEN_KEEPALIVE void web_back() {
    if (web::g_session) web::g_session->back();
}
EMSCRIPTEN_KEEPALIVE void web_visibility(int hidden) {
    if (web::g_session) web::g_session->visibility(hidden != 0);
}
EMSCRIPTEN_KEEPALIVE void web_advance(int frames, int draw) {
    if (web::g_session) web::g_session->advance(std::clamp(frames, 0, 60 * 3600), draw != 0);
}
EMSCRIPTEN_KEEPALIVE void web_language_files_arrived() {
    if (web::g_session) web::g_session->languageFilesArrived();
}
// Milliseconds: 0 drawing a frame, 1 stepping the game once (means since the start).
EMSCRIPTEN_KEEPALIVE double web_frame_ms(int which) {
    if (!web::g_session) return 0;
    return which == 0 ? web::g_session->drawMs() : web::g_session->stepMs();
}

}  // extern "C"

int main(int argc, char** argv) {
    static web::Session session;
    web::g_session = &session;
    session.configure(argc, argv);
    session.setUpEngine();
    session.openGpu();
    web::pageReady();
    return 0;
}
