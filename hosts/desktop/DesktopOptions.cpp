/*
 * Turns the command line into a DesktopOptions in three stages: defaults from the executable's
 * place and the environment, then the options given, then a check that a data folder is known. The
 * walk over argv gets the usage printer and the take lambda, which checks each value before
 * storing it in the caller's struct. A refused value is explained on stderr and makes take return
 * false. The struct may be partly filled when parsing fails, so it should be used only after a
 * true result.
 */
#include "DesktopOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace desktop {
namespace {

constexpr const char* kProgram = "breezle";

// The help text is also the source of the manual page (tools/manpage.py): a synopsis line,
// one paragraph, then the options, each on a line starting with two spaces and a dash.
void usage(std::FILE* to) {
    // The whole text is the format string of fprintf, so a percent sign added to it must be
    // doubled.
    std::fprintf(
        to,
        "usage: breezle [--assets DIR] [--data DIR] [--window WxH] [--fullscreen] [--stretch]\n"
        "       [--lang CODE] [--seed N] [--analytics-url URL] [--scale N]\n"
        "       [--quit-after SECONDS] [--shot FILE] [--trace-input] [--stats] [--verbose]\n"
        "       [--renderer gl|software] [--script FILE [--shots DIR] [--log FILE]\n"
        "       [--bench-frames N]]\n"
        "\n"
        "Make a paper kite step by step and fly it in the park: a touch game for young children,\n"
        "played here with the mouse (or a touch screen). Escape is the back key, F11 switches\n"
        "full screen on and off, F12 saves a screenshot in the data folder. The terminal shows\n"
        "only start-up problems and where pictures were saved; the whole log is breezle.log in\n"
        "the data folder.\n"
        "\n"
        "Options:\n"
        "  --assets DIR          the asset pack (default: the one installed with the game)\n"
        "  --data DIR            where settings and kite pictures are kept\n"
        "                        (default: $XDG_DATA_HOME/breezle, else ~/.local/share/breezle)\n"
        "  --window WxH          window size in pixels (default 1024x768)\n"
        "  --fullscreen          start full screen\n"
        "  --stretch             stretch the picture to the window instead of keeping 4:3\n"
        "  --lang CODE           language, a two-letter code (default: from the locale)\n"
        "  --seed N              seed of the game's random numbers (default: a new one each run)\n"
        "  --analytics-url URL   where the screen-view reports go (default: nowhere)\n"
        "  --scale N             view scale in percent handed to the game\n"
        "  --quit-after SECONDS  quit by itself after that much play\n"
        "  --shot FILE           save a screenshot of the window when quitting\n"
        "  --trace-input         log every input handed to the game\n"
        "  --stats               log frames and steps per second every few seconds\n"
        "  --verbose             show the whole log on the terminal too\n"
        "  --renderer NAME       gl (the GPU, the default where it can be had) or software\n"
        "  --script FILE         play an input script of the headless host, as fast as it goes\n"
        "  --shots DIR           where the script's screenshots go\n"
        "  --log FILE            the script's event log\n"
        "  --bench-frames N      draw each of the script's shots N more times and log the time\n"
        "  --help                show this help and exit\n"
        "  --version             show the version and exit\n");
}

// Accepts decimal whole numbers from -99999 to 99999, with an optional sign; an empty string is
// refused.
bool isInteger(const std::string& v) {
    if (v.empty()) return false;
    // strtol sets errno on overflow but never clears it, so an old ERANGE would make a good number
    // fail.
    errno = 0;
    char* end = nullptr;
    long n = std::strtol(v.c_str(), &end, 10);
    // The end pointer must reach the terminator: "12px" stops at p and is refused, as is a lone
    // "-", where nothing is converted. The bounds also ensure that an accepted value fits an int,
    // which the atoi calls below need.
    return *end == 0 && errno == 0 && n > -100000 && n < 100000;
}

}  // namespace

