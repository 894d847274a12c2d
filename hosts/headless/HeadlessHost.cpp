/*
 * Runs one scripted session from argument parsing to exit code. parseOptions fills the options,
 * then runHeadless parses the script, checks the folders and hands both to a Session. The Session
 * sets up the engine's shared objects, launches the app, and for each frame feeds the events due
 * before stepping the director once. Events reach the log file through a sink that stamps them
 * with the session's current game time, so that time must be set before anything is fed or
 * stepped. Exit code 2 means the run could not start, 1 that its log or a shot was not written.
 */
#include "HeadlessHost.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "HostApp.h"
#include "Script.h"
#include "audio/SoundEngine.h"
#include "core/Director.h"
#include "core/TouchDispatcher.h"
#include "platform/Clock.h"
#include "platform/VirtualClock.h"
#include "platform/EventLog.h"
#include "platform/FileUtils.h"
#include "platform/HttpClient.h"
#include "platform/Log.h"
#include "platform/Random.h"
#if __has_include("render/Image.h")
#include "render/Image.h"
// Set only where the renderer's header is found at compile time. Without it shot() draws nothing,
// and a writeShot hook is not called either.
#define HEADLESS_HAS_RENDER 1
#endif

namespace headless {

namespace {

void usage(std::FILE* to) {
    std::fprintf(to,
                 "usage: breezle-headless --assets DIR --data DIR [--script FILE] [--log FILE]\n"
                 "       [--shots DIR] [--seed N] [--window WxH] [--until SECONDS] [--lang CODE]\n"
                 "       [--analytics-url URL] [--demo]\n");
}

// The event log: one JSON object a line, each stamped with the host's clock. Written line by
// line straight to the file, so that a failed write is seen at once: a reader of the log must
// never take a cut-short log for a whole run.
class EventLogFile {
public:
    // An empty path means no log is wanted: the descriptor stays at -1, opened() still answers
    // true and write() does nothing.
    explicit EventLogFile(const std::string& path) : path_(path) {
        if (path.empty()) return;
        // For "out/run/a.log" this creates "out/run". A bare file name has no folder to make, and
        // a slash at position 0 means the root, which exists.
        if (auto slash = path.rfind('/'); slash != std::string::npos && slash > 0)
            gust::FileUtils::createDirectories(path.substr(0, slash));
        fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd_ < 0) error_ = std::strerror(errno);
    }
    ~EventLogFile() { close(); }
    bool opened() const { return path_.empty() || fd_ >= 0; }
    void write(double t, const gust::Json& event) {
        // After the first failure nothing more is written, so the file has no gap in its middle
        // and error_ keeps the original cause.
        if (fd_ < 0 || !error_.empty()) return;
        gust::Json line = gust::Json::object();
        // The time is rounded to milliseconds: frame 1, at 0.01666 s, is logged as 0.017. The
        // event's fields are copied afterwards, so a field named "t" would replace this stamp.
        line["t"] = std::round(t * 1000) / 1000;
        for (auto it = event.begin(); it != event.end(); ++it) line[it.key()] = it.value();
        // Text that is not valid UTF-8 gets replacement characters here; with the library's
        // default handler dump() would throw and end the run.
        const std::string text =
            line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + '\n';
        // write() may take only part of the text, so the loop goes on from where it stopped. An
        // interrupted call is tried again, while a result of 0 counts as a failure, since retrying
        // it could loop forever.
        for (size_t done = 0; done < text.size();) {
            ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                error_ = n < 0 ? std::strerror(errno) : "nothing written";
                return;
            }
            done += static_cast<size_t>(n);
        }
    }
    // Closes the file; the first failure of all its writes, or "".
    const std::string& close() {
        // Closing can itself report a failed write, but an earlier error takes precedence. Setting
        // fd_ to -1 makes a second call harmless, which the destructor relies on after
        // reportWriteErrors() has closed the file.
        if (fd_ >= 0 && ::close(fd_) != 0 && error_.empty()) error_ = std::strerror(errno);
        fd_ = -1;
        return error_;
    }

private:
    std::string path_;
    int fd_ = -1;
    std::string error_;
};

