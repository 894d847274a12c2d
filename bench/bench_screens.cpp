// The game's own screens, drawn every frame: the headless host plays the whole game
// (hosts/headless/scripts/game.txt) at the fixed 1/60 s step with --profile, which draws every
// frame into the window and times each frame's input (the touch handlers), step and drawing.
// The frames are counted to the moment of the game they belong to (a screen, or an overlay on
// it, by the running scene's layer and the script's time), and each scene change is reported
// apart: its worst frame from the input that led to it (up to 3 s before the new scene runs,
// and at least 20 frames before) to 2 frames after. A frame over 16.7 ms drops a frame at 60 Hz;
// the aim is half of that, so that a phone's slower core still holds 60 Hz.
//
//     bench_screens [--assets DIR] [--scripts DIR] [--cpu N] [--window WxH]...
//                   [--draw-threads N] [--keep DIR]
//
// The game runs on one pinned core (--cpu, default: the one it starts on); the picture decoding
// and the file writing run on the engine's workers, started before the pinning, on the others.
// --draw-threads N draws each frame on N threads in bands, pinned to N cores from --cpu on.
// --window may be given more than once (default 1024x768 and 2048x1536); --keep leaves each
// window's profile (profile-WxH.csv) and event log there. A new moment is one row of kMoments.
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "HeadlessHost.h"
#include "Script.h"
#include "platform/WriteQueue.h"
#include "render/DecodePool.h"

#ifndef BENCH_SOURCE_DIR
#define BENCH_SOURCE_DIR "."
#endif
#ifndef BENCH_BINARY_DIR
#define BENCH_BINARY_DIR "."
#endif

namespace {

// The moments of game.txt: frames of `layer` between `from` and `to` seconds of the script.
struct Moment {
    const char* label;
    const char* layer;
    double from, to;
};
constexpr double kEnd = 1e9;
constexpr Moment kMoments[] = {
    {"splash", "SplashScreen", 0, kEnd},
    {"main menu", "HelloWorld", 0, 4.9},
    {"language chooser", "HelloWorld", 4.9, 5.7},
    {"main menu again", "HelloWorld", 5.7, kEnd},
    {"level map", "Level_Screen", 0, kEnd},
    {"cutting", "Phase1_CutTheKite", 0, kEnd},
    {"sticks", "Phase1_CreateTheKite", 0, kEnd},
    {"decoration", "phase2_decoration", 0, 220},
    {"knot", "Phase3_Knot", 0, 220},
    {"walk-in and zoom", "Phase5_FlyTheKite", 0, 138.3},
    {"run", "Phase5_FlyTheKite", 138.3, 158.1},
    {"stuck kite", "Phase5_FlyTheKite", 158.1, 161.8},
    {"maze tracing", "Phase5_FlyTheKite", 161.8, 171.8},
    {"celebration", "Phase5_FlyTheKite", 171.8, 220},
    {"flying: help", "Phase5_UseFly", 0, 177.1},
    {"flying: chooser", "Phase5_UseFly", 177.1, 179.5},
    {"flying, opponents", "Phase5_UseFly", 179.5, 205.8},
    {"flying: game over", "Phase5_UseFly", 205.8, 207.6},
    {"flying: retry chooser", "Phase5_UseFly", 207.6, 209.0},
    {"flying again", "Phase5_UseFly", 209.0, 216.8},
    {"flying: game over 2", "Phase5_UseFly", 216.8, 220},
    {"from the map (stock kites)", "", 220, kEnd},
};

struct Frame {
    double t;
    std::string screen;
    double input, update, draw;
    double total() const { return input + update + draw; }
    bool change = false;  // near a scene change: counted there, not in the moment's frames
};

std::vector<Frame> readProfile(const std::string& path) {
    std::vector<Frame> frames;
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);  // the header
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        Frame f;
        std::string t, input, update, draw;
        std::getline(fields, t, ',');
        std::getline(fields, f.screen, ',');
        std::getline(fields, input, ',');
        std::getline(fields, update, ',');
        std::getline(fields, draw, ',');
        f.t = std::atof(t.c_str());
        f.input = std::atof(input.c_str());
        f.update = std::atof(update.c_str());
        f.draw = std::atof(draw.c_str());
        frames.push_back(f);
    }
    return frames;
}

