#include "platform/EventLog.h"

#include <deque>
#include <map>
#include <vector>

namespace gust {
namespace {
std::map<int, EventLog::Sink>& sinks() {
    static std::map<int, EventLog::Sink> s;
    return s;
}
int nextHandle = 1;

// Events waiting behind one still to be completed, in the order they were emitted.
struct Waiting {
    int ticket = 0;  // 0: complete
    Json event;
};
std::deque<Waiting>& waiting() {
    static std::deque<Waiting> w;
    return w;
}
int nextTicket = 1;

Json eventOf(std::string_view ev, const Json& fields) {
    Json event = Json::object();
    event["ev"] = ev;
    if (fields.is_object())
        for (auto it = fields.begin(); it != fields.end(); ++it) event[it.key()] = it.value();
    return event;
}

void deliver(const Json& event) {
    std::vector<EventLog::Sink> copy;
    for (auto& [h, s] : sinks()) copy.push_back(s);
    for (auto& s : copy) s(event);
}

// Hands on the complete events at the front; a sink may emit again meanwhile.
void deliverReady() {
    static bool delivering = false;
    if (delivering) return;
    delivering = true;
    auto& w = waiting();
    while (!w.empty() && w.front().ticket == 0) {
        Json event = std::move(w.front().event);
        w.pop_front();
        deliver(event);
    }
    delivering = false;
}
}  // namespace

int EventLog::addSink(Sink sink) {
    int h = nextHandle++;
    sinks()[h] = std::move(sink);
    return h;
}
void EventLog::removeSink(int handle) {
    sinks().erase(handle);
}
bool EventLog::hasSinks() {
    return !sinks().empty();
}

void EventLog::emit(std::string_view ev, const Json& fields) {
    if (sinks().empty()) return;
    if (waiting().empty()) return deliver(eventOf(ev, fields));
    waiting().push_back({0, eventOf(ev, fields)});
    deliverReady();
}

int EventLog::emitLater(std::string_view ev, const Json& fields) {
    if (sinks().empty()) return 0;
    const int ticket = nextTicket++;
    waiting().push_back({ticket, eventOf(ev, fields)});
    return ticket;
}

void EventLog::complete(int ticket, const Json& moreFields) {
    if (ticket == 0) return;
    for (Waiting& w : waiting()) {
        if (w.ticket != ticket) continue;
        for (auto it = moreFields.begin(); it != moreFields.end(); ++it)
            w.event[it.key()] = it.value();
        w.ticket = 0;
        break;
    }
    deliverReady();
}

}  // namespace gust
