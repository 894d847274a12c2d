/*
 * Converts samples to a 16-bit mono WAV and back. wavBytes builds the whole file in memory for
 * writeWav to store, and readWav walks the chunks of a file until it finds the samples, passing
 * over the format chunk unread. Writing scales by 32000 and reading by 1/32768, so a sample of 1.0
 * comes back as about 0.977.
 */
#include "Wav.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

#include "PngWriter.h"

namespace assetgen {

std::vector<uint8_t> wavBytes(const Samples& s) {
    std::vector<uint8_t> b;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        b.push_back(uint8_t(v));
        b.push_back(uint8_t(v >> 8));
    };
    uint32_t data = uint32_t(s.size() * 2);
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own first 8 bytes: one second has 44100 bytes of data and gives
    // 44136.
    u32(36 + data);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    u32(16);
    u16(1);
    u16(1);
    u32(kSampleRate);
    u32(kSampleRate * 2);
    u16(2);
    u16(16);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    u32(data);
    for (float v : s) u16(uint16_t(int16_t(std::lround(std::clamp(v, -1.f, 1.f) * 32000))));
    return b;
}

bool writeWav(const std::string& path, const Samples& s) {
    std::vector<uint8_t> b = wavBytes(s);
    return writeFile(path, b.data(), b.size());
}

// Reads the PCM of a 16-bit mono WAV (what espeak-ng writes).
bool readWav(const std::string& path, Samples& out) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), {});
    if (b.size() < 44 || std::memcmp(b.data(), "RIFF", 4) != 0) return false;
    size_t p = 12;
    while (p + 8 <= b.size()) {
        uint32_t len = b[p + 4] | b[p + 5] << 8 | b[p + 6] << 16 | uint32_t(b[p + 7]) << 24;
        if (std::memcmp(&b[p], "data", 4) == 0) {
            // The stated length may exceed what the file holds, so it is limited to the bytes
            // present.
            size_t n = std::min<size_t>(len, b.size() - p - 8) / 2;
            out.resize(n);
            for (size_t i = 0; i < n; ++i)
                out[i] = int16_t(b[p + 8 + 2 * i] | b[p + 9 + 2 * i] << 8) / 32768.f;
            return true;
        }
        // Chunks are padded to an even length: one of 5 bytes moves `p` on by 14.
        p += 8 + len + (len & 1);
    }
    return false;
}

}  // namespace assetgen
