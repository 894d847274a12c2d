// Reading a text table: a property list with 10 keys, each an array of 55 strings (one per
// language). The game reads the whole file again on every text lookup, so this is the cost of
// one lookup.
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <benchmark/benchmark.h>

#include "data/PropertyList.h"

namespace {

// Builds a property list in memory and times reading it in two ways: from a temporary file and
// straight from a string, so the difference between the results is the cost of file access. The
// table is made before either timed loop starts. Both loops end with the same lookup and hand its
// result to DoNotOptimize, so the compiler cannot drop the parse as unused.
std::string textTable() {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n";
    for (int key = 0; key < 10; ++key) {
        xml += "\t<key>Text number " + std::to_string(key) + "</key>\n\t<array>\n";
        for (int lang = 0; lang < 55; ++lang)
            xml += "\t\t<string>Choisis ton papier &amp; ta forme " + std::to_string(lang) +
                   " – 选择你的风筝</string>\n";
        xml += "\t</array>\n";
    }
    return xml + "</dict>\n</plist>\n";
}

std::string writeTable() {
    auto path = std::filesystem::temp_directory_path() / "bench_text_table.plist";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before its path is returned.
    std::ofstream(path, std::ios::binary) << textTable();
    return path.string();
}

void BM_ReadTextTableFile(benchmark::State& state) {
    std::string path = writeTable();
    for (auto _ : state) {
        std::optional<gust::Value> table = gust::readPropertyList(path);
        if (!table) {
            state.SkipWithError("the text table cannot be read");
            // SkipWithError does not leave the loop by itself; the break does, and the file is
            // still removed below.
            break;
        }
        benchmark::DoNotOptimize((*table)["Text number 7"][19].asString().data());
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_ReadTextTableFile)->Unit(benchmark::kMicrosecond);

void BM_ParseTextTableInMemory(benchmark::State& state) {
    std::string xml = textTable();
    state.SetBytesProcessed(0);
    for (auto _ : state) {
        std::optional<gust::Value> table = gust::parsePropertyList(xml);
        if (!table) {
            state.SkipWithError("the text table cannot be parsed");
            break;
        }
        benchmark::DoNotOptimize((*table)["Text number 7"][19].asString().data());
    }
    // Set after the loop, when the iteration count is final.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(xml.size()));
}
BENCHMARK(BM_ParseTextTableInMemory)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
