#include "platform/EventLog.h"

#include <map>
#include <vector>

namespace gust {
namespace {
std::map<int, EventLog::Sink>& sinks() {
    static std::map<int, EventLog::Sink> s;
    return s;
}
int nextHandle = 1;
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
    Json event = Json::object();
    event["ev"] = ev;
    if (fields.is_object())
        for (auto it = fields.begin(); it != fields.end(); ++it) event[it.key()] = it.value();
    std::vector<Sink> copy;
    for (auto& [h, s] : sinks()) copy.push_back(s);
    for (auto& s : copy) s(event);
}

}  // namespace gust