struct Change {
    std::string from, to;
    const Frame* worst;
};

// The frames in which a scene started running, from the event log (a scene may follow one of
// its own kind, as the flying scene's retry does).
std::vector<size_t> sceneStarts(const std::string& eventLog, const std::vector<Frame>& frames) {
    std::vector<size_t> starts;
    std::ifstream in(eventLog);
    std::string line;
    size_t k = 0;
    while (std::getline(in, line)) {
        if (line.find("\"ev\":\"scene\"") == std::string::npos) continue;
        const double t = std::atof(line.c_str() + line.find("\"t\":") + 4);
        while (k < frames.size() && frames[k].t < t - 5e-4) ++k;
        if (k > 0 && k < frames.size()) starts.push_back(k);
    }
    return starts;
}

// The worst frame around each scene change, from the input that led to it.
std::vector<Change> markChanges(std::vector<Frame>& frames, const std::vector<size_t>& starts,
                                const std::vector<long>& inputFrames) {
    std::vector<Change> out;
    for (size_t k : starts) {
        size_t from = k >= 20 ? k - 20 : 0, to = std::min(frames.size(), k + 3);
        // The tap that asked for the scene (up to 3 s before it runs: a next button's tap
        // saves the kite, then the old scene plays out its exit).
        auto tap = std::upper_bound(inputFrames.begin(), inputFrames.end(), long(k));
        if (tap != inputFrames.begin() && long(k) - *(tap - 1) <= 180)
            from = std::min(from, size_t(*(tap - 1)));
        const Frame* worst = &frames[k];
        for (size_t i = from; i < to; ++i) {
            frames[i].change = true;
            if (frames[i].total() > worst->total()) worst = &frames[i];
        }
        out.push_back({frames[k - 1].screen, frames[k].screen, worst});
    }
    return out;
}

struct Spread {
    double median, p95, worst;
};
Spread spread(std::vector<double> t) {
    if (t.empty()) return {0, 0, 0};
    std::sort(t.begin(), t.end());
    return {t[t.size() / 2], t[std::min(t.size() - 1, t.size() * 95 / 100)], t.back()};
}

std::vector<long> inputFramesOf(const std::string& scriptPath) {
    std::ifstream in(scriptPath);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<long> frames;
    if (auto script = headless::parseScript(text.str(), nullptr))
        for (const headless::ScriptEvent& e : script->events)
            if (e.kind == headless::EventKind::Down || e.kind == headless::EventKind::Up ||
                e.kind == headless::EventKind::Back)
                frames.push_back(e.frame);
    return frames;
}

struct Totals {
    int over60Hz = 0, over33 = 0;
    bool goalsMet = true;
};

