#include "platform/Log.h"

#include <cstdarg>
#include <cstdio>
#include <map>
#include <vector>

namespace gust {
namespace {
struct LogState {
    std::map<int, LogSink> sinks;
    int nextHandle = 1;
    bool toStderr = true;
    bool inSink = false;  // a sink that logs must not recurse forever
};
LogState& state() {
    static LogState s;
    return s;
}
}  // namespace

void logLine(const std::string& line) {
    auto& s = state();
    if (s.toStderr) std::fprintf(stderr, "%s\n", line.c_str());
    if (s.inSink) return;
    s.inSink = true;
    // Copy: a sink may remove itself while it runs.
    std::vector<LogSink> sinks;
    for (auto& [h, sink] : s.sinks) sinks.push_back(sink);
    for (auto& sink : sinks) sink(line);
    s.inSink = false;
}

void log(const char* format, ...) {
    char buf[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    logLine(buf);
}

int Log::addSink(LogSink sink) {
    int h = state().nextHandle++;
    state().sinks[h] = std::move(sink);
    return h;
}
void Log::removeSink(int handle) {
    state().sinks.erase(handle);
}
void Log::setStderr(bool on) {
    state().toStderr = on;
}

}  // namespace gust