// Owns everything that lives for one run. Its sinks hold a pointer to it, so it must not be moved
// or destroyed while they are registered; run() adds them in setUpEngine() and removes them in
// tearDown().
class Session {
public:
    Session(const HostOptions& o, const DrawingHooks& hooks)
        : options_(o), hooks_(hooks), log_(o.log) {}

    int run(const Script& script) {
        if (!log_.opened()) {
            std::fprintf(stderr, "breezle-headless: cannot write the event log %s\n",
                         options_.log.c_str());
            return 2;
        }
        setUpEngine();
        // The frame at which the run stops. Without --until it is one second (60 frames) after the
        // script's end, so an empty script runs 60 frames. An --until shorter than the script
        // leaves the later events undelivered.
        long last =
            options_.until >= 0 ? framesFor(options_.until) : script.endFrame + framesFor(1.0);
        auto wallStart = std::chrono::steady_clock::now();

        // The engine is set up first because launching the app already uses it, the frame size for
        // one. Events of the launch are stamped 0, the initial value of now_.
        app_ = host::createHostApp({options_.analyticsUrl, options_.demo});
        app_->launch();
        size_t next = 0;
        long frame = 0;
        bool quit = false;
        for (; frame <= last && !quit; ++frame) {
            now_ = frame * kStep;
            // Events are in frame order, so one index that only moves forward is enough. All
            // events of a frame are fed before it is stepped, in the order they were written.
            while (next < script.events.size() && script.events[next].frame <= frame) {
                // Quit only ends the loop; it never reaches feed(), so no "input" event is logged
                // for it.
                if (script.events[next].kind == EventKind::Quit)
                    quit = true;
                else if (frame <= last)
                    feed(script.events[next]);
                ++next;
            }
            // The check stands between feeding and stepping: with --until 2 events at frame 120
            // are still delivered, but only frames 0 to 119 are stepped. Leaving by break skips
            // the increment, so the count in "end" is exactly the number of steps made, here 120.
            if (quit || frame == last) break;
            // What the frame does happens at the game time it reaches.
            now_ = (frame + 1) * kStep;
            gust::Director::getInstance()->mainLoop();
        }
        // Measured before the shutdown, so the figure covers the launch and the frames but not the
        // clean-up.
        long wall = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - wallStart)
                        .count();
        shutDown();
        emit("end", {{"frames", frame}, {"wall_ms", wall}});
        gust::HttpClient::shared().shutdown();
        // The sinks come off before the log is closed and its errors are reported, so the "end"
        // event and all before it have been handed to the file by then.
        tearDown();
        return reportWriteErrors();
    }

