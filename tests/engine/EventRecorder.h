#pragma once
// Collects the event log's events (and, when asked, the log's lines) while it lives.
#include <string>
#include <vector>

#include "platform/EventLog.h"
#include "platform/Log.h"

class EventRecorder {
public:
    EventRecorder() {
        events_ = gust::EventLog::addSink([this](const gust::Json& e) { events.push_back(e); });
        lines_ = gust::Log::addSink([this](const std::string& l) { lines.push_back(l); });
    }
    ~EventRecorder() {
        gust::EventLog::removeSink(events_);
        gust::Log::removeSink(lines_);
    }
    EventRecorder(const EventRecorder&) = delete;
    EventRecorder& operator=(const EventRecorder&) = delete;

    // Each event as one line of JSON, as the headless host writes them.
    std::vector<std::string> dumped() const {
        std::vector<std::string> out;
        for (const auto& e : events) out.push_back(e.dump());
        return out;
    }
    bool logged(const std::string& part) const {
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    std::vector<gust::Json> events;
    std::vector<std::string> lines;

private:
    int events_ = 0;
    int lines_ = 0;
};