bool parseDesktopOptions(int argc, char** argv, const Env& env, const std::string& exe,
                         const std::string& builtInAssets, DesktopOptions& o, int& exitCode) {
    // Defaults go in before the walk so that options can overwrite them. An asset folder found
    // near the executable wins over the built-in path.
    o.assets = assetDirNear(exe);
    if (o.assets.empty()) o.assets = builtInAssets;
    o.data = defaultDataDir(env);
    o.lang = localeLanguage(env);
    // Stores one option, with a its name and v its value; false means the value was refused. A
    // name without a branch here would fall through to the final true with nothing stored.
    auto take = [&](const std::string& a, const std::string& v) {
        // The nested conditional selects a bool field and sets it. traceInput is its last case, so
        // a flag added to this test needs its own case too, or it would switch on input tracing.
        if (a == "--trace-input" || a == "--stats" || a == "--fullscreen" || a == "--stretch" ||
            a == "--verbose") {
            (a == "--stats"        ? o.stats
             : a == "--fullscreen" ? o.fullscreen
             : a == "--stretch"    ? o.stretch
             : a == "--verbose"    ? o.verbose
                                   : o.traceInput) = true;
            return true;
        }
        // Shared options are tried before the desktop's own. NotCommon goes on to the chain below,
        // Taken returns true, and any other result returns false.
        auto common = host::parseCommonOption(kProgram, a, v, o);
        if (common != host::OptionResult::NotCommon) {
            // Notes that a seed was named, so that an explicit one can be told from the default
            // whatever its value.
            if (a == "--seed") o.seedGiven = true;
            return common == host::OptionResult::Taken;
        }
        if (a == "--scale") {
            if (!isInteger(v)) {
                std::fprintf(stderr, "%s: --scale takes a whole number (percent)\n", kProgram);
                return false;
            }
            // Kept as the text given, since the number is only checked here, not converted.
            o.scale = v;
        } else if (a == "--quit-after") {
            if (!host::parseSeconds(v, host::kMaxRunSeconds, o.quitAfter)) {
                std::fprintf(stderr,
                             "%s: --quit-after takes seconds, a decimal number up to 86400\n",
                             kProgram);
                return false;
            }
        } else if (a == "--shot") {
            o.shot = v;
        } else if (a == "--renderer") {
            if (v != "gl" && v != "software") {
                std::fprintf(stderr, "%s: --renderer takes gl or software\n", kProgram);
                return false;
            }
            o.renderer = v;
        } else if (a == "--bench-frames") {
            // isInteger must come first, as atoi reports no errors: "5x" would pass as 5. Then 1
            // and 1000 are accepted, 0 and 1001 refused.
            if (!isInteger(v) || std::atoi(v.c_str()) < 1 || std::atoi(v.c_str()) > 1000) {
                std::fprintf(stderr, "%s: --bench-frames takes a whole number from 1 to 1000\n",
                             kProgram);
                return false;
            }
            o.benchFrames = std::atoi(v.c_str());
        } else if (a == "--script" || a == "--shots" || a == "--log") {
            (a == "--script" ? o.script : a == "--shots" ? o.shots : o.log) = v;
        }
        return true;
    };
    // Flags without a value are in the first list, options with one in the second. A new option
    // needs an entry here as well as a branch in take and a line in usage.
    if (!host::walkOptions(argc, argv, kProgram,
                           {"--trace-input", "--stats", "--fullscreen", "--stretch", "--verbose"},
                           {"--scale", "--quit-after", "--shot", "--renderer", "--bench-frames",
                            "--script", "--shots", "--log"},
                           usage, take, exitCode))
        return false;
    // Comes after the walk so that it works on the final folders, not on defaults that an option
    // has replaced.
    host::resolveFolders(o);
    // Tested last because --data can supply a folder where defaultDataDir found none.
    if (o.data.empty()) {
        std::fprintf(stderr, "%s: no home folder to keep the game's data in; pass --data DIR\n",
                     kProgram);
        return false;
    }
    return true;
}

}  // namespace desktop
