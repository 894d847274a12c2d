// The game's own screens, drawn every frame on the headless host's set-up: a script of the
// headless host is played at the fixed 1/60 s step, every frame is stepped (update) and drawn
// into a 1024 x 768 frame (draw), each timed on its own, and the frames are counted to the
// screen (the layer of the running scene) they belong to. A scene change is reported apart:
// the worst frame from 20 frames before the new scene runs to 2 after (the game may build the
// scene a little before it shows it), with the texture cache emptied as the game does; over
// 16.7 ms it drops a frame at 60 Hz. The game on one core, the picture decoding on the
// engine's decode pool.
//
//     bench_screens [--assets DIR] [--scripts DIR] [--cpu N] [--window WxH]
//
// A new screen is one row of kScreens.
#include <sched.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "HostApp.h"
#include "Script.h"
#include "core/Application.h"
#include "core/Director.h"
#include "core/TouchDispatcher.h"
#include "platform/Clock.h"
#include "platform/VirtualClock.h"
#include "platform/EventLog.h"
#include "platform/FileUtils.h"
#include "platform/HttpClient.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "render/DecodePool.h"
#include "render/Image.h"

#ifndef BENCH_SOURCE_DIR
#define BENCH_SOURCE_DIR "."
#endif
#ifndef BENCH_BINARY_DIR
#define BENCH_BINARY_DIR "."
#endif

namespace {

struct Screen {
    const char* label;
    const char* layer;   // the class name of the screen's layer
    const char* script;  // a headless script that spends time on it
};
constexpr Screen kScreens[] = {
    {"main menu", "HelloWorld", "menus.txt"},
    {"level map", "Level_Screen", "menus.txt"},
    {"cutting", "Phase1_CutTheKite", "cut.txt"},
    {"sticks", "Phase1_CreateTheKite", "sticks.txt"},
};

double now() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

struct Frame {
    std::string screen;
    double update, draw;
    bool first;           // the screen started in this frame
    bool change = false;  // near a scene change: counted there, not in the screen's frames
};

// The worst frame around each change, counted to the screen that starts.
void markChanges(std::vector<Frame>& frames,
                 std::map<std::string, std::vector<const Frame*>>& out) {
    for (size_t k = 0; k < frames.size(); ++k) {
        if (!frames[k].first) continue;
        size_t from = k >= 20 ? k - 20 : 0, to = std::min(frames.size(), k + 3);
        const Frame* worst = &frames[k];
        for (size_t i = from; i < to; ++i) {
            frames[i].change = true;
            if (frames[i].update + frames[i].draw > worst->update + worst->draw) worst = &frames[i];
        }
        out[frames[k].screen].push_back(worst);
    }
}

// Plays one script, drawing every frame.
std::vector<Frame> play(const headless::Script& script, const std::string& assets, int w, int h) {
    using namespace gust;
    std::string data =
        (std::filesystem::temp_directory_path() / ("bench_screens." + std::to_string(getpid())))
            .string();
    std::filesystem::remove_all(data);
    std::string screen;
    bool started = false;
    int sink = EventLog::addSink([&](const Json& e) {
        if (e.value("ev", "") == "scene") {
            screen = e.value("name", "");
            started = true;
        }
    });
    int logSink = Log::addSink([](const std::string&) {});
    FileUtils::shared().setSearchPaths({assets});
    FileUtils::shared().setWritablePath(data);
    Random::shared().seed(1);
    Clock::shared().setBackend(std::make_unique<gust::VirtualClock>());
    Director::getInstance()->setFrameSize(float(w), float(h));
    Application::setDeviceLanguageCode("en");

    auto app = host::createHostApp({});
    app->launch();
    auto* touches = Director::getInstance()->getTouchDispatcher();
    const Size& design = Director::getInstance()->getWinSize();
    Image frame(w, h);
    std::vector<Frame> frames;
    size_t next = 0;
    long last = script.endFrame + headless::framesFor(1.0);
    for (long f = 0; f < last; ++f) {
        for (; next < script.events.size() && script.events[next].frame <= f; ++next) {
            const headless::ScriptEvent& e = script.events[next];
            TouchPoint p{e.id, e.x * w / design.width, h - e.y * h / design.height};
            using K = headless::EventKind;
            if (e.kind == K::Down) touches->handleTouches(TouchPhase::Began, {p});
            if (e.kind == K::Move) touches->handleTouches(TouchPhase::Moved, {p});
            if (e.kind == K::Up) touches->handleTouches(TouchPhase::Ended, {p});
            if (e.kind == K::Back) touches->handleBackKey();
        }
        started = false;
        double t0 = now();
        Director::getInstance()->mainLoop();
        double t1 = now();
        Director::getInstance()->render(frame);
        double t2 = now();
        frames.push_back({screen, t1 - t0, t2 - t1, started});
    }
    app->shutdown();
    app.reset();
    HttpClient::shared().shutdown();
    Director::getInstance()->reset();
    Log::removeSink(logSink);
    EventLog::removeSink(sink);
    std::filesystem::remove_all(data);
    return frames;
}

struct Spread {
    double median, p95, worst;
};
Spread spread(std::vector<double> t) {
    if (t.empty()) return {0, 0, 0};
    std::sort(t.begin(), t.end());
    return {t[t.size() / 2], t[std::min(t.size() - 1, t.size() * 95 / 100)], t.back()};
}

std::optional<headless::Script> load(const std::string& path) {
    std::ifstream in(path);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    headless::ScriptError error;
    auto script = headless::parseScript(text.str(), &error);
    if (!script)
        std::fprintf(stderr, "%s:%d: %s\n", path.c_str(), error.line, error.message.c_str());
    return script;
}

}  // namespace

