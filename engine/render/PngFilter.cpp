/*
 * Filters a row for PNG encoding in two ways that give the same bytes. Both treat the first pixel
 * apart; the SSE2 one then works in blocks of sixteen and leaves the tail to the scalar loop.
 * paethFilterRow picks between them at compile time, and without SSE2 both names run the scalar
 * code.
 */
#include "render/PngFilter.h"

#include <cstdlib>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gust::png {
namespace {

// Ties go to left, then up, as every PNG decoder expects.
inline uint8_t paethPredictor(int left, int up, int upLeft) {
    // The estimate is left + up - upLeft, and these are its distances from the three neighbours,
    // simplified. With left 10, up 20 and upLeft 12 the estimate is 18, the distances are 8, 2 and
    // 6, and up is chosen.
    int toLeft = std::abs(up - upLeft), toUp = std::abs(left - upLeft),
        toUpLeft = std::abs(left + up - 2 * upLeft);
    if (toLeft <= toUp && toLeft <= toUpLeft) return uint8_t(left);
    return uint8_t(toUp <= toUpLeft ? up : upLeft);
}

// The first pixel has no left neighbour: its predictor is the byte above.
inline void filterFirstPixel(const uint8_t* row, const uint8_t* prev, uint8_t* out, size_t count,
                             int bpp) {
    // The difference wraps modulo 256: 3 - 5 is stored as 254.
    for (size_t i = 0; i < size_t(bpp) && i < count; ++i) out[i] = uint8_t(row[i] - prev[i]);
}

// Needs i to be at least bpp, since it reads bpp bytes back in both rows.
inline void filterScalarFrom(size_t i, const uint8_t* row, const uint8_t* prev, uint8_t* out,
                             size_t count, int bpp) {
    for (; i < count; ++i)
        out[i] = uint8_t(row[i] - paethPredictor(row[i - bpp], prev[i], prev[i - bpp]));
}

}  // namespace

void paethFilterRowScalar(const uint8_t* row, const uint8_t* prev, uint8_t* out, size_t count,
                          int bpp) {
    filterFirstPixel(row, prev, out, count, bpp);
    filterScalarFrom(size_t(bpp), row, prev, out, count, bpp);
}

#if defined(__SSE2__)
namespace {

inline __m128i abs16(__m128i x) {
    return _mm_max_epi16(x, _mm_sub_epi16(_mm_setzero_si128(), x));
}

inline __m128i select16(__m128i mask, __m128i ifSet, __m128i ifClear) {
    return _mm_or_si128(_mm_and_si128(mask, ifSet), _mm_andnot_si128(mask, ifClear));
}

// Eight predictors in 16-bit lanes, the same choice as paethPredictor.
inline __m128i paethPredictor8(__m128i left, __m128i up, __m128i upLeft) {
    __m128i toLeft = abs16(_mm_sub_epi16(up, upLeft)), toUp = abs16(_mm_sub_epi16(left, upLeft)),
            toUpLeft = abs16(_mm_sub_epi16(_mm_add_epi16(left, up), _mm_add_epi16(upLeft, upLeft)));
    // Left loses only when strictly farther, which keeps ties as in paethPredictor.
    __m128i notLeft =
        _mm_or_si128(_mm_cmpgt_epi16(toLeft, toUp), _mm_cmpgt_epi16(toLeft, toUpLeft));
    __m128i upOrUpLeft = select16(_mm_cmpgt_epi16(toUp, toUpLeft), upLeft, up);
    return select16(notLeft, upOrUpLeft, left);
}

inline __m128i load(const uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

}  // namespace

void paethFilterRowSse2(const uint8_t* row, const uint8_t* prev, uint8_t* out, size_t count,
                        int bpp) {
    filterFirstPixel(row, prev, out, count, bpp);
    const __m128i zero = _mm_setzero_si128();
    size_t i = size_t(bpp);
    // With count 40 and bpp 4 the blocks start at 4 and 20, and bytes 36 to 39 are left for the
    // scalar loop.
    for (; i + 16 <= count; i += 16) {
        __m128i left = load(row + i - bpp), up = load(prev + i), upLeft = load(prev + i - bpp);
        // Widened to 16 bits because left + up - 2 * upLeft runs from -510 to 510.
        __m128i lo = paethPredictor8(_mm_unpacklo_epi8(left, zero), _mm_unpacklo_epi8(up, zero),
                                     _mm_unpacklo_epi8(upLeft, zero));
        __m128i hi = paethPredictor8(_mm_unpackhi_epi8(left, zero), _mm_unpackhi_epi8(up, zero),
                                     _mm_unpackhi_epi8(upLeft, zero));
        // Each predictor is one of the input bytes, so packing with saturation changes none of
        // them.
        __m128i filtered = _mm_sub_epi8(load(row + i), _mm_packus_epi16(lo, hi));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), filtered);
    }
    filterScalarFrom(i, row, prev, out, count, bpp);
}

FilterRowFn paethFilterRow() {
    return paethFilterRowSse2;
}

#else

void paethFilterRowSse2(const uint8_t* row, const uint8_t* prev, uint8_t* out, size_t count,
                        int bpp) {
    paethFilterRowScalar(row, prev, out, count, bpp);
}

FilterRowFn paethFilterRow() {
    return paethFilterRowScalar;
}

#endif

}  // namespace gust::png
