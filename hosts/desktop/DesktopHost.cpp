#include "DesktopHost.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "DesktopJavaBridge.h"
#include "DesktopMessageBox.h"
#include "DesktopPaths.h"
#include "FramePacer.h"
#include "GlContext.h"
#include "HeadlessHost.h"
#include "HostApp.h"
#include "Letterbox.h"
#include "LogFile.h"
#include "MessageCard.h"
#include "MixerAudioBackend.h"
#include "PointerCursor.h"
#include "PointerInput.h"
#include "SdlPointerEvents.h"
#include "WindowManager.h"
#include "audio/RecordingAudioBackend.h"
#include "audio/SoundEngine.h"
#include "core/Application.h"
#include "core/Director.h"
#include "core/TouchDispatcher.h"
#include "platform/Clock.h"
#include "platform/FileUtils.h"
#include "platform/HttpClient.h"
#include "platform/JavaBridge.h"
#include "platform/Log.h"
#include "platform/MessageBox.h"
#include "platform/Random.h"
#include "render/Image.h"
#include "render/Renderer.h"

namespace desktop {
namespace {

// No window could be opened: `make play` runs the headless demo instead.
constexpr int kNoDisplayExit = 69;

using gust::TouchPhase;

struct SdlDeleter {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
    void operator()(SDL_Cursor* c) const { SDL_FreeCursor(c); }
};
template <class T>
using SdlPtr = std::unique_ptr<T, SdlDeleter>;

double secondsNow() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

const char* phaseName(TouchPhase p) {
    switch (p) {
        case TouchPhase::Began:
            return "down";
        case TouchPhase::Moved:
            return "move";
        case TouchPhase::Ended:
            return "up";
        case TouchPhase::Cancelled:
            return "cancel";
    }
    return "?";
}

std::string timestamp() {
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    long ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    std::tm local{};
    localtime_r(&t, &local);
    char text[40];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    char withMs[48];
    std::snprintf(withMs, sizeof withMs, "%s-%03ld", text, ms);
    return withMs;
}

// The display and sound libraries under SDL print their own lines on stderr while they look for
// a server or a device; on a machine without one they would bury the one line the game gives,
// which carries SDL's reason. So stderr goes to /dev/null while SDL probes.
class QuietStderr {
public:
    QuietStderr() {
        std::fflush(stderr);
        saved_ = dup(2);
        int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) dup2(null, 2);
        if (null >= 0) close(null);
    }
    ~QuietStderr() {
        std::fflush(stderr);
        if (saved_ >= 0) {
            dup2(saved_, 2);
            close(saved_);
        }
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

class Session {
public:
    explicit Session(const DesktopOptions& o) : options_(o) {}
    ~Session() { tearDown(); }

    int run() {
        // The terminal shows what the person at it needs; the game's own lines go to the log
        // file (and to the terminal with --verbose).
        gust::Log::setStderr(options_.verbose ? gust::StderrLines::All
                                              : gust::StderrLines::Notices);
        prepareDataFolder();
        if (!openWindow()) return kNoDisplayExit;
        if (!options_.script.empty()) return playScript();
        setUpEngine();
        if (nothingSaved_)
            SDL_SetWindowTitle(window_.get(),
                               "Breezle - nothing will be saved (the data folder takes no writes)");
        app_ = host::createHostApp({options_.analyticsUrl});
        app_->launch();
        if (!options_.scale.empty()) app_->javaCallback("ScaleMyView", options_.scale);
        loop();
        if (!options_.shot.empty()) {
            if (auto slash = options_.shot.rfind('/'); slash != std::string::npos && slash > 0)
                gust::FileUtils::createDirectories(options_.shot.substr(0, slash));
            if (saveWindowShot(options_.shot))
                gust::notice("breezle: screenshot saved to %s", options_.shot.c_str());
        }
        return 0;
    }

private:
    // --- start and end ---------------------------------------------------------------

    // The headless host's session in this window: its virtual clock, input script and event
    // log, with the shots drawn by this window's renderer.
    int playScript() {
        headless::HostOptions scripted;
        static_cast<host::CommonOptions&>(scripted) = options_;
        scripted.script = options_.script;
        scripted.shots = options_.shots;
        scripted.log = options_.log;
        headless::DrawingHooks hooks;
        hooks.writeShot = [this](const std::string& path, std::string* error) {
            if (options_.benchFrames > 0) timeShot(path);
            gust::Image shot = gl_ ? (drawGl(), readGlWindow()) : renderSoftwareFrame();
            return shot.savePng(path, false, error);
        };
        hooks.surfaceRecreated = [this] { recreateContext(); };
        return headless::runHeadless(scripted, hooks);
    }

    gust::Image renderSoftwareFrame() {
        gust::Renderer renderer(&frame_);
        gust::Director::getInstance()->render(renderer);
        softwareDraws_ = renderer.backend().takeDrawCount();
        return frame_;
    }

    // The shot's frame drawn again and again (--bench-frames): the main thread's time to draw
    // one (for the GPU: to hand it over), the time until it is on screen, and the draw calls.
    void timeShot(const std::string& path) {
        const int n = options_.benchFrames;
        long draws = 0;
        // Once untimed: a screen's first frame uploads its pictures.
        if (gl_) {
            drawGl();
            gl_->swap();
            gl_->backend().readFrame();
        }
        double t0 = secondsNow(), handedOver = 0;
        for (int i = 0; i < n; ++i) {
            if (gl_) {
                double t = secondsNow();
                gl_->backend().takeDrawCount();
                drawGl();
                draws = gl_->backend().takeDrawCount();
                handedOver += secondsNow() - t;
                gl_->swap();
            } else {
                renderSoftwareFrame();
                draws = softwareDraws_;
            }
        }
        if (gl_) gl_->backend().readFrame();  // waits for the last frame to be drawn
        double total = secondsNow() - t0;
        if (!gl_) handedOver = total;
        gust::log("breezle: bench %s main %.2f ms done %.2f ms draws %ld", path.c_str(),
                  handedOver * 1000 / n, total * 1000 / n, draws);
    }

    // A new GPU context in place of the old, as after a driver reset; what the game drew into
    // pictures in memory comes back with it.
    void recreateContext() {
        if (!gl_) return;
        std::string why;
        if (gl_->recreate(&why)) {
            gust::log("breezle: the GPU context was made again");
            frameDirty_ = true;
            return;
        }
        gust::log("breezle: the GPU context cannot be made again (%s); quitting", why.c_str());
        quit_ = true;
    }

    static void noDisplay(const char* why) {
        std::fprintf(stderr,
                     "breezle: no display to open a window on (%s); run the headless demo instead: "
                     "make demo\n",
                     why);
    }

    // The log file lives in the data folder, so the folder is readied first.
    void prepareDataFolder() {
        if (std::string why; !host::prepareDataFolder(options_.data, why)) {
            // Said once, on the terminal and in the window's title, and the game plays on.
            gust::notice("breezle: the data folder %s %s; nothing will be saved",
                         options_.data.c_str(), why.c_str());
            nothingSaved_ = true;
        } else if (!logFile_.open(options_.data, why)) {
            gust::notice("breezle: cannot write the log %s (%s)", logFile_.path().c_str(),
                         why.c_str());
        }
    }

    bool openWindow() {
        // SDL would fall back to a window that is drawn nowhere; without a display server
        // (and without an explicit SDL_VIDEODRIVER) there is no one to play.
        const char* driver = std::getenv("SDL_VIDEODRIVER");
        bool chosen = driver && driver[0];
        if (!chosen && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
            noDisplay("neither DISPLAY nor WAYLAND_DISPLAY is set");
            return false;
        }
        int failed;
        {
            QuietStderr quiet;  // the display libraries SDL tries in turn complain on their own
            failed = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        }
        if (failed != 0) {
            noDisplay(SDL_GetError());
            return false;
        }
        sdlUp_ = true;
        std::string current = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        if (!chosen && (current == "offscreen" || current == "dummy")) {
            noDisplay("only an off-screen video driver is available");
            return false;
        }
        // A real touch screen also moves the mouse; only its finger events count.
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        // Opened as a window and then made full screen, which is the host's own job without a
        // window manager.
        Uint32 flags = SDL_WINDOW_RESIZABLE;
        const bool wantGl = options_.renderer != "software";
        if (wantGl) flags |= SDL_WINDOW_OPENGL;
        window_.reset(SDL_CreateWindow("Breezle", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       options_.windowWidth, options_.windowHeight, flags));
        if (!window_) {
            std::fprintf(
                stderr,
                "breezle: cannot open a window (%s); run the headless demo instead: make demo\n",
                SDL_GetError());
            return false;
        }
        if (!(wantGl ? openGl() : false) && !openSoftware()) return false;
        setWindowIcon();
        makeCursors();
        if (options_.fullscreen) setFullscreen(true);
        int w = 0, h = 0;
        SDL_GetWindowSize(window_.get(), &w, &h);
        return resizeFrame(w, h);
    }

    // The GPU draws the scene straight into the window. Said once either way; without a
    // context of the needed version the software renderer draws instead.
    bool openGl() {
        std::string why;
        gl_ = GlContext::open(window_.get(), &why);
        if (!gl_) {
            gust::log("breezle: drawing with the software renderer: %s", why.c_str());
            return false;
        }
        vsync_ = SDL_GL_SetSwapInterval(1) == 0;
        gust::log("breezle: drawing with the GPU, %s%s", gl_->backend().versionName().c_str(),
                  vsync_ ? ", vsync" : ", 60 Hz cap");
        glRenderer_ = std::make_unique<gust::Renderer>(gl_->backend());
        return true;
    }

    // The engine's software renderer draws into a picture in memory, shown through a
    // streaming texture.
    bool openSoftware() {
        renderer_.reset(SDL_CreateRenderer(window_.get(), -1,
                                           SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC));
        if (!renderer_) renderer_.reset(SDL_CreateRenderer(window_.get(), -1, 0));
        if (!renderer_) {
            std::fprintf(stderr, "breezle: cannot draw into the window (%s)\n", SDL_GetError());
            return false;
        }
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(renderer_.get(), &info);
        vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        gust::log("breezle: drawing with the software renderer through %s%s", info.name,
                  vsync_ ? ", vsync" : ", 60 Hz cap");
        return true;
    }

    // The game's icon from its asset pack (the largest that is there); the window manager's
    // default when the pack has none.
    void setWindowIcon() {
        for (const char* name : {"breezle_icon_128.png", "breezle_icon_64.png"}) {
            auto icon = gust::Image::loadPng(options_.assets + "/" + name);
            if (!icon || icon->empty()) continue;
            SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
                icon->data(), icon->width(), icon->height(), 32, static_cast<int>(icon->stride()),
                SDL_PIXELFORMAT_RGBA32);
            if (!surface) continue;
            SDL_SetWindowIcon(window_.get(), surface);
            SDL_FreeSurface(surface);
            return;
        }
    }

    // The system's hand and arrow; where one cannot be made the window system's own stays.
    void makeCursors() {
        handCursor_.reset(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND));
        arrowCursor_.reset(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW));
        if (!handCursor_ || !arrowCursor_)
            gust::log("breezle: no hand cursor over buttons (%s)", SDL_GetError());
    }

