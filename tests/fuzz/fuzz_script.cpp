// Headless scripts of any kind: a named bad line, or events in time order.
#include <cstdlib>
#include <string>

#include "Script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    headless::ScriptError error;
    auto script = headless::parseScript({reinterpret_cast<const char*>(data), size}, &error);
    if (!script) return 0;
    long last = 0;
    for (const auto& e : script->events) {
        if (e.frame < last) std::abort();
        last = e.frame;
    }
    return 0;
}
