#include "platform/UrlEncoding.h"

#include <climits>

namespace gust {

// Letters, digits and "-._~" stay; every other byte becomes %XX (upper-case hex), as RFC 3986
// has it for a query value.
std::string urlEncode(std::string_view value) {
    if (value.empty() || value.size() > INT_MAX) return {};
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size() * 3);
    for (char ch : value) {
        auto c = static_cast<unsigned char>(ch);
        bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '.' || c == '_' || c == '~';
        if (keep) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

}  // namespace gust