void report(std::vector<Frame>& frames, const std::vector<size_t>& starts,
            const std::vector<long>& inputs, Totals& totals) {
    std::vector<Change> changes = markChanges(frames, starts, inputs);
    std::printf("| %-26s | %6s | %-8s | %-22s | %-22s | %-22s |\n", "moment", "frames", "input max",
                "update med/p95/worst", "draw med/p95/worst", "frame med/p95/worst");
    for (const Moment& m : kMoments) {
        std::vector<double> input, update, draw, total;
        for (const Frame& f : frames) {
            if (f.change || f.t < m.from || f.t >= m.to) continue;
            if (*m.layer && f.screen != m.layer) continue;
            input.push_back(f.input);
            update.push_back(f.update);
            draw.push_back(f.draw);
            total.push_back(f.total());
        }
        if (total.empty()) continue;
        Spread i = spread(input), u = spread(update), d = spread(draw), t = spread(total);
        totals.over60Hz += int(
            std::count_if(total.begin(), total.end(), [](double ms) { return ms > 1000.0 / 60; }));
        totals.over33 +=
            int(std::count_if(total.begin(), total.end(), [](double ms) { return ms > 33.3; }));
        if (t.median > 8.3 || t.p95 > 12) totals.goalsMet = false;
        std::printf(
            "| %-26s | %6zu | %8.2f | %6.2f %6.2f %8.2f | %6.2f %6.2f %8.2f | %6.2f %6.2f %8.2f "
            "|\n",
            m.label, total.size(), i.worst, u.median, u.p95, u.worst, d.median, d.p95, d.worst,
            t.median, t.p95, t.worst);
    }
    std::printf("\n| %-8s | %-44s | %-28s |\n", "t", "scene change", "worst frame in+upd+draw");
    for (const Change& c : changes) {
        const Frame& w = *c.worst;
        std::printf("| %8.2f | %-44s | %6.1f = %5.1f+%5.1f+%5.1f |\n", w.t,
                    (c.from + " -> " + c.to).c_str(), w.total(), w.input, w.update, w.draw);
        totals.over60Hz += w.total() > 1000.0 / 60;
        totals.over33 += w.total() > 33.3;
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string assets = BENCH_BINARY_DIR "/assets",
                scripts = BENCH_SOURCE_DIR "/hosts/headless/scripts", keep;
    int cpu = sched_getcpu(), drawThreads = 1;
    std::vector<std::pair<int, int>> windows;
    for (int i = 1; i + 1 < argc; ++i) {
        std::string a = argv[i];
        if (a == "--assets") assets = argv[++i];
        if (a == "--scripts") scripts = argv[++i];
        if (a == "--cpu") cpu = std::atoi(argv[++i]);
        if (a == "--keep") keep = argv[++i];
        if (a == "--draw-threads") drawThreads = std::max(1, std::atoi(argv[++i]));
        if (a == "--window") {
            int w = 0, h = 0;
            if (std::sscanf(argv[++i], "%dx%d", &w, &h) == 2) windows.emplace_back(w, h);
        }
    }
    if (windows.empty()) windows = {{1024, 768}, {2048, 1536}};
    // The workers start before the pinning, so they run on the other cores; the drawing
    // threads start after it, on the cores given to the drawing.
    int workers = gust::DecodePool::shared().workers();
    gust::WriteQueue::shared().isWriting("");
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int i = 0; i < drawThreads; ++i) CPU_SET(cpu + i, &set);
    sched_setaffinity(0, sizeof set, &set);

    const std::string script = scripts + "/game.txt";
    const std::vector<long> inputs = inputFramesOf(script);
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / ("bench_screens." + std::to_string(getpid()));
    for (auto [w, h] : windows) {
        const std::string size = std::to_string(w) + "x" + std::to_string(h);
        const std::filesystem::path out = keep.empty() ? scratch : std::filesystem::path(keep);
        std::filesystem::remove_all(scratch / "data");
        headless::HostOptions options;
        options.assets = assets;
        options.data = (scratch / "data").string();
        options.script = script;
        options.windowWidth = w;
        options.windowHeight = h;
        options.drawThreads = drawThreads;
        host::resolveFolders(options);
        options.profile = (out / ("profile-" + size + ".csv")).string();
        options.log = (out / ("events-" + size + ".jsonl")).string();
        if (int rc = headless::runHeadless(options); rc != 0) return rc;
        std::vector<Frame> frames = readProfile(options.profile);
        std::printf(
            "\n# game.txt, every frame stepped and drawn at %s on cpu %d (drawing on %d "
            "threads from there, decoding on %d workers); ms per frame\n",
            size.c_str(), cpu, drawThreads, workers);
        Totals window;
        report(frames, sceneStarts(options.log, frames), inputs, window);
        std::printf(
            "# %s: frames over 16.7 ms: %d, over 33 ms: %d; medians <= 8.3 and p95 <= 12: %s\n",
            size.c_str(), window.over60Hz, window.over33, window.goalsMet ? "yes" : "no");
    }
    std::filesystem::remove_all(scratch);
    return 0;
}
