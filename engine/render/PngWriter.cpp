#include "render/PngWriter.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "render/PngFilter.h"

namespace gust::png {
namespace {

// libdeflate level 3 is the fastest level whose files stay within a tenth of libpng's default
// size on busy full-window scenes; level 2 is just over, higher levels cost time for a few
// per cent.
constexpr int kDeflateLevel = 3;
// Compressed data is written in IDAT chunks of at most this size, far below the format's
// 2^31 limit and the 32-bit lengths zlib's crc32 takes.
constexpr size_t kMaxIdatBytes = size_t(1) << 20;
constexpr uint8_t kPaethFilterType = 4;

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

void putU32(uint8_t* at, uint32_t v) {
    at[0] = uint8_t(v >> 24);
    at[1] = uint8_t(v >> 16);
    at[2] = uint8_t(v >> 8);
    at[3] = uint8_t(v);
}

void appendChunk(std::vector<uint8_t>& out, const char (&type)[5], const uint8_t* data,
                 size_t size) {
    uint8_t head[8];
    putU32(head, uint32_t(size));
    std::memcpy(head + 4, type, 4);
    out.insert(out.end(), head, head + 8);
    if (size) out.insert(out.end(), data, data + size);
    uLong crc = crc32(0, head + 4, 4);
    if (size) crc = crc32(crc, data, uInt(size));
    uint8_t tail[4];
    putU32(tail, uint32_t(crc));
    out.insert(out.end(), tail, tail + 4);
}

struct CompressorDeleter {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};
using Compressor = std::unique_ptr<libdeflate_compressor, CompressorDeleter>;

// Without alpha the rows are first packed to three bytes a pixel.
void packRgb(const uint8_t* rgba, int width, uint8_t* rgb) {
    for (int x = 0; x < width; ++x, rgba += 4, rgb += 3) {
        rgb[0] = rgba[0];
        rgb[1] = rgba[1];
        rgb[2] = rgba[2];
    }
}

// Every row as the decoder will see it: a filter-type byte, then the filtered bytes.
std::unique_ptr<uint8_t[]> filterRows(const uint8_t* rgba, int width, int height, int bpp) {
    const size_t rowBytes = size_t(width) * bpp, rgbaStride = size_t(width) * 4;
    auto filtered = std::make_unique_for_overwrite<uint8_t[]>((rowBytes + 1) * height);
    std::vector<uint8_t> zeros(rowBytes, 0), packed, packedPrev;
    if (bpp == 3) {
        packed.resize(rowBytes);
        packedPrev.resize(rowBytes);
    }
    FilterRowFn filter = paethFilterRow();
    const uint8_t* prev = zeros.data();
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = rgba + rgbaStride * y;
        if (bpp == 3) {
            packRgb(row, width, packed.data());
            row = packed.data();
        }
        uint8_t* out = filtered.get() + (rowBytes + 1) * y;
        out[0] = kPaethFilterType;
        filter(row, prev, out + 1, rowBytes, bpp);
        if (bpp == 3) {
            packed.swap(packedPrev);
            prev = packedPrev.data();
        } else {
            prev = row;
        }
    }
    return filtered;
}

std::vector<uint8_t> encode(const uint8_t* rgba, int width, int height, bool withAlpha) {
    const int bpp = withAlpha ? 4 : 3;
    const size_t filteredSize = (size_t(width) * bpp + 1) * height;
    auto filtered = filterRows(rgba, width, height, bpp);

    Compressor compressor{libdeflate_alloc_compressor(kDeflateLevel)};
    if (!compressor) return {};
    const size_t bound = libdeflate_zlib_compress_bound(compressor.get(), filteredSize);
    auto compressed = std::make_unique_for_overwrite<uint8_t[]>(bound);
    const size_t compressedSize = libdeflate_zlib_compress(compressor.get(), filtered.get(),
                                                           filteredSize, compressed.get(), bound);
    if (compressedSize == 0) return {};
    filtered.reset();

    std::vector<uint8_t> out;
    out.reserve(sizeof kSignature + 25 + compressedSize +
                12 * (compressedSize / kMaxIdatBytes + 2));
    out.insert(out.end(), std::begin(kSignature), std::end(kSignature));
    uint8_t header[13];
    putU32(header, uint32_t(width));
    putU32(header + 4, uint32_t(height));
    header[8] = 8;                             // bits per channel
    header[9] = withAlpha ? 6 : 2;             // colour type: RGBA or RGB
    header[10] = header[11] = header[12] = 0;  // deflate, adaptive filtering, not interlaced
    appendChunk(out, "IHDR", header, sizeof header);
    for (size_t at = 0; at < compressedSize; at += kMaxIdatBytes)
        appendChunk(out, "IDAT", compressed.get() + at,
                    std::min(kMaxIdatBytes, compressedSize - at));
    appendChunk(out, "IEND", nullptr, 0);
    return out;
}

}  // namespace

std::vector<uint8_t> encodeRgba8(const uint8_t* rgba, int width, int height, bool withAlpha) {
    if (!rgba || width <= 0 || height <= 0) return {};
    try {
        return encode(rgba, width, height, withAlpha);
    } catch (const std::bad_alloc&) {
        return {};
    }
}

}  // namespace gust::png
