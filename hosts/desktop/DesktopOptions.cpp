#include "DesktopOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace desktop {
namespace {

constexpr const char* kProgram = "breezle";

void usage() {
    std::fprintf(
        stderr,
        "usage: breezle [--assets DIR] [--data DIR] [--window WxH] [--lang CODE] [--seed N]\n"
        "       [--analytics-url URL] [--scale N] [--quit-after SECONDS] [--shot FILE]\n"
        "       [--trace-input] [--stats]\n");
}

bool isInteger(const std::string& v) {
    if (v.empty()) return false;
    errno = 0;
    char* end = nullptr;
    long n = std::strtol(v.c_str(), &end, 10);
    return *end == 0 && errno == 0 && n > -100000 && n < 100000;
}

}  // namespace

bool parseDesktopOptions(int argc, char** argv, const Env& env, const std::string& exe,
                         const std::string& builtInAssets, DesktopOptions& o, int& exitCode) {
    o.assets = assetDirNear(exe);
    if (o.assets.empty()) o.assets = builtInAssets;
    o.data = defaultDataDir(env);
    o.lang = localeLanguage(env);
    auto take = [&](const std::string& a, const std::string& v) {
        if (a == "--trace-input" || a == "--stats") {
            (a == "--stats" ? o.stats : o.traceInput) = true;
            return true;
        }
        auto common = host::parseCommonOption(kProgram, a, v, o);
        if (common != host::OptionResult::NotCommon) {
            if (a == "--seed") o.seedGiven = true;
            return common == host::OptionResult::Taken;
        }
        if (a == "--scale") {
            if (!isInteger(v)) {
                std::fprintf(stderr, "%s: --scale takes a whole number (percent)\n", kProgram);
                return false;
            }
            o.scale = v;
        } else if (a == "--quit-after") {
            char* end = nullptr;
            o.quitAfter = std::strtod(v.c_str(), &end);
            if (*end || v.empty() || !std::isfinite(o.quitAfter) || o.quitAfter < 0) {
                std::fprintf(stderr, "%s: --quit-after takes seconds\n", kProgram);
                return false;
            }
        } else if (a == "--shot") {
            o.shot = v;
        } else {
            std::fprintf(stderr, "%s: unknown option %s\n", kProgram, a.c_str());
            usage();
            return false;
        }
        return true;
    };
    if (!host::walkOptions(argc, argv, kProgram, {"--trace-input", "--stats"}, usage, take,
                           exitCode))
        return false;
    if (o.data.empty()) {
        std::fprintf(stderr, "%s: no home folder to keep the game's data in; pass --data DIR\n",
                     kProgram);
        return false;
    }
    return true;
}

}  // namespace desktop
