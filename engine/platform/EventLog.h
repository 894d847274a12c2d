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
};

}  // namespace gust
