/*
 * Decodes 8-bit RGB and RGBA pictures without interlacing into a four-channel image. decodeCommon
 * walks the chunks, checks their checksums, gathers the compressed data and inflates it in one go;
 * unfilterRow then rebuilds the rows from top to bottom, because each may depend on the finished
 * row above. Damaged data or an unsupported format gives an empty result, never a partial picture.
 */
#include "render/PngReader.h"

#include <libdeflate.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gust::png {
namespace {

// PNG numbers are big-endian: bytes 0, 0, 1, 2 give 258. The casts come before the shifts because
// a high first byte shifted by 24 would overflow an int.
uint32_t getU32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// a is the left byte, b the one above, c the upper left. The order of the tests settles ties and
// must match the encoder's, or the error spreads through the rest of the picture.
uint8_t paeth(int a, int b, int c) {
    int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    if (pa <= pb && pa <= pc) return uint8_t(a);
    return uint8_t(pb <= pc ? b : c);
}

// The left neighbour is read from out, where it has already been rebuilt, so bytes must go in
// ascending order. For type 3 with a 5 and b 8 the prediction is 6, and a filtered byte of 250
// wraps to 0.
void unfilterScalar(int type, const uint8_t* f, const uint8_t* prev, uint8_t* out, size_t n,
                    int bpp) {
    for (size_t i = 0; i < n; ++i) {
        int a = i >= size_t(bpp) ? out[i - bpp] : 0, b = prev ? prev[i] : 0,
            c = prev && i >= size_t(bpp) ? prev[i - bpp] : 0;
        int pred = type == 1   ? a
                   : type == 2 ? b
                   : type == 3 ? (a + b) >> 1
                   : type == 4 ? paeth(a, b, c)
                               : 0;
        out[i] = uint8_t(f[i] + pred);
    }
}

#if defined(__SSE2__)
// Copied through an int because a pixel may start at an address not aligned for one.
inline __m128i load4(const uint8_t* p) {
    int v;
    std::memcpy(&v, p, 4);
    return _mm_cvtsi32_si128(v);
}
inline void store4(uint8_t* p, __m128i v) {
    int x = _mm_cvtsi128_si32(v);
    std::memcpy(p, &x, 4);
}
inline __m128i abs16(__m128i x) {
    return _mm_max_epi16(x, _mm_sub_epi16(_mm_setzero_si128(), x));
}

// Four bytes a pixel: each pixel depends on the one before, so one pixel a step, its four
// channels side by side.
void unfilterRgba(int type, const uint8_t* f, const uint8_t* prev, uint8_t* out, size_t n) {
    const __m128i zero = _mm_setzero_si128();
    size_t i = 0;
    switch (type) {
        case 1: {
            // a is the pixel just rebuilt, zero before the first one.
            __m128i a = zero;
            for (; i + 4 <= n; i += 4) {
                a = _mm_add_epi8(a, load4(f + i));
                store4(out + i, a);
            }
            break;
        }
        case 2:
            // This filter looks only upwards, so sixteen bytes can go at once.
            for (; i + 16 <= n; i += 16)
                _mm_storeu_si128(
                    reinterpret_cast<__m128i*>(out + i),
                    _mm_add_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(f + i)),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(prev + i))));
            for (; i < n; ++i) out[i] = uint8_t(f[i] + prev[i]);
            break;
        case 3: {
            __m128i a = zero;
            for (; i + 4 <= n; i += 4) {
                __m128i b = _mm_unpacklo_epi8(load4(prev + i), zero);
                // Added in 16 bits so that the carry survives: 255 and 254 give 509, halved to
                // 254. The SSE2 byte average would round up to 255 and break the picture.
                __m128i avg = _mm_srli_epi16(_mm_add_epi16(a, b), 1);
                __m128i x = _mm_add_epi8(_mm_packus_epi16(avg, avg), load4(f + i));
                store4(out + i, x);
                a = _mm_unpacklo_epi8(x, zero);
            }
            break;
        }
        case 4: {
            __m128i a = zero, c = zero;
            for (; i + 4 <= n; i += 4) {
                __m128i b = _mm_unpacklo_epi8(load4(prev + i), zero);
                // The same distances as in paeth, in signed 16-bit lanes; each channel makes its
                // own choice.
                __m128i pa = abs16(_mm_sub_epi16(b, c)), pb = abs16(_mm_sub_epi16(a, c));
                __m128i pc = abs16(_mm_sub_epi16(_mm_add_epi16(a, b), _mm_add_epi16(c, c)));
                // a where pa <= pb and pa <= pc, else b where pb <= pc, else c.
                __m128i useA =
                    _mm_andnot_si128(_mm_or_si128(_mm_cmpgt_epi16(pa, pb), _mm_cmpgt_epi16(pa, pc)),
                                     _mm_set1_epi16(-1));
                __m128i useB = _mm_andnot_si128(_mm_cmpgt_epi16(pb, pc), _mm_set1_epi16(-1));
                __m128i bc = _mm_or_si128(_mm_and_si128(useB, b), _mm_andnot_si128(useB, c));
                __m128i pred = _mm_or_si128(_mm_and_si128(useA, a), _mm_andnot_si128(useA, bc));
                __m128i x = _mm_add_epi8(_mm_packus_epi16(pred, pred), load4(f + i));
                store4(out + i, x);
                a = _mm_unpacklo_epi8(x, zero);
                // The byte above this pixel is the upper-left neighbour of the next.
                c = b;
            }
            break;
        }
        default:
            std::memcpy(out, f, n);
            return;
    }
    if (i < n) unfilterScalar(type, f + i, prev + i, out + i, n - i, 4);  // never: whole pixels
}
#endif

