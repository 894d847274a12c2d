// AVX2 variants of the rotated smooth fetch (the texels fetched by gathers) and of the commonest
// blends, chosen at run time on processors that have AVX2: eight pixels a step. The arithmetic
// is the scalar table's, so the bytes are the same. Only these functions are compiled for AVX2 (no
// header code is), so the rest of the program runs on any x86-64.
#include "render/SpanKernels.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>

#define GUST_AVX2 __attribute__((target("avx2")))

namespace gust::raster {
namespace {

// (a (256 - w) + b w + 128) / 256 on 16-bit lanes.
GUST_AVX2 inline __m256i lerp16(__m256i a, __m256i b, __m256i w) {
    __m256i sum =
        _mm256_add_epi16(_mm256_mullo_epi16(a, _mm256_sub_epi16(_mm256_set1_epi16(256), w)),
                         _mm256_mullo_epi16(b, w));
    return _mm256_srli_epi16(_mm256_add_epi16(sum, _mm256_set1_epi16(128)), 8);
}

// Eight pixels: four taps each (a b above, c d below) and the weights per pixel in 32-bit lanes.
GUST_AVX2 inline __m256i bilinear8(__m256i a, __m256i b, __m256i c, __m256i d, __m256i fx,
                                   __m256i fy) {
    const __m256i zero = _mm256_setzero_si256(), spread = _mm256_set1_epi32(0x01010101);
    __m256i wx = _mm256_mullo_epi32(fx, spread), wy = _mm256_mullo_epi32(fy, spread);
    __m256i wxl = _mm256_unpacklo_epi8(wx, zero), wxh = _mm256_unpackhi_epi8(wx, zero);
    __m256i wyl = _mm256_unpacklo_epi8(wy, zero), wyh = _mm256_unpackhi_epi8(wy, zero);
    __m256i tl = lerp16(_mm256_unpacklo_epi8(a, zero), _mm256_unpacklo_epi8(b, zero), wxl);
    __m256i th = lerp16(_mm256_unpackhi_epi8(a, zero), _mm256_unpackhi_epi8(b, zero), wxh);
    __m256i bl = lerp16(_mm256_unpacklo_epi8(c, zero), _mm256_unpacklo_epi8(d, zero), wxl);
    __m256i bh = lerp16(_mm256_unpackhi_epi8(c, zero), _mm256_unpackhi_epi8(d, zero), wxh);
    return _mm256_packus_epi16(lerp16(tl, bl, wyl), lerp16(th, bh, wyh));
}

GUST_AVX2 inline __m256i gather(const uint32_t* base, __m256i index) {
    return _mm256_i32gather_epi32(reinterpret_cast<const int*>(base), index, 4);
}

GUST_AVX2 void fetchBilinearPremultiplied(const TexelSource& s, int32_t u, int32_t v, int32_t du,
                                          int32_t dv, int count, uint32_t* out) {
    const __m256i steps = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i half = _mm256_set1_epi32(0x8000), one = _mm256_set1_epi32(1),
                  byte = _mm256_set1_epi32(0xFF);
    const __m256i minX = _mm256_set1_epi32(s.minX), maxX = _mm256_set1_epi32(s.maxX),
                  minY = _mm256_set1_epi32(s.minY), maxY = _mm256_set1_epi32(s.maxY),
                  stride = _mm256_set1_epi32(s.stride);
    __m256i uu = _mm256_sub_epi32(
        _mm256_add_epi32(_mm256_set1_epi32(u), _mm256_mullo_epi32(steps, _mm256_set1_epi32(du))),
        half);
    __m256i vv = _mm256_sub_epi32(
        _mm256_add_epi32(_mm256_set1_epi32(v), _mm256_mullo_epi32(steps, _mm256_set1_epi32(dv))),
        half);
    const __m256i du8 = _mm256_set1_epi32(du * 8), dv8 = _mm256_set1_epi32(dv * 8);
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        __m256i x = _mm256_srai_epi32(uu, 16), y = _mm256_srai_epi32(vv, 16);
        __m256i x0 = _mm256_min_epi32(_mm256_max_epi32(x, minX), maxX);
        __m256i x1 = _mm256_min_epi32(_mm256_max_epi32(_mm256_add_epi32(x, one), minX), maxX);
        __m256i r0 = _mm256_mullo_epi32(_mm256_min_epi32(_mm256_max_epi32(y, minY), maxY), stride);
        __m256i r1 = _mm256_mullo_epi32(
            _mm256_min_epi32(_mm256_max_epi32(_mm256_add_epi32(y, one), minY), maxY), stride);
        __m256i a = gather(s.pixels, _mm256_add_epi32(r0, x0));
        __m256i b = gather(s.pixels, _mm256_add_epi32(r0, x1));
        __m256i c = gather(s.pixels, _mm256_add_epi32(r1, x0));
        __m256i d = gather(s.pixels, _mm256_add_epi32(r1, x1));
        __m256i fx = _mm256_and_si256(_mm256_srai_epi32(uu, 8), byte);
        __m256i fy = _mm256_and_si256(_mm256_srai_epi32(vv, 8), byte);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), bilinear8(a, b, c, d, fx, fy));
        uu = _mm256_add_epi32(uu, du8);
        vv = _mm256_add_epi32(vv, dv8);
    }
    if (i < count)
        scalarKernels().fetchBilinearPremultiplied(s, u + i * du, v + i * dv, du, dv, count - i,
                                                   out + i);
}

