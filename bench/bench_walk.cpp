// The busiest screen of the game: the walk to the park while the family runs. Eight skeletons,
// about thirty swaying trees and branches, clouds, birds and the sky particles, with the park at
// camera scale 2 scrolling past. One frame is the game's update and the draw of the 1024 x 768
// window; the goal is half of a 60 Hz frame (8.3 ms) on one core.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "AppDelegate.h"
#include "AppEntry.h"
#include "GameGlobals.h"
#include "Phase5_FlyTheKite.h"
#include "audio/SoundEngine.h"
#include "core/Director.h"
#include "core/TouchDispatcher.h"
#include "platform/Clock.h"
#include "platform/VirtualClock.h"
#include "platform/FileUtils.h"
#include "platform/HostJavaBridge.h"
#include "platform/JavaBridge.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/SettingsStore.h"
#include "render/Image.h"

using namespace gust;

namespace {

constexpr int kWidth = 1024, kHeight = 768;

void touch(TouchPhase phase, Vec2 designPoint) {
    Vec2 pixel = Director::getInstance()->convertToUI(designPoint);
    Director::getInstance()->getTouchDispatcher()->handleTouches(phase, {{0, pixel.x, pixel.y}});
}

void frames(int n) {
    for (int i = 0; i < n; ++i) Director::getInstance()->mainLoop();
}

// The game launched headless on the generated asset pack, as the headless host runs it.
void launchOnce() {
    static bool launched = false;
    if (launched) return;
    launched = true;
    Log::setStderr(false);
    const std::string data =
        (std::filesystem::temp_directory_path() / "breezle-bench-walk").string() + "/";
    std::filesystem::create_directories(data);
    Director::getInstance()->reset();
    FileUtils::shared().setSearchPaths({ASSET_DIR});
    FileUtils::shared().setWritablePath(data);
    SettingsStore::shared().open(data);
    SoundEngine::shared().reset();
    JavaBridge::shared().setBackend(std::make_unique<HostJavaBridge>());
    Random::shared().seed(1);
    Clock::shared().setBackend(std::make_unique<gust::VirtualClock>());
    resetGameGlobals();
    AppEntry::rendererInit(kWidth, kHeight);
}

// The walk from its start to the run: the joystick lights up at 21 s and the finger pushes it
// right and stays there.
Phase5_FlyTheKite* startRunning() {
    launchOnce();
    Scene* scene = Phase5_FlyTheKite::scene();
    auto* walk = static_cast<Phase5_FlyTheKite*>(scene->getChildren().front());
    Director::getInstance()->replaceScene(scene);
    frames(int(21.5 * 60));
    touch(TouchPhase::Began, {100, 100});
    frames(1);
    touch(TouchPhase::Moved, {170, 100});
    frames(30);  // the kite is up
    return walk;
}

// Runs `body` once per iteration, starting the walk again (untimed) when the run reaches the
// end of the park.
template <class Body>
void duringTheRun(benchmark::State& state, Body body) {
    Phase5_FlyTheKite* walk = startRunning();
    for (auto _ : state) {
        if (walk->step() != Phase5_FlyTheKite::Step::Running) {
            state.PauseTiming();
            walk = startRunning();
            state.ResumeTiming();
        }
        body();
    }
}

void BM_WalkRunFrame(benchmark::State& state) {
    Image frame(kWidth, kHeight);
    duringTheRun(state, [&] {
        Director::getInstance()->mainLoop();
        Director::getInstance()->render(frame);
        benchmark::DoNotOptimize(frame.pixel(512, 384));
    });
}
BENCHMARK(BM_WalkRunFrame)->Unit(benchmark::kMillisecond);

void BM_WalkRunUpdate(benchmark::State& state) {
    duringTheRun(state, [] { Director::getInstance()->mainLoop(); });
}
BENCHMARK(BM_WalkRunUpdate)->Unit(benchmark::kMillisecond);

void BM_WalkRunDraw(benchmark::State& state) {
    Image frame(kWidth, kHeight);
    duringTheRun(state, [&] {
        Director::getInstance()->render(frame);
        benchmark::DoNotOptimize(frame.pixel(512, 384));
    });
}
BENCHMARK(BM_WalkRunDraw)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