struct DecompressorDeleter {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

libdeflate_decompressor* decompressor() {
    // One per thread: pictures may be decoded on several threads at once.
    thread_local std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> d(
        libdeflate_alloc_decompressor());
    return d.get();
}

}  // namespace

void unfilterRow(int type, const uint8_t* filtered, const uint8_t* prev, uint8_t* out, size_t count,
                 int bytesPerPixel) {
    if (type == 0) {
        std::memcpy(out, filtered, count);
        return;
    }
    // Only ever filled with zeros and read, so it can be reused between pictures; it grows to the
    // widest row its thread has needed.
    thread_local std::vector<uint8_t> zeros;  // the row above the first
    if (!prev) {
        if (zeros.size() < count) zeros.assign(count, 0);
        prev = zeros.data();
    }
#if defined(__SSE2__)
    if (bytesPerPixel == 4) return unfilterRgba(type, filtered, prev, out, count);
#endif
    unfilterScalar(type, filtered, prev, out, count, bytesPerPixel);
}

std::optional<Image> decodeCommon(const uint8_t* bytes, size_t size) {
    static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The smallest size is the signature and the header chunk: 4 bytes of length, 4 of type, 13 of
    // data and 4 of checksum make the 25.
    if (!bytes || size < 8 + 25 || std::memcmp(bytes, kSignature, 8) != 0) return std::nullopt;
    uint32_t width = 0, height = 0;
    int channels = 0;
    std::vector<uint8_t> joined;
    const uint8_t* stream = nullptr;
    size_t streamSize = 0, idatCount = 0;
    bool ended = false;
    for (size_t at = 8; at + 12 <= size && !ended;) {
        uint32_t length = getU32(bytes + at);
        // The loop condition keeps this subtraction from wrapping. It must come before the
        // checksum, which reads length bytes: in a file of 100 bytes, a chunk at 33 may hold at
        // most 55.
        if (length > size - at - 12) return std::nullopt;
        const uint8_t* type = bytes + at + 4;
        const uint8_t* data = type + 4;
        // The checksum covers the type as well as the data, hence the 4 extra bytes.
        if (libdeflate_crc32(0, type, length + 4) != getU32(data + length)) return std::nullopt;
        bool first = at == 8;
        // The header must be the first chunk and may not appear again.
        if (first != (std::memcmp(type, "IHDR", 4) == 0)) return std::nullopt;
        if (first) {
            if (length != 13) return std::nullopt;
            width = getU32(data);
            height = getU32(data + 4);
            // 8 bits, RGB or RGBA, the standard compression and filters, no interlacing.
            if (data[8] != 8 || (data[9] != 2 && data[9] != 6) || data[10] || data[11] || data[12])
                return std::nullopt;
            channels = data[9] == 6 ? 4 : 3;
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            // A single data chunk is inflated straight from the input; the bytes are copied
            // together only once a second one turns up.
            if (idatCount++ == 0) {
                stream = data;
                streamSize = length;
            } else {
                if (idatCount == 2) joined.assign(stream, stream + streamSize);
                joined.insert(joined.end(), data, data + length);
            }
        } else if (std::memcmp(type, "tRNS", 4) == 0) {
            return std::nullopt;  // a transparent colour: libpng expands it
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            ended = true;
        }
        // Chunks of other types are stepped over once their checksum has passed.
        at += size_t(length) + 12;
    }
    // The size is checked before anything is allocated from it.
    if (!ended || idatCount == 0 || !Image::sizeIsSane(width, height)) return std::nullopt;
    if (idatCount > 1) {
        stream = joined.data();
        streamSize = joined.size();
    }
    size_t rowBytes = size_t(width) * channels;
    // Each row is preceded by its filter type byte, so 100 RGB pixels take 301 bytes.
    size_t total = (rowBytes + 1) * height;
    std::unique_ptr<uint8_t[]> filtered(new uint8_t[total]);
    // With no place given for the actual size, libdeflate reports success only if the output fills
    // total exactly. The buffer starts uninitialised, so the rows below rely on that.
    if (libdeflate_zlib_decompress(decompressor(), stream, streamSize, filtered.get(), total,
                                   nullptr) != LIBDEFLATE_SUCCESS)
        return std::nullopt;
    Image image = Image::uninitialized(int(width), int(height));
    // RGB rows are rebuilt here first, since the filters need the previous row in three-byte
    // pixels and the image holds four.
    std::vector<uint8_t> rgb[2];
    if (channels == 3) rgb[0].resize(rowBytes), rgb[1].resize(rowBytes);
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* row = filtered.get() + (rowBytes + 1) * y;
        if (row[0] > 4) return std::nullopt;
        if (channels == 4) {
            // RGBA rows are rebuilt in place, with the image's own previous row as the one above.
            uint8_t* out = image.data() + image.stride() * y;
            unfilterRow(row[0], row + 1, y ? out - image.stride() : nullptr, out, rowBytes, 4);
            continue;
        }
        // The two buffers swap roles on every row: row 5 is written to rgb[1] and reads row 4 from
        // rgb[0].
        std::vector<uint8_t>&cur = rgb[y & 1], &prev = rgb[(y + 1) & 1];
        unfilterRow(row[0], row + 1, y ? prev.data() : nullptr, cur.data(), rowBytes, 3);
        uint8_t* out = image.data() + image.stride() * y;
        for (uint32_t x = 0; x < width; ++x) {
            out[4 * x] = cur[3 * x];
            out[4 * x + 1] = cur[3 * x + 1];
            out[4 * x + 2] = cur[3 * x + 2];
            out[4 * x + 3] = 255;
        }
    }
    return image;
}

}  // namespace gust::png