int main(int argc, char** argv) {
    std::string assets = BENCH_BINARY_DIR "/assets",
                scripts = BENCH_SOURCE_DIR "/hosts/headless/scripts";
    int cpu = sched_getcpu(), w = 1024, h = 768;
    for (int i = 1; i + 1 < argc; ++i) {
        std::string a = argv[i];
        if (a == "--assets") assets = argv[++i];
        if (a == "--scripts") scripts = argv[++i];
        if (a == "--cpu") cpu = std::atoi(argv[++i]);
        if (a == "--window") std::sscanf(argv[++i], "%dx%d", &w, &h);
    }
    // The decode pool's workers start before the pinning, so they run on the other cores.
    int workers = gust::DecodePool::shared().workers();
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    sched_setaffinity(0, sizeof set, &set);

    std::map<std::string, std::vector<Frame>> played;
    std::map<std::string, std::map<std::string, std::vector<const Frame*>>> changes;
    std::printf(
        "# every frame stepped and drawn at %d x %d on cpu %d (picture decoding on %d "
        "workers); ms per frame\n",
        w, h, cpu, workers);
    std::printf("| %-10s | %6s | %-22s | %-22s | %-22s | %-24s |\n", "screen", "frames",
                "update med/p95/worst", "draw med/p95/worst", "frame med/p95/worst",
                "scene change upd+draw");
    int dropped = 0;
    for (const Screen& s : kScreens) {
        if (!played.count(s.script)) {
            auto script = load(scripts + "/" + s.script);
            if (!script) return 2;
            played[s.script] = play(*script, assets, w, h);
            markChanges(played[s.script], changes[s.script]);
        }
        std::vector<double> update, draw, total;
        std::vector<std::string> firsts;
        for (const Frame* f : changes[s.script][s.layer]) {
            char text[64];
            std::snprintf(text, sizeof text, "%.1f+%.1f", f->update * 1e3, f->draw * 1e3);
            firsts.push_back(text);
            dropped += f->update + f->draw > 1.0 / 60;
        }
        for (const Frame& f : played[s.script]) {
            if (f.screen != s.layer || f.change) continue;
            update.push_back(f.update);
            draw.push_back(f.draw);
            total.push_back(f.update + f.draw);
        }
        Spread u = spread(update), d = spread(draw), t = spread(total);
        std::string first;
        for (auto& f : firsts) first += (first.empty() ? "" : ", ") + f;
        std::printf(
            "| %-10s | %6zu | %6.2f %6.2f %8.2f | %6.2f %6.2f %8.2f | %6.2f %6.2f %8.2f | "
            "%-24s |\n",
            s.label, update.size(), u.median * 1e3, u.p95 * 1e3, u.worst * 1e3, d.median * 1e3,
            d.p95 * 1e3, d.worst * 1e3, t.median * 1e3, t.p95 * 1e3, t.worst * 1e3, first.c_str());
    }
    std::printf("# scene changes over one 60 Hz frame: %d\n", dropped);
    return 0;
}