    // The hand over a button the game would answer now (asked every loop, as buttons move,
    // appear and go quiet under a mouse that stands still), the arrow elsewhere.
    void updateCursor() {
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        const bool inWindow = !background_ && SDL_GetMouseFocus() == window_.get();
        const CursorShape shape = cursorFor(
            inWindow, static_cast<float>(x), static_cast<float>(y), view_, [](float fx, float fy) {
                return gust::Director::getInstance()->buttonUnder({fx, fy}) != nullptr;
            });
        if (shape == cursorShape_) return;
        cursorShape_ = shape;
        SDL_Cursor* cursor = shape == CursorShape::Hand ? handCursor_.get() : arrowCursor_.get();
        if (handCursor_ && arrowCursor_) SDL_SetCursor(cursor);
        if (options_.traceInput) gust::notice("breezle: cursor %s", cursorName(shape));
    }

    bool isFullscreen() const {
        return coveringScreen_ ||
               (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    }

    void toggleFullscreen() { setFullscreen(!isFullscreen()); }

    // Full screen is the window manager's when one runs. Without one nobody would answer
    // SDL's request, and SDL would draw a screen-sized picture into the unchanged window, so
    // the window itself is laid over the display (there is no frame to hide) and put back.
    void setFullscreen(bool on) {
        if (on == isFullscreen()) return;
        // Put back the way it was made, even should a window manager have started meanwhile.
        const bool managed = on ? windowIsManaged(window_.get()) : !coveringScreen_;
        gust::log("breezle: full screen %s by %s", on ? "on" : "off",
                  managed ? "the window manager" : "the game");
        if (managed) {
            if (SDL_SetWindowFullscreen(window_.get(), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
                gust::notice("breezle: cannot switch full screen (%s)", SDL_GetError());
            return;
        }
        SDL_Window* w = window_.get();
        if (!on) {
            SDL_SetWindowSize(w, windowed_.w, windowed_.h);
            SDL_SetWindowPosition(w, windowed_.x, windowed_.y);
            coveringScreen_ = false;
            return;
        }
        SDL_Rect screen{};
        if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(w), &screen) != 0) {
            gust::notice("breezle: cannot switch full screen (%s)", SDL_GetError());
            return;
        }
        SDL_GetWindowPosition(w, &windowed_.x, &windowed_.y);
        SDL_GetWindowSize(w, &windowed_.w, &windowed_.h);
        SDL_SetWindowPosition(w, screen.x, screen.y);
        SDL_SetWindowSize(w, screen.w, screen.h);
        coveringScreen_ = true;
    }

    void setUpEngine() {
        using namespace gust;
        // The frame drawn in bands on a few cores, leaving the rest to the system and sound.
        const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
        Renderer::setFrameThreads(options_.drawThreads > 0 ? options_.drawThreads
                                                           : std::min(4, cores));
        FileUtils::shared().setSearchPaths({options_.assets});
        if (std::error_code ec; !std::filesystem::is_directory(options_.assets, ec))
            notice(
                "breezle: no asset pack at %s: pictures and sounds will be missing (make build "
                "generates it; --assets DIR names another)",
                options_.assets.c_str());
        FileUtils::shared().setWritablePath(options_.data);
        unsigned seed = options_.seedGiven ? options_.seed : std::random_device{}();
        Random::shared().seed(seed);
        log("breezle: assets %s, data %s, language %s, seed %u", options_.assets.c_str(),
            options_.data.c_str(), options_.lang.c_str(), seed);
        Clock::shared().setBackend(nullptr);
        Application::setDeviceLanguageCode(options_.lang);
        auto bridge = std::make_unique<DesktopJavaBridge>(
            picturesDir(processEnv()),
            [this](const std::string& name) { pendingCallbacks_.push_back(name); },
            [this](DesktopJavaBridge::Copied what, const std::string& path) {
                pictureCopied(what, path);
            });
        bridge->setLanguageCode(options_.lang);
        JavaBridge::shared().setBackend(std::move(bridge));
        MessageBox::shared().setBackend(std::make_unique<DesktopMessageBox>(
            [this](const std::string& title, const std::string& text) {
                showCard({title, text, std::exchange(savedPlace_, {})});
            }));

        std::string error;
        std::unique_ptr<MixerAudioBackend> mixer;
        {
            QuietStderr quiet;
            mixer = MixerAudioBackend::open(error);
        }
        if (mixer) {
            mixer_ = mixer.get();
            SoundEngine::shared().setBackend(std::move(mixer));
        } else {
            notice("breezle: no audio device (%s): playing silently", error.c_str());
            SoundEngine::shared().setBackend(nullptr);
        }
    }

    void tearDown() {
        if (app_) {
            app_->shutdown();
            app_.reset();
            gust::HttpClient::shared().shutdown();  // reports still in flight are dropped
            gust::Director::getInstance()->reset();
        }
        mixer_ = nullptr;
        gust::SoundEngine::shared().reset();  // closes the audio device before SDL goes
        gust::JavaBridge::shared().setBackend(nullptr);
        gust::MessageBox::shared().setBackend(nullptr);
        card_.dismiss();
        texture_.reset();
        handCursor_.reset();
        arrowCursor_.reset();
        glRenderer_.reset();
        gl_.reset();
        renderer_.reset();
        window_.reset();
        if (sdlUp_) SDL_Quit();
        sdlUp_ = false;
    }

    // --- the frame -------------------------------------------------------------------

    // The frame is the letterboxed part of the window (all of it when stretching), at the
    // window's own pixels.
    bool resizeFrame(int windowW, int windowH) {
        if (windowW < 1 || windowH < 1) return true;
        windowW_ = windowW;
        windowH_ = windowH;
        view_ = fitViewport(windowW, windowH, options_.stretch);
        frameDirty_ = true;
        gust::log("breezle: frame %dx%d at %d,%d", view_.width, view_.height, view_.x, view_.y);
        const int w = view_.width, h = view_.height;
        if (w == frame_.width() && h == frame_.height()) return true;
        gust::Director::getInstance()->setFrameSize(static_cast<float>(w), static_cast<float>(h));
        if (gl_) return true;
        frame_ = gust::Image(w, h);
        texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGBA32,
                                         SDL_TEXTUREACCESS_STREAMING, w, h));
        if (!texture_ || frame_.empty()) {
            std::fprintf(stderr, "breezle: cannot make a %dx%d frame (%s)\n", w, h, SDL_GetError());
            return false;
        }
        SDL_SetTextureBlendMode(texture_.get(), SDL_BLENDMODE_NONE);
        frameDirty_ = true;
        return true;
    }

    void loop() {
        double start = secondsNow();
        pacer_.reset(start);
        while (!quit_) {
            handleEvents();
            double now = secondsNow();
            if (options_.quitAfter >= 0 && now - start >= options_.quitAfter) break;
            if (minimized_ || hidden_) {
                // Nothing to show: sleep until something happens.
                SDL_WaitEventTimeout(nullptr, 100);
                pacer_.reset(secondsNow());
                continue;
            }
            int steps = pacer_.advance(now);
            for (int i = 0; i < steps; ++i) step();
            updateCursor();
            if (steps > 0 && gust::Director::getInstance()->isAnimating()) frameDirty_ = true;
            bool shown = present();
            countFrame(steps);
            if (vsync_ && shown)
                checkVsync();
            else
                waitUntil(pacer_.nextStepTime());
        }
    }

    // Some drivers accept vsync and then present at once (virtual X servers, remote
    // desktops); a loop that trusts them would spin. After a second of frames far faster than
    // any display, the 60 Hz cap takes over.
    void checkVsync() {
        double now = secondsNow();
        fastFrames_ = now - lastPresent_ < 0.004 ? fastFrames_ + 1 : 0;
        lastPresent_ = now;
        if (fastFrames_ < 60) return;
        vsync_ = false;
        gust::log("breezle: vsync does not hold here; capping at 60 Hz");
    }

    void countFrame(int steps) {
        if (!options_.stats) return;
        stats_.frames++;
        stats_.steps += steps;
        double now = secondsNow();
        if (stats_.since == 0) stats_.since = now;
        if (now - stats_.since < 5) return;
        double s = now - stats_.since;
        gust::notice("breezle: %.1f frames/s shown, %.1f steps/s, %.1f ms drawing per frame drawn",
                     stats_.frames / s, stats_.steps / s,
                     stats_.drawn ? stats_.drawSeconds * 1000 / stats_.drawn : 0.0);
        stats_ = {};
        stats_.since = now;
    }

    void step() {
        auto callbacks = std::move(pendingCallbacks_);
        pendingCallbacks_.clear();
        for (const auto& name : callbacks) app_->javaCallback(name, "");
        gust::Director::getInstance()->mainLoop();
        savedPlace_.clear();  // a copy the game did not follow with a message of its own
        if (mixer_)
            mixer_->poll();
        else if (auto* rec = dynamic_cast<gust::RecordingAudioBackend*>(
                     &gust::SoundEngine::shared().backend()))
            rec->clear();  // silent play keeps no history
    }

    // False when nothing was shown (the GPU's window keeps its last picture).
    bool present() {
        if (gl_) return presentGl();
        if (frameDirty_) {
            double t0 = secondsNow();
            gust::Director::getInstance()->render(frame_);
            card_.drawOver(frame_);
            SDL_UpdateTexture(texture_.get(), nullptr, frame_.data(),
                              static_cast<int>(frame_.stride()));
            frameDirty_ = false;
            stats_.drawn++;
            stats_.drawSeconds += secondsNow() - t0;
        }
        drawFrame();
        if (shotRequested_) {
            shotRequested_ = false;
            std::string path =
                gust::FileUtils::shared().getWritablePath() + "screenshot-" + timestamp() + ".png";
            if (saveWindowShot(path)) gust::notice("breezle: screenshot saved to %s", path.c_str());
        }
        SDL_RenderPresent(renderer_.get());
        return true;
    }

    // The scene straight into the window's back buffer, bars and all. A picture unchanged
    // since the last one is not drawn again: the window keeps showing it.
    bool presentGl() {
        if (!frameDirty_ && !shotRequested_) return false;
        double t0 = secondsNow();
        drawGl();
        frameDirty_ = false;
        stats_.drawn++;
        stats_.drawSeconds += secondsNow() - t0;
        if (shotRequested_) {
            shotRequested_ = false;
            std::string path =
                gust::FileUtils::shared().getWritablePath() + "screenshot-" + timestamp() + ".png";
            if (saveWindowShot(path)) gust::notice("breezle: screenshot saved to %s", path.c_str());
        }
        gl_->swap();
        return true;
    }

    void drawGl() {
        gust::GlRenderBackend& gpu = gl_->backend();
        gpu.setFrame(view_.x, view_.y, view_.width, view_.height, windowH_);
        gpu.clearWindow({0, 0, 0, 255});
        gust::Director::getInstance()->render(*glRenderer_);
        card_.drawOver(*glRenderer_);
    }

    // The window as the GPU drew it: the frame read back, on black where the bars are.
    gust::Image readGlWindow() {
        gust::Image frame = gl_->backend().readFrame();
        gust::Image window(windowW_, windowH_);
        window.fill({0, 0, 0, 255});
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x) {
                gust::Color4B c = frame.pixel(x, y);
                c.a = 255;
                window.setPixel(view_.x + x, view_.y + y, c);
            }
        return window;
    }

    // Black bars around the frame.
    void drawFrame() {
        SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
        SDL_RenderClear(renderer_.get());
        const SDL_Rect dst{view_.x, view_.y, view_.width, view_.height};
        SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, &dst);
    }

    static void waitUntil(double deadline) {
        double left = deadline - secondsNow();
        if (left > 0.0005) SDL_Delay(static_cast<Uint32>(left * 1000));
    }

    // What the window shows, drawn again and read back from the renderer (after a present the
    // back buffer holds nothing defined); the engine's frame when the renderer cannot be read.
    bool saveWindowShot(const std::string& path) {
        gust::Image shot;
        if (gl_) {
            drawGl();
            shot = readGlWindow();
        } else {
            drawFrame();
            int w = 0, h = 0;
            SDL_GetRendererOutputSize(renderer_.get(), &w, &h);
            shot = gust::Image(w, h);
            if (shot.empty() ||
                SDL_RenderReadPixels(renderer_.get(), nullptr, SDL_PIXELFORMAT_RGBA32, shot.data(),
                                     static_cast<int>(shot.stride())) != 0)
                shot = frame_;
        }
        std::string error;
        if (!shot.savePng(path, false, &error)) {
            gust::notice("breezle: cannot save the screenshot %s: %s", path.c_str(), error.c_str());
            return false;
        }
        return true;
    }

    // --- the message card -------------------------------------------------------------

    void showCard(const CardContent& content) {
        card_.show(content, gust::Director::getInstance()->getWinSize());
        frameDirty_ = true;
    }

    void closeCard() {
        if (!card_.visible()) return;
        card_.dismiss();
        frameDirty_ = true;
    }

    // The photo's copy is named in the message the game shows next; a share has no message of
    // its own, so the card says where the picture went by itself.
    void pictureCopied(DesktopJavaBridge::Copied what, const std::string& path) {
        std::string place =
            "Saved to " + folderForPeople(std::filesystem::path(path).parent_path().string(),
                                          homeDir(processEnv()));
        if (what == DesktopJavaBridge::Copied::Photo)
            savedPlace_ = std::move(place);
        else
            showCard({"", "", std::move(place)});
    }

    // A tap anywhere closes the card and still reaches the game; a key closes it too, and the
    // back key that does so goes no further. F11 and F12 leave it: they act on the window.
    // True when the event is used up.
    bool cardTakes(const SDL_Event& e) {
        if (!card_.visible()) return false;
        if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_FINGERDOWN) {
            closeCard();
            return false;
        }
        if (e.type != SDL_KEYDOWN || e.key.repeat) return false;
        const SDL_Keycode key = e.key.keysym.sym;
        if (key == SDLK_F11 || key == SDLK_F12) return false;
        closeCard();
        return key == SDLK_ESCAPE || key == SDLK_BACKSPACE || key == SDLK_AC_BACK;
    }

    // --- input and window events -----------------------------------------------------

    void handleEvents() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) handle(e);
        deliverTouches();
        // Window states are judged once all pending events are in: a window being mapped
        // reports shown, hidden, shown in a row, which is no trip to the background.
        updateBackground();
    }

    void handle(const SDL_Event& e) {
        if (cardTakes(e)) return;
        if (feedPointerEvent(e, pointers_, view_, windowW_, windowH_, !background_)) return;
        switch (e.type) {
            case SDL_QUIT:
                quit_ = true;
                break;
            case SDL_WINDOWEVENT:
                windowEvent(e.window);
                break;
            case SDL_KEYDOWN:
                key(e.key);
                break;
            default:
                break;
        }
    }

    void key(const SDL_KeyboardEvent& k) {
        if (k.repeat) return;
        switch (k.keysym.sym) {
            case SDLK_ESCAPE:
            case SDLK_BACKSPACE:
            case SDLK_AC_BACK:
                if (background_) break;
                deliverTouches();  // what happened before the key reaches the game first
                if (options_.traceInput) gust::notice("breezle: input back");
                gust::Director::getInstance()->getTouchDispatcher()->handleBackKey();
                break;
            case SDLK_F11:
                toggleFullscreen();
                break;
            case SDLK_F12:
                shotRequested_ = true;
                break;
            default:
                break;
        }
    }

    void windowEvent(const SDL_WindowEvent& w) {
        switch (w.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                pointers_.cancelAll();  // held fingers would jump to other design points
                deliverTouches();
                if (!resizeFrame(w.data1, w.data2)) quit_ = true;
                break;
            case SDL_WINDOWEVENT_EXPOSED:
                frameDirty_ = true;
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
                minimized_ = true;
                break;
            case SDL_WINDOWEVENT_HIDDEN:
                hidden_ = true;
                break;
            case SDL_WINDOWEVENT_SHOWN:
                hidden_ = false;
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
                minimized_ = false;
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                focused_ = false;
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                focused_ = true;
                break;
            default:
                break;
        }
    }

    // The game is in the background while its window is minimised (or hidden) or has lost the
    // focus.
    void updateBackground() {
        bool background = minimized_ || hidden_ || !focused_;
        if (background == background_) return;
        background_ = background;
        if (background) {
            pointers_.cancelAll();
            deliverTouches();
            if (options_.traceInput) gust::notice("breezle: input background");
            app_->enterBackground();
        } else {
            if (options_.traceInput) gust::notice("breezle: input foreground");
            app_->enterForeground();
            pacer_.reset(secondsNow());  // the time away is not caught up
            frameDirty_ = true;
        }
    }

    void deliverTouches() {
        auto* touches = gust::Director::getInstance()->getTouchDispatcher();
        pointers_.flush([&](TouchPhase phase, const std::vector<gust::TouchPoint>& points) {
            if (options_.traceInput)
                for (const auto& p : points)
                    gust::notice("breezle: input %s %d at %.0f %.0f", phaseName(phase), p.id, p.x,
                                 p.y);
            touches->handleTouches(phase, points);
        });
    }

    const DesktopOptions& options_;
    bool sdlUp_ = false;
    bool nothingSaved_ = false;  // the data folder takes no writes: said once at start
    SdlPtr<SDL_Window> window_;
    bool coveringScreen_ = false;    // full screen made by the host (no window manager)
    SDL_Rect windowed_{};            // where the window was before
    SdlPtr<SDL_Renderer> renderer_;  // the software renderer's way into the window
    SdlPtr<SDL_Texture> texture_;
    std::unique_ptr<GlContext> gl_;  // or the GPU's
    std::unique_ptr<gust::Renderer> glRenderer_;
    SdlPtr<SDL_Cursor> handCursor_, arrowCursor_;
    CursorShape cursorShape_ = CursorShape::Arrow;
    bool vsync_ = false;
    double lastPresent_ = 0;
    int fastFrames_ = 0;
    gust::Image frame_;
    long softwareDraws_ = 0;
    Viewport view_;
    int windowW_ = 0, windowH_ = 0;
    bool frameDirty_ = true;
    bool shotRequested_ = false;
    MessageCard card_;
    std::string savedPlace_;  // where the photo just went, for the game's message that follows
    LogFile logFile_;

    std::unique_ptr<host::HostApp> app_;
    MixerAudioBackend* mixer_ = nullptr;  // owned by the sound engine
    std::vector<std::string> pendingCallbacks_;
    PointerInput pointers_;
    FramePacer pacer_;
    struct {
        double since = 0, drawSeconds = 0;
        long frames = 0, steps = 0, drawn = 0;
    } stats_;
    bool focused_ = true, minimized_ = false, hidden_ = false, background_ = false, quit_ = false;
};

}  // namespace

int runDesktop(const DesktopOptions& options) {
    Session session(options);
    return session.run();
}

}  // namespace desktop
