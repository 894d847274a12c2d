#pragma once
// The command-line options every host takes the same way: where the pack and the writable
// folder are, the window size, the language, the random seed and the analytics address.
#include <cstdio>
#include <functional>
#include <set>
#include <string>

namespace host {

struct CommonOptions {
    std::string assets;
    std::string data;
    unsigned seed = 1;
    int windowWidth = 1024, windowHeight = 768;
    std::string lang = "en";
    std::string analyticsUrl;
};

enum class OptionResult {
    NotCommon,  // not one of the shared options: the host looks at it itself
    Taken,      // understood and stored
    Bad,        // a shared option with a bad value; the reason went to stderr
};

// One "--name value" pair. `program` prefixes the error line ("breezle: --seed takes ...").
OptionResult parseCommonOption(const char* program, const std::string& name,
                               const std::string& value, CommonOptions& options);

// The options parseCommonOption() takes, each with a value.
const std::set<std::string>& commonValueOptions();

// Walks argv as "--name value" pairs; the names in `flags` take no value and are handed over
// with "", those in `valued` (and the common ones) take one; any other name is an unknown
// option. A value that looks like another option ("--data --log x") is refused: the option
// before it was given none. `take` returns false to stop on a bad option (after saying why). --help
// and -h print `usage` on stdout and --version the program's version, and stop with exit code 0; a
// missing value prints `usage` on stderr and stops with 2.
using OptionTaker = std::function<bool(const std::string& name, const std::string& value)>;
using UsagePrinter = void (*)(std::FILE* to);
bool walkOptions(int argc, char** argv, const char* program, const std::set<std::string>& flags,
                 const std::set<std::string>& valued, UsagePrinter usage, const OptionTaker& take,
                 int& exitCode);

// "breezle 1.2.3": the version the build was made from.
const char* programVersion();

// Makes the asset and data folders absolute against the working folder the program started
// in, so that every later use (a file the game writes and reads back, a path in a log line)
// names the same place.
void resolveFolders(CommonOptions& options);

// Strictly decimal numbers, as people write them: digits, for seconds also one point and
// more digits. No sign, exponent, hex, spaces or anything after the number.
bool parseWholeNumber(const std::string& text, unsigned long long max, unsigned long long& out);
bool parseSeconds(const std::string& text, double max, double& out);

// The longest time a host runs on its own (--until, --quit-after), and the script's limit too.
inline constexpr double kMaxRunSeconds = 24 * 3600;

// The writable folder at start: created when missing, a small file written and removed to
// prove it takes writes, and our own stale temporaries (".NAME.tmp", left by a write that a
// killed process never finished) removed. False with the reason when it cannot be written.
bool prepareDataFolder(const std::string& dir, std::string& why);

// An asset pack is a folder holding the text table; without it every picture, sound and
// text of the game would be a placeholder. False with the reason.
inline constexpr const char* kPackMark = "MultiLanguage.plist";
bool checkAssetFolder(const std::string& dir, std::string& why);

// "WIDTHxHEIGHT", digits only, each side 16 to 8192 pixels.
bool parseWindowSize(const std::string& text, int& width, int& height);

}  // namespace host
