#pragma once
// The headless input script: one command a line, compiled to events at frame numbers of the
// fixed 1/60 s step.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace headless {

enum class EventKind { Down, Move, Up, Back, Background, Foreground, Surface, Java, Shot, Quit };

struct ScriptEvent {
    long frame = 0;  // happens before this frame is stepped, i.e. at time frame / 60
    EventKind kind = EventKind::Quit;
    float x = 0, y = 0;  // design points, y up
    int id = 0;
    std::string name, arg;
    int line = 0;
};

struct Script {
    std::vector<ScriptEvent> events;  // in order of frame, then of writing
    long endFrame = 0;                // the frame the script's last command reached
    bool hasQuit = false;
};

struct ScriptError {
    int line = 0;
    std::string message;
};

constexpr double kStep = 1.0 / 60.0;
// The largest script file the host reads (a real one is a few kilobytes).
constexpr size_t kMaxScriptBytes = 4u << 20;
long framesFor(double seconds);

// Parses the whole text; the first bad line is reported and nothing is returned. A UTF-8
// byte-order mark at the start is skipped; numbers are plain decimals ("12", "-0.5").
std::optional<Script> parseScript(const std::string& text, ScriptError* error);

const char* eventKindName(EventKind kind);

}  // namespace headless
