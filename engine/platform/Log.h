#pragma once
// The engine's log: printf-style lines to stderr and to every registered sink (the headless
// host's event log, tests that read what was logged).
#include <functional>
#include <string>

namespace gust {

using LogSink = std::function<void(const std::string& line)>;

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logLine(const std::string& line);

class Log {
public:
    static int addSink(LogSink sink);
    static void removeSink(int handle);
    // stderr output on or off (tests switch it off to keep their output short).
    static void setStderr(bool on);
};

}  // namespace gust
