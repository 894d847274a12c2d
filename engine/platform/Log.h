#pragma once
// The engine's log: printf-style lines to stderr and to every registered sink (the headless
// host's event log, a host's log file, tests that read what was logged). A notice is a line for
// the person running the program (a start-up problem, where a file was saved): a host that
// keeps the terminal quiet still shows notices there.
#include <functional>
#include <string>

namespace gust {

using LogSink = std::function<void(const std::string& line)>;

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logLine(const std::string& line);
void notice(const char* format, ...) __attribute__((format(printf, 1, 2)));
void noticeLine(const std::string& line);

// Which lines reach stderr; every line reaches the sinks.
enum class StderrLines { All, Notices, None };

class Log {
public:
    static int addSink(LogSink sink);
    static void removeSink(int handle);
    static void setStderr(StderrLines lines);
    // All or None (tests switch it off to keep their output short).
    static void setStderr(bool on) { setStderr(on ? StderrLines::All : StderrLines::None); }
};

}  // namespace gust
