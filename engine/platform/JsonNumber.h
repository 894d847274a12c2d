#pragma once
// Floats written into JSON (settings, event logs) in their shortest decimal form, so that 0.7f
// reads as 0.7 rather than 0.699999988079071 and still parses back to the same float.
#include <charconv>
#include <cmath>

namespace gust {

inline double shortestDouble(float v) {
    if (!std::isfinite(v)) return v;
    char buf[32];
    auto written = std::to_chars(buf, buf + sizeof buf, v);
    double d = v;
    if (written.ec == std::errc()) std::from_chars(buf, written.ptr, d);
    return d;
}

}  // namespace gust
