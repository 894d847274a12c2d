// SSE2 inner loops (always present on x86-64). Two pixels per register in 16-bit lanes; the
// arithmetic is the scalar table's, so the bytes are the same.
#include "render/SpanKernels.h"

#if defined(__SSE2__)
#include <emmintrin.h>

#include <algorithm>
#include <utility>

namespace gust::raster {
namespace {

// Unpacking a register of bytes against this zero widens each byte to a 16-bit lane.
const __m128i kZero = _mm_setzero_si128();

// Divides each unsigned lane by 255 with rounding, for products of two bytes. The largest, 255 *
// 255 = 65025, grows to 65153 and then to 65407, so neither addition leaves 16 bits. For 128 * 255
// = 32640: 32768, plus its own high byte 128, is 32896, and the shift gives 128.
inline __m128i div255x16(__m128i x) {
    x = _mm_add_epi16(x, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}

// Selector 0xFF picks lane 3 of a half four times, so each pixel's alpha fills all four of its own
// lanes.
inline __m128i broadcastAlpha(__m128i px16) {
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(px16, 0xFF), 0xFF);
}

// 16-bit lanes 3 and 7 (the alpha of each of two unpacked pixels).
inline __m128i alphaLanes() {
    // The arguments run from lane 7 down to lane 0, so the first -1 is the second pixel's alpha.
    return _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
}

// Multiplies colour by alpha and leaves alpha itself alone. Colour 200 with alpha 128 gives 25600
// / 255, rounded to 100.
inline __m128i premultiply16(__m128i px) {
    __m128i a = broadcastAlpha(px);
    // The alpha lanes get the multiplier 255 instead of alpha; otherwise alpha would be squared. a
    // * 255 / 255 returns a exactly.
    __m128i m = _mm_or_si128(_mm_andnot_si128(alphaLanes(), a),
                             _mm_and_si128(alphaLanes(), _mm_set1_epi16(255)));
    return div255x16(_mm_mullo_epi16(px, m));
}

// Blends the pixel in the low half with the one in the high half, f / 256 of the way. f must lie
// in 0..256. Only the low four lanes of the result count; the high ones hold leftovers. Values 100
// and 200 with f = 64 give 19200 + 12800 = 32000, plus 128, shifted: 125.
inline __m128i lerpHalves(__m128i px, uint32_t f) {
    // lanes 0-3 weigh 256 - f, lanes 4-7 weigh f; the halves are then added.
    __m128i w = _mm_set_epi16(short(f), short(f), short(f), short(f), short(256 - f),
                              short(256 - f), short(256 - f), short(256 - f));
    __m128i p = _mm_mullo_epi16(px, w);
    // The two weights add up to 256, so a sum is at most 255 * 256 = 65280 and still fits an
    // unsigned lane after the rounding 128.
    p = _mm_add_epi16(p, _mm_srli_si128(p, 8));
    return _mm_srli_epi16(_mm_add_epi16(p, _mm_set1_epi16(128)), 8);
}

// For texels with straight alpha. The four taps are premultiplied before they are blended, so the
// colour of a transparent texel cannot bleed into its neighbours. The output is premultiplied.
void fetchBilinear(const TexelSource& s, int32_t u, int32_t v, int32_t du, int32_t dv, int count,
                   uint32_t* out) {
    for (int i = 0; i < count; ++i, u += du, v += dv) {
        BilinearTaps taps = bilinearTaps(s, u, v);
        // The left tap lands in the low half and the right one in the high half, as lerpHalves
        // expects.
        __m128i top = _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(taps.row0[taps.x0])),
                                         _mm_cvtsi32_si128(int(taps.row0[taps.x1])));
        __m128i bottom = _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(taps.row1[taps.x0])),
                                            _mm_cvtsi32_si128(int(taps.row1[taps.x1])));
        __m128i t = lerpHalves(premultiply16(_mm_unpacklo_epi8(top, kZero)), taps.fx);
        __m128i b = lerpHalves(premultiply16(_mm_unpacklo_epi8(bottom, kZero)), taps.fx);
        // Joins the valid low halves of both row results, upper row first, so the same helper can
        // blend down by fy.
        __m128i r = lerpHalves(_mm_unpacklo_epi64(t, b), taps.fy);
        out[i] = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(r, r)));
    }
}

