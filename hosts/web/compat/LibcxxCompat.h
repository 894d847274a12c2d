#pragma once
// Forced into every file of the web build: what the C++20 library of Debian's Emscripten
// (libc++ 14) still lacks and the engine uses. Each piece is there only while the library has
// none of its own.
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>

namespace breezle_compat {

template <class T>
inline std::from_chars_result parse(const char* first, const char* last, T& value) {
    if (first >= last || *first == '+' || std::isspace(static_cast<unsigned char>(*first)))
        return {first, std::errc::invalid_argument};
    // strtod would read hexadecimal and skip spaces; from_chars reads "0x1" as 0 then "x1".
    std::string text(first, last);
    size_t digits = text[0] == '-' ? 1 : 0;
    if (text.size() > digits + 1 && text[digits] == '0' && (text[digits + 1] | 0x20) == 'x')
        text.resize(digits + 1);
    if (text.size() > digits && text[digits] == '-') return {first, std::errc::invalid_argument};
    errno = 0;
    char* end = nullptr;
    double d = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return {first, std::errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    if (errno == ERANGE) return {stop, std::errc::result_out_of_range};
    if constexpr (std::is_same_v<T, float>) {
        if (std::isfinite(d) && std::fabs(d) > 3.4028234663852886e38)
            return {stop, std::errc::result_out_of_range};
    }
    value = static_cast<T>(d);
    return {stop, std::errc()};
}

}  // namespace breezle_compat

namespace std {

#if !defined(__cpp_lib_smart_ptr_for_overwrite)
template <class T>
requires is_unbounded_array_v<T> unique_ptr<T> make_unique_for_overwrite(size_t n) {
    return unique_ptr<T>(new remove_extent_t<T>[n]);
}
template <class T>
requires(!is_array_v<T>) unique_ptr<T> make_unique_for_overwrite() {
    return unique_ptr<T>(new T);
}
#endif

// Floating-point from_chars and to_chars (general format), made of strtod and snprintf with the
// same contract: no leading spaces or '+', the longest number read, out-of-range values
// reported; to_chars writes the shortest text that reads back exactly.
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
    return breezle_compat::parse(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, float& value) {
    return breezle_compat::parse(first, last, value);
}
template <class T>
requires is_floating_point_v<T> to_chars_result to_chars(char* first, char* last, T value) {
    char buf[48];
    int n = 0;
    const int most = is_same_v<T, float> ? 9 : 17;
    for (int precision = 1; precision <= most; ++precision) {
        n = snprintf(buf, sizeof buf, "%.*g", precision, static_cast<double>(value));
        if (n <= 0 || isnan(value) || static_cast<T>(strtod(buf, nullptr)) == value) break;
    }
    if (n <= 0 || n > last - first) return {last, errc::value_too_large};
    memcpy(first, buf, static_cast<size_t>(n));
    return {first + n, errc()};
}

}  // namespace std
