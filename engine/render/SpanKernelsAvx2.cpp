// AVX2 variants of the smooth fetches, the blends, the tint and the premultiplication, chosen at
// run time on processors that have AVX2: eight pixels a step. The arithmetic is the scalar
// table's, so the bytes are the same. Only these functions are compiled for AVX2 (no header code
// is), so the rest of the program runs on any x86-64.
#include "render/SpanKernels.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>

#include <algorithm>
#include <cstring>
#include <utility>

#define GUST_AVX2 __attribute__((target("avx2")))

namespace gust::raster {
namespace {

// (a (256 - w) + b w + 128) / 256 on 16-bit lanes, w in 0..256.
GUST_AVX2 inline __m256i lerp16(__m256i a, __m256i b, __m256i w) {
    __m256i sum =
        _mm256_add_epi16(_mm256_mullo_epi16(a, _mm256_sub_epi16(_mm256_set1_epi16(256), w)),
                         _mm256_mullo_epi16(b, w));
    return _mm256_srli_epi16(_mm256_add_epi16(sum, _mm256_set1_epi16(128)), 8);
}

// Per-pixel weights in 32-bit lanes spread over the 16-bit lanes of the unpacked pixels: the
// first (unpacklo) and the second (unpackhi) half of each 128-bit lane.
GUST_AVX2 inline void spreadWeights(__m256i w, __m256i& low, __m256i& high) {
    w = _mm256_or_si256(w, _mm256_slli_epi32(w, 16));
    low = _mm256_unpacklo_epi32(w, w);
    high = _mm256_unpackhi_epi32(w, w);
}

// Eight pixels: the taps a b above, c d below, and the weights per pixel in 32-bit lanes (in the
// order the taps' pixels lie in).
GUST_AVX2 inline __m256i bilinear8(__m256i a, __m256i b, __m256i c, __m256i d, __m256i fx,
                                   __m256i fy) {
    const __m256i zero = _mm256_setzero_si256();
    __m256i wxl, wxh, wyl, wyh;
    spreadWeights(fx, wxl, wxh);
    spreadWeights(fy, wyl, wyh);
    __m256i tl = lerp16(_mm256_unpacklo_epi8(a, zero), _mm256_unpacklo_epi8(b, zero), wxl);
    __m256i th = lerp16(_mm256_unpackhi_epi8(a, zero), _mm256_unpackhi_epi8(b, zero), wxh);
    __m256i bl = lerp16(_mm256_unpacklo_epi8(c, zero), _mm256_unpacklo_epi8(d, zero), wxl);
    __m256i bh = lerp16(_mm256_unpackhi_epi8(c, zero), _mm256_unpackhi_epi8(d, zero), wxh);
    return _mm256_packus_epi16(lerp16(tl, bl, wyl), lerp16(th, bh, wyh));
}

GUST_AVX2 inline bool allLanes(__m256i a, __m256i b) {
    return _mm256_movemask_epi8(_mm256_cmpeq_epi32(a, b)) == -1;
}

GUST_AVX2 inline __m256i gather(const uint32_t* base, __m256i index) {
    return _mm256_i32gather_epi32(reinterpret_cast<const int*>(base), index, 4);
}

// Texels index[j] and index[j] + 1 of eight pixels, a 64-bit read each (cheaper than gathers),
// as the left texels and the right ones.
GUST_AVX2 inline void readPairs(const uint32_t* base, const int32_t* index, __m256i& left,
                                __m256i& right) {
    auto pair = [&](int j) {
        return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(base + index[j]));
    };
    __m256 first = _mm256_castsi256_ps(_mm256_setr_m128i(_mm_unpacklo_epi64(pair(0), pair(1)),
                                                         _mm_unpacklo_epi64(pair(4), pair(5))));
    __m256 second = _mm256_castsi256_ps(_mm256_setr_m128i(_mm_unpacklo_epi64(pair(2), pair(3)),
                                                          _mm_unpacklo_epi64(pair(6), pair(7))));
    left = _mm256_castps_si256(_mm256_shuffle_ps(first, second, _MM_SHUFFLE(2, 0, 2, 0)));
    right = _mm256_castps_si256(_mm256_shuffle_ps(first, second, _MM_SHUFFLE(3, 1, 3, 1)));
}

// The rotated smooth fetch. Each pixel reads its two texel pairs with two 64-bit reads: the left
// texel is clamped to the second last column, and a pixel past either edge puts all the weight on
// the edge texel, which is what the scalar kernel's two equal clamped taps give. The last few
// pixels are worked out in full too (every lane's texels lie inside the picture) and only those
// kept.
GUST_AVX2 void fetchBilinearPremultiplied(const TexelSource& s, int32_t u, int32_t v, int32_t du,
                                          int32_t dv, int count, uint32_t* out) {
    if (s.maxX <= s.minX)
        return sse2Kernels().fetchBilinearPremultiplied(s, u, v, du, dv, count, out);
    const __m256i steps = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i half = _mm256_set1_epi32(0x8000), one = _mm256_set1_epi32(1),
                  byte = _mm256_set1_epi32(0xFF), full = _mm256_set1_epi32(256);
    const __m256i minX = _mm256_set1_epi32(s.minX), lastLeft = _mm256_set1_epi32(s.maxX - 1),
                  minY = _mm256_set1_epi32(s.minY), maxY = _mm256_set1_epi32(s.maxY),
                  stride = _mm256_set1_epi32(s.stride);
    __m256i uu = _mm256_sub_epi32(
        _mm256_add_epi32(_mm256_set1_epi32(u), _mm256_mullo_epi32(steps, _mm256_set1_epi32(du))),
        half);
    __m256i vv = _mm256_sub_epi32(
        _mm256_add_epi32(_mm256_set1_epi32(v), _mm256_mullo_epi32(steps, _mm256_set1_epi32(dv))),
        half);
    const __m256i du8 = _mm256_set1_epi32(du * 8), dv8 = _mm256_set1_epi32(dv * 8);
    alignas(32) int32_t top[8], bottom[8];
    for (int i = 0; i < count; i += 8) {
        __m256i x = _mm256_srai_epi32(uu, 16), y = _mm256_srai_epi32(vv, 16);
        __m256i fx = _mm256_and_si256(_mm256_srai_epi32(uu, 8), byte);
        fx = _mm256_andnot_si256(_mm256_cmpgt_epi32(minX, x), fx);
        fx = _mm256_blendv_epi8(fx, full, _mm256_cmpgt_epi32(x, lastLeft));
        __m256i fy = _mm256_and_si256(_mm256_srai_epi32(vv, 8), byte);
        __m256i left = _mm256_min_epi32(_mm256_max_epi32(x, minX), lastLeft);
        __m256i r0 = _mm256_mullo_epi32(_mm256_min_epi32(_mm256_max_epi32(y, minY), maxY), stride);
        __m256i r1 = _mm256_mullo_epi32(
            _mm256_min_epi32(_mm256_max_epi32(_mm256_add_epi32(y, one), minY), maxY), stride);
        _mm256_store_si256(reinterpret_cast<__m256i*>(top), _mm256_add_epi32(r0, left));
        _mm256_store_si256(reinterpret_cast<__m256i*>(bottom), _mm256_add_epi32(r1, left));
        __m256i a, b, c, d;
        readPairs(s.pixels, top, a, b);
        readPairs(s.pixels, bottom, c, d);
        __m256i r = bilinear8(a, b, c, d, fx, fy);
        if (i + 8 <= count) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), r);
        } else {
            alignas(32) uint32_t last[8];
            _mm256_store_si256(reinterpret_cast<__m256i*>(last), r);
            std::memcpy(out + i, last, size_t(count - i) * 4);
        }
        uu = _mm256_add_epi32(uu, du8);
        vv = _mm256_add_epi32(vv, dv8);
    }
}

