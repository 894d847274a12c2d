/*
 * Formats log lines and passes each one to stderr, as the current setting allows, and then to the
 * registered sinks. Plain lines and notices share one path and differ only in whether they reach
 * stderr when just notices are let through. The sinks, the setting and the reentrancy flag live in
 * one state object created on first use.
 */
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
    StderrLines toStderr = StderrLines::All;
    bool inSink = false;  // a sink that logs must not recurse forever
};
LogState& state() {
    static LogState s;
    return s;
}

void emit(const std::string& line, bool isNotice) {
    auto& s = state();
    if (s.toStderr == StderrLines::All || (isNotice && s.toStderr == StderrLines::Notices))
        std::fprintf(stderr, "%s\n", line.c_str());
    // A line logged from inside a sink reaches stderr at most; no sink sees it.
    if (s.inSink) return;
    s.inSink = true;
    // Copy: a sink may remove itself while it runs.
    std::vector<LogSink> sinks;
    for (auto& [h, sink] : s.sinks) sinks.push_back(sink);
    for (auto& sink : sinks) sink(line);
    s.inSink = false;
}

__attribute__((format(printf, 1, 0))) std::string formatted(const char* format, va_list args) {
    // Lines longer than 2047 characters are cut.
    char buf[2048];
    std::vsnprintf(buf, sizeof buf, format, args);
    return buf;
}
}  // namespace

void logLine(const std::string& line) {
    emit(line, false);
}

void noticeLine(const std::string& line) {
    emit(line, true);
}

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string line = formatted(format, args);
    va_end(args);
    logLine(line);
}

void notice(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string line = formatted(format, args);
    va_end(args);
    noticeLine(line);
}

int Log::addSink(LogSink sink) {
    int h = state().nextHandle++;
    state().sinks[h] = std::move(sink);
    return h;
}
void Log::removeSink(int handle) {
    state().sinks.erase(handle);
}
void Log::setStderr(StderrLines lines) {
    state().toStderr = lines;
}

}  // namespace gust