private:
    void emit(const char* ev, const gust::Json& fields) { gust::EventLog::emit(ev, fields); }

    void setUpEngine() {
        using namespace gust;
        // The sink reads now_ when an event arrives, not when it is registered. It comes first so
        // that whatever the rest of the setup logs is recorded too.
        eventSink_ = EventLog::addSink([this](const Json& e) { log_.write(now_, e); });
        logSink_ = Log::addSink([](const std::string& line) {
            EventLog::emit("log", {{"text", line}});
        });
        FileUtils::shared().setSearchPaths({options_.assets});
        FileUtils::shared().setWritablePath(options_.data);
        // A given seed and a virtual clock keep chance and wall time out of the game, so that a
        // run can be repeated.
        Random::shared().seed(options_.seed);
        Clock::shared().setBackend(std::make_unique<gust::VirtualClock>());
        Director::getInstance()->setFrameSize(static_cast<float>(options_.windowWidth),
                                              static_cast<float>(options_.windowHeight));
        Application::setDeviceLanguageCode(options_.lang);
    }

    // Nothing of the game may happen after the "end" event: its scenes are stopped first (and
    // with them whatever they still had to say), then every sound.
    void shutDown() {
        // The scenes go while the app still exists, and the app is destroyed before the sounds are
        // stopped, so a sound started during its shutdown is silenced as well.
        gust::Director::getInstance()->reset();
        app_->shutdown();
        app_.reset();
        auto& sound = gust::SoundEngine::shared();
        sound.stopAllEffects();
        sound.stopBackgroundMusic();
    }

    // A run whose log or shots were not all written is a failed run.
    int reportWriteErrors() {
        // Both checks are made even when the first fails, so that each kind of failure gets its
        // own message.
        int code = 0;
        if (const std::string& error = log_.close(); !error.empty()) {
            std::fprintf(stderr, "breezle-headless: writing the event log %s failed: %s\n",
                         options_.log.c_str(), error.c_str());
            code = 1;
        }
        if (!shotError_.empty()) {
            std::fprintf(stderr, "breezle-headless: %s\n", shotError_.c_str());
            code = 1;
        }
        return code;
    }

    void tearDown() {
        gust::Director::getInstance()->reset();
        // Both sinks must be gone before the Session is. The log sink goes first because it passes
        // its lines on to the event log.
        gust::Log::removeSink(logSink_);
        gust::EventLog::removeSink(eventSink_);
    }

    // Design points (y up) to window pixels (y down), so the engine's own conversion runs.
    gust::TouchPoint toWindow(const ScriptEvent& e) const {
        // With a 480x320 design in a 960x640 window, the point (100, 50) becomes (200, 540): both
        // axes double, then y is measured from the top. The design size is read for each event, so
        // the game may change it during a run.
        const gust::Size& design = gust::Director::getInstance()->getWinSize();
        float sx = options_.windowWidth / design.width, sy = options_.windowHeight / design.height;
        return {e.id, e.x * sx, options_.windowHeight - e.y * sy};
    }

    // Each case logs the "input" event before it acts, so whatever the input causes comes after it
    // in the log.
    void feed(const ScriptEvent& e) {
        using gust::TouchPhase;
        gust::Json input = {{"kind", eventKindName(e.kind)}};
        auto* touches = gust::Director::getInstance()->getTouchDispatcher();
        switch (e.kind) {
            case EventKind::Down:
            case EventKind::Move:
            case EventKind::Up: {
                // The rounding to hundredths is for the log alone; the touch itself carries the
                // unrounded point.
                input["x"] = std::round(e.x * 100) / 100;
                input["y"] = std::round(e.y * 100) / 100;
                input["id"] = e.id;
                emit("input", input);
                TouchPhase phase = e.kind == EventKind::Down   ? TouchPhase::Began
                                   : e.kind == EventKind::Move ? TouchPhase::Moved
                                                               : TouchPhase::Ended;
                touches->handleTouches(phase, {toWindow(e)});
                break;
            }
            case EventKind::Back:
                emit("input", input);
                touches->handleBackKey();
                break;
            case EventKind::Background:
                emit("input", input);
                app_->enterBackground();
                break;
            case EventKind::Foreground:
                emit("input", input);
                app_->enterForeground();
                break;
            case EventKind::Surface:
                emit("input", input);
                if (hooks_.surfaceRecreated) hooks_.surfaceRecreated();
                app_->surfaceRecreated();
                break;
            case EventKind::Java:
                input["name"] = e.name;
                input["arg"] = e.arg;
                emit("input", input);
                // An unknown callback name is only logged; the run goes on and its exit code does
                // not change.
                if (!app_->javaCallback(e.name, e.arg))
                    gust::log("breezle-headless: no native callback named %s", e.name.c_str());
                break;
            case EventKind::Shot:
                input["name"] = e.name;
                emit("input", input);
                shot(e.name);
                break;
            case EventKind::Quit:
                break;
        }
    }

    // Pictures the state left by the frames stepped so far, together with the inputs fed earlier
    // in the same frame. Without a shots folder the event is logged but no picture is made. Two
    // shots of the same name go to the same path.
    void shot(const std::string& name) {
        if (options_.shots.empty()) return;
#ifdef HEADLESS_HAS_RENDER
        gust::FileUtils::createDirectories(options_.shots);
        std::string path = options_.shots + "/" + name + ".png";
        std::string error;
        bool saved;
        if (hooks_.writeShot) {
            saved = hooks_.writeShot(path, &error);
        } else {
            gust::Image frame(options_.windowWidth, options_.windowHeight);
            gust::Director::getInstance()->render(frame);
            saved = frame.savePng(path, false, &error);
        }
        if (!saved) {
            gust::log("breezle-headless: cannot save %s: %s", path.c_str(), error.c_str());
            // Only the first failure is kept for the final message and exit code 1; later shots
            // are still tried.
            if (shotError_.empty()) shotError_ = "cannot save the shot " + path + ": " + error;
        }
#else
        gust::log("breezle-headless: this build cannot draw; shot %s skipped", name.c_str());
#endif
    }

    HostOptions options_;
    DrawingHooks hooks_;
    EventLogFile log_;
    std::unique_ptr<host::HostApp> app_;
    // Game time in seconds, as stamped on events. It is the frame's start while inputs are fed and
    // its end while the frame is stepped.
    double now_ = 0;
    int eventSink_ = 0, logSink_ = 0;
    std::string shotError_;
};

}  // namespace

