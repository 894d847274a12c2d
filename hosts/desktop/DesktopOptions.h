#pragma once
#include <string>

#include "DesktopPaths.h"
#include "HostOptions.h"

namespace desktop {

struct DesktopOptions : host::CommonOptions {
    bool seedGiven = false;   // without --seed every run gets a seed of its own
    std::string scale;        // --scale N: sent to the game as the view-scale callback
    double quitAfter = -1;    // seconds of play, then quit by itself; < 0: never
    std::string shot;         // screenshot of the window written when quitting
    bool traceInput = false;  // log every input handed to the game
    bool stats = false;       // log frames and steps per second every few seconds
    bool verbose = false;     // every log line on the terminal too, not only the notices
    bool fullscreen = false;  // start full screen (F11 toggles)
    bool stretch = false;     // stretch the 4:3 picture to the window instead of letterboxing
    // --renderer gl|software; empty: the GPU when a context of the needed version can be made
    std::string renderer;
    // --script FILE: plays the headless host's input script on its virtual clock, as fast as
    // it goes, drawing only its shots (into --shots DIR) and writing its event log (--log FILE)
    std::string script, shots, log;
    int benchFrames = 0;  // --bench-frames N: each shot drawn N more times and timed
};

// Parses argv over the defaults: the asset pack found next to the program (else
// `builtInAssets`), the user's data folder and locale language. On a bad option prints why and
// returns false with the exit code to use.
bool parseDesktopOptions(int argc, char** argv, const Env& env, const std::string& exe,
                         const std::string& builtInAssets, DesktopOptions& options, int& exitCode);

}  // namespace desktop