// One row's horizontal step for eight pixels whose columns lie within eight texels of `base`
// (`offsets` from it): two reads and a shuffle give the left and the right texels.
GUST_AVX2 inline void axisRow(const uint32_t* row, int base, __m256i offsets, __m256i wLow,
                              __m256i wHigh, __m256i& low, __m256i& high) {
    const __m256i zero = _mm256_setzero_si256();
    __m256i a = _mm256_permutevar8x32_epi32(
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + base)), offsets);
    __m256i b = _mm256_permutevar8x32_epi32(
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + base + 1)), offsets);
    low = lerp16(_mm256_unpacklo_epi8(a, zero), _mm256_unpacklo_epi8(b, zero), wLow);
    high = lerp16(_mm256_unpackhi_epi8(a, zero), _mm256_unpackhi_epi8(b, zero), wHigh);
}

template <bool kTwoRows>
GUST_AVX2 void axisSpan(const uint32_t* row0, const uint32_t* row1, uint32_t fy, int rowLength,
                        const int32_t* columns, const uint16_t* weights, int count, uint32_t* out) {
    const __m256i wy = _mm256_set1_epi16(short(fy)), seven = _mm256_set1_epi32(7);
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        // The columns of a row run one way, so an end holds the smallest. A picture drawn at
        // full size or larger has all eight within eight texels of it; a smaller one (the
        // columns spread evenly) leaves the rest of the row to the SSE2 reads, which beat a
        // gather.
        int base = std::min(columns[i], columns[i + 7]);
        __m256i offsets =
            _mm256_sub_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(columns + i)),
                             _mm256_set1_epi32(base));
        if (base + 9 > rowLength || !allLanes(_mm256_max_epu32(offsets, seven), seven)) break;
        // Four weights a pixel: pixels 0 1 | 4 5 and 2 3 | 6 7, as the unpacked halves hold them.
        __m256i w0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights + 4 * i));
        __m256i w1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights + 4 * i + 16));
        __m256i wLow = _mm256_permute2x128_si256(w0, w1, 0x20),
                wHigh = _mm256_permute2x128_si256(w0, w1, 0x31);
        __m256i low, high;
        axisRow(row0, base, offsets, wLow, wHigh, low, high);
        if constexpr (kTwoRows) {
            __m256i low1, high1;
            axisRow(row1, base, offsets, wLow, wHigh, low1, high1);
            low = lerp16(low, low1, wy);
            high = lerp16(high, high1, wy);
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_packus_epi16(low, high));
    }
    if (i < count)
        sse2Kernels().fetchBilinearAxis(row0, row1, fy, rowLength, columns + i, weights + 4 * i,
                                        count - i, out + i);
}