bool parseOptions(int argc, char** argv, HostOptions& o, int& exitCode) {
    auto take = [&](const std::string& a, const std::string& v) {
        // The options shared between hosts are tried first, and their verdict is final; only a
        // name they do not know reaches the comparisons below.
        auto common = host::parseCommonOption("breezle-headless", a, v, o);
        if (common != host::OptionResult::NotCommon) return common == host::OptionResult::Taken;
        if (a == "--demo")
            o.demo = true;
        else if (a == "--script")
            o.script = v;
        else if (a == "--log")
            o.log = v;
        else if (a == "--shots")
            o.shots = v;
        else if (a == "--until") {
            if (!host::parseSeconds(v, host::kMaxRunSeconds, o.until)) {
                std::fprintf(stderr,
                             "breezle-headless: --until takes seconds, a decimal number up to "
                             "86400 (24 hours)\n");
                return false;
            }
        }
        return true;
    };
    if (!host::walkOptions(argc, argv, "breezle-headless", {"--demo"},
                           {"--script", "--log", "--shots", "--until"}, usage, take, exitCode))
        return false;
    if (o.assets.empty() || o.data.empty()) {
        std::fprintf(stderr, "breezle-headless: --assets and --data are required\n");
        usage(stderr);
        return false;
    }
    host::resolveFolders(o);
    return true;
}

// The script's text: a regular file (not a folder, a device or a pipe) of at most
// kMaxScriptBytes. False with the reason on stderr.
bool readScript(const std::string& path, std::string& text) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        std::fprintf(stderr, "breezle-headless: --script %s is not a regular file\n", path.c_str());
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "breezle-headless: cannot read script %s\n", path.c_str());
        return false;
    }
    // One byte more than the limit is asked for: if it arrives the file is too large, and if not
    // the text is trimmed to what was read. That tells a file of exactly the limit from a longer
    // one without asking for its size.
    text.resize(kMaxScriptBytes + 1);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    if (text.size() > kMaxScriptBytes) {
        std::fprintf(stderr, "breezle-headless: --script %s is larger than %zu bytes\n",
                     path.c_str(), kMaxScriptBytes);
        return false;
    }
    return true;
}

int runHeadless(const HostOptions& options, const DrawingHooks& hooks) {
    Script script;
    // The script is parsed before the data folder is prepared, so a script with an error stops the
    // run without touching that folder. Without a script the default one has no events and ends at
    // frame 0.
    if (!options.script.empty()) {
        std::string text;
        if (!readScript(options.script, text)) return 2;
        ScriptError error;
        auto parsed = parseScript(text, &error);
        if (!parsed) {
            std::fprintf(stderr, "%s:%d: %s\n", options.script.c_str(), error.line,
                         error.message.c_str());
            return 2;
        }
        script = std::move(*parsed);
    }
    {
        std::string why;
        if (!host::prepareDataFolder(options.data, why)) {
            std::fprintf(stderr, "breezle-headless: --data %s %s\n", options.data.c_str(),
                         why.c_str());
            return 2;
        }
        if (!host::checkAssetFolder(options.assets, why)) {
            std::fprintf(stderr, "breezle-headless: --assets %s %s\n", options.assets.c_str(),
                         why.c_str());
            return 2;
        }
    }
    // Constructing the session opens and empties the log file, so it waits until every check has
    // passed: a run refused above leaves an earlier log as it was.
    Session session(options, hooks);
    return session.run(script);
}

}  // namespace headless
