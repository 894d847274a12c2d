#pragma once
// The command-line options every host takes the same way: where the pack and the writable
// folder are, the window size, the language, the random seed and the analytics address.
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

// Walks argv as "--name value" pairs; the names in `flags` take no value and are handed over
// with "". `take` returns false to stop on a bad option (after saying why). --help and -h
// print `usage` and stop with exit code 0; a missing value stops with 2.
using OptionTaker = std::function<bool(const std::string& name, const std::string& value)>;
bool walkOptions(int argc, char** argv, const char* program, const std::set<std::string>& flags,
                 void (*usage)(), const OptionTaker& take, int& exitCode);

// "WIDTHxHEIGHT", each side 16 to 8192 pixels.
bool parseWindowSize(const std::string& text, int& width, int& height);

}  // namespace host
