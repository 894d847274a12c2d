#pragma once
#include <string>

namespace headless {

struct HostOptions {
    std::string assets;
    std::string data;
    std::string script;
    std::string log;
    std::string shots;
    unsigned seed = 1;
    int windowWidth = 1024, windowHeight = 768;
    double until = -1;  // seconds; < 0: end of script + 1 s
    std::string lang = "en";
    std::string analyticsUrl;
};

// Parses argv; on a bad option prints why and returns false with the exit code to use.
bool parseOptions(int argc, char** argv, HostOptions& options, int& exitCode);

// Runs the whole session; returns the process exit code.
int runHeadless(const HostOptions& options);

}  // namespace headless
