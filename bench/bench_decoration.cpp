// The decoration scene under a fast finger: a long paint stroke into the full-window canvas,
// the whole screen drawn, a 40-point move together with the frame (the goal: well under 16 ms
// on one core), and the framed photo (render and PNG save).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "AppEntry.h"
#include "audio/SoundEngine.h"
#include "core/Director.h"
#include "phase2_decoration.h"
#include "platform/Clock.h"
#include "platform/VirtualClock.h"
#include "platform/FileUtils.h"
#include "platform/Log.h"
#include "platform/SettingsStore.h"
#include "render/Image.h"

namespace {

// The game started headless with the generated pack, on the decoration scene with the paint
// tool chosen, once for the whole program.
phase2_decoration* decorationScene() {
    static phase2_decoration* scene = [] {
        gust::Log::setStderr(false);
        const auto data = std::filesystem::temp_directory_path() / "bench_decoration";
        std::filesystem::remove_all(data);
        gust::FileUtils::shared().setSearchPaths({ASSET_DIR});
        gust::FileUtils::shared().setWritablePath(data.string());
        gust::SettingsStore::shared().open(data.string() + "/");
        gust::Clock::shared().setBackend(std::make_unique<gust::VirtualClock>());
        AppEntry::rendererInit(1024, 768);
        auto* director = gust::Director::getInstance();
        director->replaceScene(phase2_decoration::scene());
        for (int i = 0; i < 4 * 60; ++i) director->mainLoop();
        auto* s =
            dynamic_cast<phase2_decoration*>(director->getRunningScene()->getChildren().front());
        s->paint().startPainting();
        return s;
    }();
    return scene;
}

void BM_Stroke1000Stamps(benchmark::State& state) {
    DecorationPaint& paint = decorationScene()->paint();
    for (auto _ : state) paint.stroke({12, 380}, {1011, 390});
    state.counters["stamps"] =
        benchmark::Counter(1000, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Stroke1000Stamps)->Unit(benchmark::kMillisecond);

void BM_DrawDecorationFrame(benchmark::State& state) {
    decorationScene();
    gust::Image frame(1024, 768);
    for (auto _ : state) {
        gust::Director::getInstance()->render(frame);
        benchmark::DoNotOptimize(frame.data());
    }
}
BENCHMARK(BM_DrawDecorationFrame)->Unit(benchmark::kMillisecond);

// What one frame of a fast finger costs: a 40-point move stamped, then the screen drawn.
void BM_PaintMove40AndFrame(benchmark::State& state) {
    DecorationPaint& paint = decorationScene()->paint();
    gust::Image frame(1024, 768);
    float y = 200;
    for (auto _ : state) {
        paint.stroke({400, y}, {424, y + 32});
        gust::Director::getInstance()->render(frame);
        benchmark::DoNotOptimize(frame.data());
        y = y > 500 ? 200 : y + 3;
    }
}
BENCHMARK(BM_PaintMove40AndFrame)->Unit(benchmark::kMillisecond);

// The photo: drawn into a window-size picture, saved as PNG, shown and handed over.
void BM_PhotoRenderAndSave(benchmark::State& state) {
    phase2_decoration* scene = decorationScene();
    for (auto _ : state) scene->save_photo();
}
BENCHMARK(BM_PhotoRenderAndSave)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
