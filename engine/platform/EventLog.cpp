/*
 * Hands events to the registered sinks at once while nothing is held up, and through one queue
 * otherwise, so that later events wait behind unfinished ones. A queue entry with a non-zero
 * ticket blocks everything behind it. complete() clears an event's ticket and fillPlace() erases a
 * held place, and both then run deliverReady(), which empties the queue up to the next blocking
 * entry.
 */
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
    bool place = false;  // a held place (holdPlace), not an event
};
std::deque<Waiting>& waiting() {
    static std::deque<Waiting> w;
    return w;
}
int nextTicket = 1;
int filling = 0;  // the held place that events go to now, if any

// Queues an event, before the place being filled if there is one.
void queue(Waiting w) {
    auto& q = waiting();
    // Inserting right before the place keeps the order among its events: with T still to be
    // completed, filling place 5 in [T, 5, X] with A and then B gives [T, A, B, 5, X].
    if (filling != 0)
        for (auto it = q.begin(); it != q.end(); ++it)
            if (it->place && it->ticket == filling) {
                q.insert(it, std::move(w));
                return;
            }
    q.push_back(std::move(w));
}

Json eventOf(std::string_view ev, const Json& fields) {
    Json event = Json::object();
    event["ev"] = ev;
    if (fields.is_object())
        for (auto it = fields.begin(); it != fields.end(); ++it) event[it.key()] = it.value();
    return event;
}

void deliver(const Json& event) {
    // The sinks are copied because one may add or remove sinks while it runs; a sink removed
    // midway still gets this event.
    std::vector<EventLog::Sink> copy;
    for (auto& [h, s] : sinks()) copy.push_back(s);
    for (auto& s : copy) s(event);
}

// Hands on the complete events at the front; a sink may emit again meanwhile.
void deliverReady() {
    static bool delivering = false;
    // A nested call leaves the queue to the outer loop, which looks at the front again after each
    // delivery.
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
    queue({0, eventOf(ev, fields)});
    deliverReady();
}

int EventLog::emitLater(std::string_view ev, const Json& fields) {
    if (sinks().empty()) return 0;
    const int ticket = nextTicket++;
    queue({ticket, eventOf(ev, fields)});
    return ticket;
}

int EventLog::holdPlace() {
    if (sinks().empty()) return 0;
    const int ticket = nextTicket++;
    queue({ticket, Json(), true});
    return ticket;
}

void EventLog::fillPlace(int place, const std::function<void()>& emitting) {
    struct Filling {
        int outer = filling;
        explicit Filling(int place) { filling = place; }
        // Runs also when emitting() throws, and puts the outer place back, so fillPlace() calls
        // can nest.
        ~Filling() { filling = outer; }
    };
    {
        Filling into(place);
        emitting();
    }
    if (place == 0) return;
    auto& q = waiting();
    for (auto it = q.begin(); it != q.end(); ++it)
        if (it->place && it->ticket == place) {
            q.erase(it);
            break;
        }
    deliverReady();
}

void EventLog::complete(int ticket, const Json& moreFields) {
    if (ticket == 0) return;
    for (Waiting& w : waiting()) {
        // Places share the ticket numbers with events but are ended only by fillPlace().
        if (w.ticket != ticket || w.place) continue;
        for (auto it = moreFields.begin(); it != moreFields.end(); ++it)
            w.event[it.key()] = it.value();
        w.ticket = 0;
        break;
    }
    deliverReady();
}

}  // namespace gust