// Two pixels in 16-bit lanes (lanes 0-3 the first, 4-7 the second): a (256 - w) + b w, / 256
// rounded, with w holding each pixel's weight in its four lanes.
inline __m128i lerpPairs(__m128i a, __m128i b, __m128i w) {
    // Each lane's two weights add up to 256, so the sum stays within 65280 and the unsigned 16-bit
    // arithmetic does not wrap.
    __m128i sum = _mm_add_epi16(_mm_mullo_epi16(a, _mm_sub_epi16(_mm_set1_epi16(256), w)),
                                _mm_mullo_epi16(b, w));
    return _mm_srli_epi16(_mm_add_epi16(sum, _mm_set1_epi16(128)), 8);
}
// Texels p and q as the two pixels of a pair.
inline __m128i pairOf(uint32_t p, uint32_t q) {
    return _mm_unpacklo_epi8(
        _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(p)), _mm_cvtsi32_si128(int(q))), kZero);
}
// Weights f and g in the lanes of the first and the second pixel.
inline __m128i weightsOf(uint32_t f, uint32_t g) {
    // Lanes begin as f, g, 0, 0. The first unpack makes f, f, g, g and the second f, f, f, f, g,
    // g, g, g. Both weights must fit in 16 bits, or f would spill into g.
    __m128i w = _mm_cvtsi32_si128(int(f | g << 16));
    w = _mm_unpacklo_epi16(w, w);
    return _mm_unpacklo_epi32(w, w);
}

// The texels already carry their alpha, so no multiplication comes before the blend and a register
// can hold the same tap of two output pixels. Blending goes across both rows first, then down.
void fetchBilinearPremultiplied(const TexelSource& s, int32_t u, int32_t v, int32_t du, int32_t dv,
                                int count, uint32_t* out) {
    int i = 0;
    for (; i + 2 <= count; i += 2) {
        BilinearTaps p = bilinearTaps(s, u, v);
        BilinearTaps q = bilinearTaps(s, u + du, v + dv);
        // Stepping past both pixels leaves u and v at the first pixel not yet written, which the
        // tail call below needs.
        u += 2 * du;
        v += 2 * dv;
        __m128i wx = weightsOf(p.fx, q.fx);
        __m128i top =
            lerpPairs(pairOf(p.row0[p.x0], q.row0[q.x0]), pairOf(p.row0[p.x1], q.row0[q.x1]), wx);
        __m128i bottom =
            lerpPairs(pairOf(p.row1[p.x0], q.row1[q.x0]), pairOf(p.row1[p.x1], q.row1[q.x1]), wx);
        __m128i r = lerpPairs(top, bottom, weightsOf(p.fy, q.fy));
        // Stores the low 8 bytes only, which are the two finished pixels; the high half is a copy.
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(r, r));
    }
    // At most one pixel is left, when count is odd.
    if (i < count) scalarKernels().fetchBilinearPremultiplied(s, u, v, du, dv, count - i, out + i);
}

// Texels x and x + 1 of a row for two pixels, as the pairs (left texels, right texels).
inline void adjacentPairs(const uint32_t* row, int32_t x, int32_t y, __m128i& left,
                          __m128i& right) {
    // Each load takes 8 bytes, so the texel after column x or y must be readable even where its
    // weight is zero. Interleaving gives x, y, x + 1, y + 1: the low half is the left texels and
    // the high half the right ones.
    __m128i both = _mm_unpacklo_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + x)),
                                      _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + y)));
    left = _mm_unpacklo_epi8(both, kZero);
    right = _mm_unpackhi_epi8(both, kZero);
}

// Produces two pixels from two columns and eight weights, since each pixel's weight is stored four
// times, ready for its lanes. With one row, row1 and wy are never touched.
template <bool kTwoRows>
inline __m128i axisPair(const uint32_t* row0, const uint32_t* row1, __m128i wy,
                        const int32_t* columns, const uint16_t* weights) {
    __m128i wx = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights));
    __m128i a, b;
    adjacentPairs(row0, columns[0], columns[1], a, b);
    __m128i top = lerpPairs(a, b, wx);
    if constexpr (!kTwoRows) return top;
    adjacentPairs(row1, columns[0], columns[1], a, b);
    return lerpPairs(top, lerpPairs(a, b, wx), wy);
}