GUST_AVX2 void fetchBilinearAxis(const uint32_t* row0, const uint32_t* row1, uint32_t fy,
                                 int rowLength, const int32_t* columns, const uint16_t* weights,
                                 int count, uint32_t* out) {
    // On a texel row (fy = 0) the row below weighs nothing.
    if (fy)
        axisSpan<true>(row0, row1, fy, rowLength, columns, weights, count, out);
    else
        axisSpan<false>(row0, row1, fy, rowLength, columns, weights, count, out);
}

GUST_AVX2 inline __m256i div255x16(__m256i x) {
    x = _mm256_add_epi16(x, _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(x, _mm256_srli_epi16(x, 8)), 8);
}

GUST_AVX2 inline __m256i broadcastAlpha(__m256i px16) {
    return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(px16, 0xFF), 0xFF);
}

GUST_AVX2 void modulate(uint32_t* p, int count, uint32_t factors) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i f = _mm256_unpacklo_epi8(_mm256_set1_epi32(int(factors)), zero);
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
        __m256i lo = div255x16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(x, zero), f));
        __m256i hi = div255x16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(x, zero), f));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + i), _mm256_packus_epi16(lo, hi));
    }
    if (i < count) sse2Kernels().modulate(p + i, count - i, factors);
}

GUST_AVX2 inline __m256i premultiply16(__m256i px) {
    // The colour lanes times alpha, the alpha lane times 255 (which divides back to itself).
    const __m256i alphaLanes = _mm256_set1_epi64x(int64_t(0xFFFF000000000000ull));
    __m256i m = _mm256_or_si256(_mm256_andnot_si256(alphaLanes, broadcastAlpha(px)),
                                _mm256_and_si256(alphaLanes, _mm256_set1_epi16(255)));
    return div255x16(_mm256_mullo_epi16(px, m));
}

GUST_AVX2 void premultiply(uint32_t* p, int count) {
    const __m256i zero = _mm256_setzero_si256();
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
        __m256i lo = premultiply16(_mm256_unpacklo_epi8(x, zero));
        __m256i hi = premultiply16(_mm256_unpackhi_epi8(x, zero));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + i), _mm256_packus_epi16(lo, hi));
    }
    if (i < count) sse2Kernels().premultiply(p + i, count - i);
}

template <BlendFactor F>
GUST_AVX2 inline __m256i factor16(__m256i sa, __m256i da) {
    const __m256i full = _mm256_set1_epi16(255);
    if constexpr (F == BlendFactor::Zero) return _mm256_setzero_si256();
    if constexpr (F == BlendFactor::One) return full;
    if constexpr (F == BlendFactor::SrcAlpha) return sa;
    if constexpr (F == BlendFactor::OneMinusSrcAlpha) return _mm256_sub_epi16(full, sa);
    if constexpr (F == BlendFactor::DstAlpha) return da;
    if constexpr (F == BlendFactor::OneMinusDstAlpha) return _mm256_sub_epi16(full, da);
    return _mm256_setzero_si256();
}

// Half of a blend on unpacked pixels: S fs + D fd, each term rounded (the sum saturates when
// packed).
template <BlendFactor FS, BlendFactor FD>
GUST_AVX2 inline __m256i blendHalf(__m256i s, __m256i d) {
    __m256i sa = broadcastAlpha(s), da = broadcastAlpha(d);
    constexpr BlendFactor kFs = sourceFactor<FS>();
    __m256i ts;
    if constexpr (kFs == BlendFactor::Zero)
        ts = _mm256_setzero_si256();
    else if constexpr (kFs == BlendFactor::One)
        ts = s;
    else
        ts = div255x16(_mm256_mullo_epi16(s, factor16<kFs>(sa, da)));
    if constexpr (FD == BlendFactor::Zero) return ts;
    if constexpr (FD == BlendFactor::One) return _mm256_add_epi16(ts, d);
    return _mm256_add_epi16(ts, div255x16(_mm256_mullo_epi16(d, factor16<FD>(sa, da))));
}

