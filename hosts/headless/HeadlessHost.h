#pragma once
#include <functional>
#include <string>

#include "HostOptions.h"

namespace headless {

struct HostOptions : host::CommonOptions {
    std::string script;
    std::string log;
    std::string shots;
    double until = -1;  // seconds; < 0: end of script + 1 s
    bool demo = false;  // run the engine's demonstration scene instead of the game
};

// Parses argv; on a bad option prints why and returns false with the exit code to use.
bool parseOptions(int argc, char** argv, HostOptions& options, int& exitCode);

// How a host that draws otherwise takes part in a scripted run (the desktop window playing a
// script). Empty members: the software renderer's frame, and nothing to do for a surface.
struct DrawingHooks {
    // Writes the picture the window shows to `path` (a PNG); false with the reason.
    std::function<bool(const std::string& path, std::string* error)> writeShot;
    // The graphics context was made again (the script's `surface`), before the game hears it.
    std::function<void()> surfaceRecreated;
};

// Runs the whole session; returns the process exit code.
int runHeadless(const HostOptions& options, const DrawingHooks& hooks = {});

}  // namespace headless