// Handles pixels in groups of four and returns how many it wrote, leaving up to three to the
// caller. The weights advance by four entries per pixel, the columns by one.
template <bool kTwoRows>
int axisSpan(const uint32_t* row0, const uint32_t* row1, uint32_t fy, const int32_t* columns,
             const uint16_t* weights, int count, uint32_t* out) {
    const __m128i wy = _mm_set1_epi16(short(fy));
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        __m128i p = axisPair<kTwoRows>(row0, row1, wy, columns + i, weights + 4 * i);
        __m128i q = axisPair<kTwoRows>(row0, row1, wy, columns + i + 2, weights + 4 * i + 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(p, q));
    }
    return i;
}

void fetchBilinearAxis(const uint32_t* row0, const uint32_t* row1, uint32_t fy, int rowLength,
                       const int32_t* columns, const uint16_t* weights, int count, uint32_t* out) {
    // On a texel row (fy = 0) the row below weighs nothing.
    int i = fy ? axisSpan<true>(row0, row1, fy, columns, weights, count, out)
               : axisSpan<false>(row0, row1, fy, columns, weights, count, out);
    // Columns move by i but weights by 4 * i. With count = 10 the vector loop wrote 8 pixels, so
    // the scalar code gets 2, with weights from entry 32.
    if (i < count)
        scalarKernels().fetchBilinearAxis(row0, row1, fy, rowLength, columns + i, weights + 4 * i,
                                          count - i, out + i);
}

// A string store: the processor writes whole cache lines without reading them first, several
// times faster than vector stores on a frame that is not in the cache.
void fill(uint32_t* dst, int count, uint32_t value) {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    // count must not be negative: converted to unsigned it would become a huge length.
    size_t n = size_t(count);
    // The instruction advances the pointer and counts n down, so both are in-out operands. The
    // memory clobber tells the compiler that the pixels changed; without it, values read earlier
    // could be reused.
    asm volatile("rep stosl" : "+D"(dst), "+c"(n) : "a"(value) : "memory");
#else
    std::fill_n(dst, count, value);
#endif
}

// Scales each channel in place by its own byte of factors, as a fraction of 255. A factor of 255
// changes nothing; 128 turns 200 into 100.
void modulate(uint32_t* p, int count, uint32_t factors) {
    // The factors are repeated for two pixels, so one register serves both the low and the high
    // half of a group.
    __m128i f = _mm_unpacklo_epi8(_mm_set1_epi32(int(factors)), kZero);
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        __m128i lo = div255x16(_mm_mullo_epi16(_mm_unpacklo_epi8(x, kZero), f));
        __m128i hi = div255x16(_mm_mullo_epi16(_mm_unpackhi_epi8(x, kZero), f));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), _mm_packus_epi16(lo, hi));
    }
    for (; i < count; ++i) p[i] = modulatePixel(p[i], factors);
}

// Works in place, and must run once only on a span: a second pass would multiply the colour by
// alpha again.
void premultiply(uint32_t* p, int count) {
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        __m128i lo = premultiply16(_mm_unpacklo_epi8(x, kZero));
        __m128i hi = premultiply16(_mm_unpackhi_epi8(x, kZero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), _mm_packus_epi16(lo, hi));
    }
    for (; i < count; ++i) p[i] = premultiplyPixel(p[i]);
}

// Gives the multiplier on a scale where 255 stands for one. Alpha is at most 255, so the
// subtractions cannot go below zero.
template <BlendFactor F>
inline __m128i factor16(__m128i sa, __m128i da) {
    const __m128i full = _mm_set1_epi16(255);
    if constexpr (F == BlendFactor::Zero) return kZero;
    if constexpr (F == BlendFactor::One) return full;
    if constexpr (F == BlendFactor::SrcAlpha) return sa;
    if constexpr (F == BlendFactor::OneMinusSrcAlpha) return _mm_sub_epi16(full, sa);
    if constexpr (F == BlendFactor::DstAlpha) return da;
    if constexpr (F == BlendFactor::OneMinusDstAlpha) return _mm_sub_epi16(full, da);
    return kZero;
}

// Computes source * factor + destination * factor for two pixels. The source's factor passes
// through sourceFactor first, while the destination's is used as given. Zero and One on the source
// side skip a multiplication whose result is already known.
template <BlendFactor FS, BlendFactor FD>
inline __m128i blendHalf(__m128i s, __m128i d) {
    __m128i sa = broadcastAlpha(s), da = broadcastAlpha(d);
    constexpr BlendFactor kFs = sourceFactor<FS>();
    __m128i ts = kFs == BlendFactor::Zero  ? kZero
                 : kFs == BlendFactor::One ? s
                                           : div255x16(_mm_mullo_epi16(s, factor16<kFs>(sa, da)));
    __m128i td =
        FD == BlendFactor::Zero ? kZero : div255x16(_mm_mullo_epi16(d, factor16<FD>(sa, da)));
    // The sum can reach 510. It stays unclamped here because the caller's saturating pack limits
    // it: 200 + 100 = 300 becomes 255.
    return _mm_add_epi16(ts, td);
}