GUST_AVX2 inline __m256i div255x16(__m256i x) {
    x = _mm256_add_epi16(x, _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(x, _mm256_srli_epi16(x, 8)), 8);
}

// The blends that weigh the destination by the source's alpha alone, which the game draws most.
enum class ByAlpha { Over, Add, Erase };

// Half of such a blend on unpacked pixels: S + D (1 - As) over, S + D added, D (1 - As) erased.
template <ByAlpha kOp>
GUST_AVX2 inline __m256i blendHalf(__m256i s, __m256i d) {
    if constexpr (kOp == ByAlpha::Add) return _mm256_add_epi16(s, d);
    __m256i sa = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0xFF), 0xFF);
    __m256i td = div255x16(_mm256_mullo_epi16(d, _mm256_sub_epi16(_mm256_set1_epi16(255), sa)));
    if constexpr (kOp == ByAlpha::Erase) return td;
    return _mm256_add_epi16(s, td);
}

// Eight pixels a step: the SSE2 kernel's arithmetic, lanes twice as wide, with its exact early
// exits (As = 0 keeps the destination; As = 255 replaces it over, clears it erasing).
template <ByAlpha kOp>
GUST_AVX2 void blendByAlpha(uint32_t* dst, const uint32_t* src, int count, uint32_t mask) {
    const __m256i zero = _mm256_setzero_si256(), keep = _mm256_set1_epi32(int(mask));
    const __m256i alpha32 = _mm256_set1_epi32(int(0xFF000000u));
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        __m256i a = _mm256_and_si256(s, alpha32);
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(a, zero)) == -1) continue;
        __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
        __m256i r;
        if (kOp != ByAlpha::Add && _mm256_movemask_epi8(_mm256_cmpeq_epi32(a, alpha32)) == -1)
            r = kOp == ByAlpha::Over ? s : zero;
        else
            r = _mm256_packus_epi16(
                blendHalf<kOp>(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero)),
                blendHalf<kOp>(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero)));
        r = _mm256_or_si256(_mm256_and_si256(r, keep), _mm256_andnot_si256(keep, d));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), r);
    }
    if (i < count) {
        constexpr BlendFactor kSrc =
            kOp == ByAlpha::Erase ? BlendFactor::Zero : BlendFactor::SrcAlpha;
        constexpr BlendFactor kDst =
            kOp == ByAlpha::Add ? BlendFactor::One : BlendFactor::OneMinusSrcAlpha;
        sse2Kernels().blend[int(kSrc)][int(kDst)](dst + i, src + i, count - i, mask);
    }
}

}  // namespace

const Kernels* avx2Kernels() {
    static const Kernels table = [] {
        Kernels k = sse2Kernels();
        k.fetchBilinearPremultiplied = fetchBilinearPremultiplied;
        constexpr int kSrcAlpha = int(BlendFactor::SrcAlpha);
        k.blend[kSrcAlpha][int(BlendFactor::OneMinusSrcAlpha)] = blendByAlpha<ByAlpha::Over>;
        k.blend[kSrcAlpha][int(BlendFactor::One)] = blendByAlpha<ByAlpha::Add>;
        k.blend[int(BlendFactor::Zero)][int(BlendFactor::OneMinusSrcAlpha)] =
            blendByAlpha<ByAlpha::Erase>;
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
