#pragma once
// Structured events ("sound", "java", "setting", ...) that backends report as they work. The
// headless host writes them as one JSON object per line; tests subscribe to read them.
#include <functional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace gust {

using Json = nlohmann::ordered_json;

class EventLog {
public:
    // The event arrives as {"ev": name, ...fields} with the fields in the order given.
    using Sink = std::function<void(const Json& event)>;
    static int addSink(Sink sink);
    static void removeSink(int handle);
    static bool hasSinks();
    static void emit(std::string_view ev, const Json& fields = Json::object());

    // An event whose last fields are known only later (a file written in the background): it
    // takes its place in the order now, and whatever is emitted after it reaches the sinks
    // after it, once complete() has given the rest. Gives 0 (and complete() does nothing)
    // when nobody listens.
    static int emitLater(std::string_view ev, const Json& fields);
    static void complete(int ticket, const Json& moreFields);

    // A place in the order for whatever a later step emits (what follows a file written in the
    // background): the events emitted while fillPlace() runs `emitting` take that place, and
    // what was emitted after the place waits for them. Gives 0 (fillPlace then just runs
    // `emitting`) when nobody listens.
    static int holdPlace();
    static void fillPlace(int place, const std::function<void()>& emitting);
};

}  // namespace gust
