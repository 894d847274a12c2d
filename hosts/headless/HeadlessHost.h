#pragma once
#include <string>

#include "HostOptions.h"

namespace headless {

struct HostOptions : host::CommonOptions {
    std::string script;
    std::string log;
    std::string shots;
    // One CSV line a frame (t,screen,input_ms,update_ms,draw_ms); every frame is then drawn.
    std::string profile;
    double until = -1;  // seconds; < 0: end of script + 1 s
    bool demo = false;  // run the engine's demonstration scene instead of the game
};

// Parses argv; on a bad option prints why and returns false with the exit code to use.
bool parseOptions(int argc, char** argv, HostOptions& options, int& exitCode);

// Runs the whole session; returns the process exit code.
int runHeadless(const HostOptions& options);

}  // namespace headless