// Eight pixels a step: the SSE2 kernel's arithmetic, lanes twice as wide, with its exact early
// exits (over: As = 0 keeps the destination, As = 255 replaces it; the eraser: As = 0 keeps it,
// As = 255 clears it; the clip: Ad = 0 clears, Ad = 255 copies), and additive light skipping
// sources that add nothing.
template <BlendFactor FS, BlendFactor FD>
GUST_AVX2 void blendSpan(uint32_t* dst, const uint32_t* src, int count, uint32_t mask) {
    constexpr bool kOver = FS == BlendFactor::SrcAlpha && FD == BlendFactor::OneMinusSrcAlpha;
    constexpr bool kErase = FS == BlendFactor::Zero && FD == BlendFactor::OneMinusSrcAlpha;
    constexpr bool kAdd = FS == BlendFactor::SrcAlpha && FD == BlendFactor::One;
    constexpr bool kClip = FS == BlendFactor::DstAlpha && FD == BlendFactor::Zero;
    const __m256i zero = _mm256_setzero_si256(), keep = _mm256_set1_epi32(int(mask));
    const __m256i alpha32 = _mm256_set1_epi32(int(0xFF000000u));
    const bool allChannels = mask == 0xFFFFFFFFu;
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        auto* to = reinterpret_cast<__m256i*>(dst + i);
        const auto* from = reinterpret_cast<const __m256i*>(src + i);
        bool copy = false;
        __m256i s, d;
        if constexpr (kClip) {
            // The destination decides first: where it is clear, the source need not be read,
            // nor anything written that is cleared already.
            d = _mm256_loadu_si256(to);
            __m256i a = _mm256_and_si256(d, alpha32);
            if (allLanes(a, zero)) {
                __m256i cleared = _mm256_andnot_si256(keep, d);
                if (!allLanes(cleared, d)) _mm256_storeu_si256(to, cleared);
                continue;
            }
            copy = allLanes(a, alpha32);
            s = _mm256_loadu_si256(from);
        } else {
            s = _mm256_loadu_si256(from);
            if constexpr (kOver || kErase) {
                __m256i a = _mm256_and_si256(s, alpha32);
                if (allLanes(a, zero)) continue;
                copy = allLanes(a, alpha32);
                if (kOver && copy && allChannels) {  // nothing of the destination is kept
                    _mm256_storeu_si256(to, s);
                    continue;
                }
                if (kErase && copy) {
                    _mm256_storeu_si256(to, _mm256_andnot_si256(keep, _mm256_loadu_si256(to)));
                    continue;
                }
            }
            if constexpr (kAdd)
                if (allLanes(s, zero)) continue;
            d = _mm256_loadu_si256(to);
        }
        __m256i r = copy ? s
                         : _mm256_packus_epi16(blendHalf<FS, FD>(_mm256_unpacklo_epi8(s, zero),
                                                                 _mm256_unpacklo_epi8(d, zero)),
                                               blendHalf<FS, FD>(_mm256_unpackhi_epi8(s, zero),
                                                                 _mm256_unpackhi_epi8(d, zero)));
        _mm256_storeu_si256(
            to, _mm256_or_si256(_mm256_and_si256(r, keep), _mm256_andnot_si256(keep, d)));
    }
    if (i < count) sse2Kernels().blend[int(FS)][int(FD)](dst + i, src + i, count - i, mask);
}

template <size_t... I>
void setBlends(Kernels& k, std::index_sequence<I...>) {
    ((k.blend[I / kBlendFactorCount][I % kBlendFactorCount] =
          blendSpan<BlendFactor(I / kBlendFactorCount), BlendFactor(I % kBlendFactorCount)>),
     ...);
}

}  // namespace

const Kernels* avx2Kernels() {
    static const Kernels table = [] {
        Kernels k = sse2Kernels();
        k.fetchBilinearPremultiplied = fetchBilinearPremultiplied;
        k.fetchBilinearAxis = fetchBilinearAxis;
        k.modulate = modulate;
        k.premultiply = premultiply;
        setBlends(k, std::make_index_sequence<kBlendFactorCount * kBlendFactorCount>());
        return k;
    }();
    static const bool available = __builtin_cpu_supports("avx2");
    return available ? &table : nullptr;
}

}  // namespace gust::raster

#else

namespace gust::raster {
const Kernels* avx2Kernels() {
    return nullptr;
}
}  // namespace gust::raster

#endif