// Compiled once for each factor pair, so the tests on FS and FD cost nothing per pixel. Bits set
// in mask are written; the others keep the destination's value.
template <BlendFactor FS, BlendFactor FD>
void blendSpan(uint32_t* dst, const uint32_t* src, int count, uint32_t mask) {
    const __m128i keep = _mm_set1_epi32(int(mask));
    const __m128i alpha32 = _mm_set1_epi32(int(0xFF000000u));
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        // True when all four results equal the source, which lets the arithmetic be skipped.
        bool opaque = false;
        if constexpr (FS == BlendFactor::SrcAlpha && FD == BlendFactor::OneMinusSrcAlpha) {
            // Early exits, exact: As = 0 keeps the destination, As = 255 replaces it.
            __m128i a = _mm_and_si128(s, alpha32);
            // The byte mask is 0xFFFF only if all four pixels match. A group of mixed alphas takes
            // the general path.
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, kZero)) == 0xFFFF) continue;
            opaque = _mm_movemask_epi8(_mm_cmpeq_epi32(a, alpha32)) == 0xFFFF;
        }
        if constexpr (FS == BlendFactor::Zero && FD == BlendFactor::OneMinusSrcAlpha) {
            // The eraser, exact: As = 0 keeps the destination, As = 255 clears it.
            __m128i a = _mm_and_si128(s, alpha32);
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, kZero)) == 0xFFFF) continue;
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, alpha32)) == 0xFFFF) {
                // Clears only the bits the mask allows to be written; the rest of d goes back
                // unchanged.
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_andnot_si128(keep, d));
                continue;
            }
        }
        if constexpr (FS == BlendFactor::DstAlpha && FD == BlendFactor::Zero) {
            // A clip by the destination's alpha: Ad = 0 clears, Ad = 255 copies, exactly.
            __m128i a = _mm_and_si128(d, alpha32);
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, kZero)) == 0xFFFF) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_andnot_si128(keep, d));
                continue;
            }
            opaque = _mm_movemask_epi8(_mm_cmpeq_epi32(a, alpha32)) == 0xFFFF;
        }
        __m128i r =
            opaque
                ? s
                : _mm_packus_epi16(
                      blendHalf<FS, FD>(_mm_unpacklo_epi8(s, kZero), _mm_unpacklo_epi8(d, kZero)),
                      blendHalf<FS, FD>(_mm_unpackhi_epi8(s, kZero), _mm_unpackhi_epi8(d, kZero)));
        // The mask applies to the shortcut result too. With mask 0x00FFFFFF the colour bytes are
        // replaced and the destination's top byte stays.
        r = _mm_or_si128(_mm_and_si128(r, keep), _mm_andnot_si128(keep, d));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), r);
    }
    for (; i < count; ++i) dst[i] = blendPixel<FS, FD>(src[i], dst[i], mask);
}

// Fills the blend table at compile-time indices. The pair number is source * kBlendFactorCount +
// destination, so division gives the row and the remainder the column.
template <size_t... I>
Kernels makeTable(std::index_sequence<I...>) {
    // The initialisers are positional and must follow the order of the fields in Kernels. Nearest
    // fetching stays with the scalar version.
    Kernels k{scalarKernels().fetchNearest,
              fetchBilinear,
              fetchBilinearPremultiplied,
              fetchBilinearAxis,
              fill,
              modulate,
              premultiply,
              {}};
    ((k.blend[I / kBlendFactorCount][I % kBlendFactorCount] =
          blendSpan<BlendFactor(I / kBlendFactorCount), BlendFactor(I % kBlendFactorCount)>),
     ...);
    return k;
}

}  // namespace

// The table is built on the first call and shared afterwards; initialisation of a local static is
// thread-safe.
const Kernels& sse2Kernels() {
    static const Kernels table =
        makeTable(std::make_index_sequence<kBlendFactorCount * kBlendFactorCount>());
    return table;
}

}  // namespace gust::raster

#else

namespace gust::raster {
// Without SSE2 the same function still exists, so callers need no conditional code.
const Kernels& sse2Kernels() {
    return scalarKernels();
}
}  // namespace gust::raster

#endif
