/*
 * Turns base64 text into bytes by gathering six bits per character and writing three bytes for
 * each full group of four. A table built at compile time maps characters to their values, with -1
 * for those outside the alphabet, and a short last group is written out after the loop.
 */
#include "data/Base64.h"

#include <array>

namespace gust {
namespace {

constexpr std::array<int8_t, 256> makeTable() {
    std::array<int8_t, 256> t{};
    for (auto& v : t) v = -1;
    constexpr std::string_view alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (size_t i = 0; i < alphabet.size(); ++i) t[static_cast<uint8_t>(alphabet[i])] = int8_t(i);
    return t;
}
constexpr auto kTable = makeTable();

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

}  // namespace

std::optional<std::vector<uint8_t>> decodeBase64(std::string_view text) {
    std::vector<uint8_t> out;
    out.reserve(text.size() * 3 / 4);
    uint32_t bits = 0;
    int count = 0;
    bool padding = false;
    for (char c : text) {
        if (isSpace(c)) continue;
        if (c == '=') {
            padding = true;
            continue;
        }
        // The cast matters where char is signed: a byte above 127 would otherwise become a
        // negative index.
        int8_t v = kTable[static_cast<uint8_t>(c)];
        if (v < 0 || padding) return std::nullopt;  // nothing may follow the padding
        bits = (bits << 6) | uint32_t(v);
        if (++count == 4) {
            // "TWFu" gives 19, 22, 5 and 46, which join to 0x4D616E: the bytes 77, 97 and 110.
            out.push_back(uint8_t(bits >> 16));
            out.push_back(uint8_t(bits >> 8));
            out.push_back(uint8_t(bits));
            bits = 0;
            count = 0;
        }
    }
    // A single leftover character carries six bits, too few for a byte.
    if (count == 1) return std::nullopt;
    // Two leftover characters hold 12 bits and three hold 18; the lowest 4 or 2 are filler and are
    // dropped, so "TQ" gives 77.
    if (count == 2) out.push_back(uint8_t(bits >> 4));
    if (count == 3) {
        out.push_back(uint8_t(bits >> 10));
        out.push_back(uint8_t(bits >> 2));
    }
    return out;
}

}  // namespace gust
