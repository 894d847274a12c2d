// What a label costs: laying out and drawing a typical wrapped title with its faces already
// open, against the same with every face opened afresh (the first label at a new size), and
// laying out alone against layout plus drawing.
#include <benchmark/benchmark.h>

#include "platform/FileUtils.h"
#include "render/FontCache.h"
#include "render/TextLayout.h"

using namespace gust;

namespace {

TextStyle titleStyle() {
    TextStyle s;
    s.fontName = "DejaVuSans.ttf";
    s.fontSize = 30;
    s.dimensions = {350, 200};
    s.hAlign = TextHAlignment::Center;
    s.vAlign = TextVAlignment::Center;
    s.stroke = true;
    s.strokeWidth = 1;
    return s;
}

const char* const kTexts[] = {
    "Choose Your Kite Paper",
    "\u0627\u062E\u062A\u0631 \u0648\u0631\u0642 \u0627\u0644\u0637\u0627\u0626\u0631\u0629",
    "\u092A\u0924\u0902\u0917 \u0915\u093E \u0915\u093E\u0917\u091C\u093C "
    "\u091A\u0941\u0928\u0947\u0902",
    "\u9009\u62E9\u4F60\u7684\u98CE\u7B5D\u7EB8",
};  // Latin, Arabic, Devanagari and Chinese (the last two from fallback fonts)

void BM_LayoutAndDraw_FacesCached(benchmark::State& state) {
    const char* text = kTexts[state.range(0)];
    TextStyle s = titleStyle();
    TextLayout::layout(text, s);
    for (auto _ : state) benchmark::DoNotOptimize(TextLayout::layout(text, s).rasterize());
}
BENCHMARK(BM_LayoutAndDraw_FacesCached)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// Every round at a size not seen before (1/64 pixel apart), as a shrink-to-fit makes them.
void BM_LayoutAndDraw_NewSizeEachTime(benchmark::State& state) {
    const char* text = kTexts[state.range(0)];
    TextStyle s = titleStyle();
    TextLayout::layout(text, s);  // font files read once, as in the game
    int round = 0;
    for (auto _ : state) {
        s.fontSize = 30 + float(++round % 4096) / 64.f;
        benchmark::DoNotOptimize(TextLayout::layout(text, s).rasterize());
    }
}
BENCHMARK(BM_LayoutAndDraw_NewSizeEachTime)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

void BM_LayoutOnly(benchmark::State& state) {
    const char* text = kTexts[state.range(0)];
    TextStyle s = titleStyle();
    TextLayout::layout(text, s);
    for (auto _ : state) benchmark::DoNotOptimize(TextLayout::layout(text, s));
}
BENCHMARK(BM_LayoutOnly)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    FileUtils::shared().setSearchPaths({"/usr/share/fonts/truetype/dejavu"});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
