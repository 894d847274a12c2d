// breezle-assetgen: writes the placeholder asset pack (pictures, text table, fonts, sounds,
// particle and skeleton files) and a contact sheet of every picture.
//   breezle-assetgen --out DIR --src TOOLDIR [--sheet FILE] [--cache DIR] [--jobs N]
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "ContactSheet.h"
#include "Effects.h"
#include "Fonts.h"
#include "Pictures.h"
#include "PngWriter.h"
#include "Sounds.h"
#include "TextTable.h"

using namespace assetgen;

namespace {

struct Options {
    std::string out, sheet, src, cache;
    unsigned jobs = 0;
};

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--out" && i + 1 < argc)
            o.out = argv[++i];
        else if (a == "--src" && i + 1 < argc)
            o.src = argv[++i];
        else if (a == "--sheet" && i + 1 < argc)
            o.sheet = argv[++i];
        else if (a == "--cache" && i + 1 < argc)
            o.cache = argv[++i];
        else if (a == "--jobs" && i + 1 < argc)
            o.jobs = unsigned(std::atoi(argv[++i]));
        else
            return false;
    }
    return !o.out.empty() && !o.src.empty();
}

// Runs work(i) for i in [0, n) on a few threads; each item is independent, so the output does
// not depend on the order in which threads pick them.
template <class F>
void parallelFor(size_t n, unsigned jobs, F work) {
    std::atomic<size_t> next{0};
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < jobs; ++t)
        pool.emplace_back([&] {
            for (size_t i; (i = next++) < n;) work(i);
        });
    for (auto& t : pool) t.join();
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    if (!parse(argc, argv, opt)) {
        std::fprintf(stderr,
                     "usage: breezle-assetgen --out DIR --src TOOLDIR [--sheet FILE] [--cache DIR] "
                     "[--jobs N]\n");
        return 2;
    }
    unsigned jobs = opt.jobs ? opt.jobs : std::max(2u, std::thread::hardware_concurrency());
    auto t0 = std::chrono::steady_clock::now();
    std::filesystem::create_directories(opt.out);

    const auto& pics = pictureTable();
    std::vector<Canvas> thumbs(pics.size());
    std::atomic<int> failures{0};
    parallelFor(pics.size(), jobs, [&](size_t i) {
        const Picture& p = pics[i];
        Canvas cv(p.w, p.h);
        p.draw(cv);
        if (!writePng(opt.out + "/" + p.name, p.w, p.h, cv.toRgba8())) {
            std::fprintf(stderr, "assetgen: cannot write %s\n", p.name.c_str());
            ++failures;
        }
        thumbs[i] = thumbnail(cv);
    });
    auto t1 = std::chrono::steady_clock::now();

    if (!writeTextTable(opt.out, opt.src)) ++failures;
    if (!copyFonts(opt.out)) ++failures;
    if (!writeEffects(opt.out)) ++failures;
    if (!writeSounds({opt.out, opt.src, opt.cache, jobs})) ++failures;
    if (!opt.sheet.empty() && !writeContactSheet(opt.sheet, pics, thumbs)) ++failures;

    auto t2 = std::chrono::steady_clock::now();
    auto ms = [](auto a, auto b) {
        return long(std::chrono::duration_cast<std::chrono::milliseconds>(b - a).count());
    };
    std::printf("assetgen: %zu pictures in %ld ms, everything in %ld ms (%u threads)\n",
                pics.size(), ms(t0, t1), ms(t0, t2), jobs);
    return failures ? 1 : 0;
}
