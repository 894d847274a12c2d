#pragma once
// The rasterizer's inner loops, one table per instruction set. Pixels are little-endian RGBA
// words (r in the low byte). Every kernel of the SSE2 table produces the same bytes as its
// scalar twin; tests/engine/test_rasterizer.cpp checks that.
#include <cstddef>
#include <cstdint>

#include "render/BlendFunc.h"

namespace gust::raster {

// x / 255 rounded to nearest, exact for x in [0, 65025].
constexpr uint32_t div255(uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// Where a textured span reads from: the picture and the inclusive texel bounds it clamps to.
struct TexelSource {
    const uint32_t* pixels = nullptr;
    int stride = 0;  // in pixels
    int minX = 0, minY = 0, maxX = 0, maxY = 0;
};

// Texture coordinates are 16.16 fixed point in texels; the span starts at (u, v) and steps
// (du, dv) per pixel.
using FetchFn = void (*)(const TexelSource& src, int32_t u, int32_t v, int32_t du, int32_t dv,
                         int count, uint32_t* out);
// A row of an axis-aligned smooth draw. Pixel i reads texels columns[i] and columns[i] + 1 of
// row0 (above) and row1 (below), weighted weights[4 i] (0..256, four copies for SIMD loads)
// and fy (0..255), like the bilinear fetch; a column clamped at the picture's edge is one of
// those two with all the weight on it. The rows hold `rowLength` texels, which a kernel may read
// past the columns it needs (never past the row).
using AxisFetchFn = void (*)(const uint32_t* row0, const uint32_t* row1, uint32_t fy, int rowLength,
                             const int32_t* columns, const uint16_t* weights, int count,
                             uint32_t* out);
// Multiplies every channel by the matching byte of `factors` (/255, rounded).
using ModulateFn = void (*)(uint32_t* pixels, int count, uint32_t factors);
using PremultiplyFn = void (*)(uint32_t* pixels, int count);
// Blends `count` premultiplied source pixels into premultiplied `dst` (render/BlendFunc.h says
// how); `mask` keeps the destination's masked-off bytes.
using BlendFn = void (*)(uint32_t* dst, const uint32_t* src, int count, uint32_t mask);

// Fills `count` pixels with `value` (a clear).
using FillFn = void (*)(uint32_t* dst, int count, uint32_t value);

struct Kernels {
    FetchFn fetchNearest;   // straight texels
    FetchFn fetchBilinear;  // premultiplied: transparent texels do not darken their neighbours
    // The same from texels that are premultiplied already (a texture's cached twin).
    FetchFn fetchBilinearPremultiplied;
    AxisFetchFn fetchBilinearAxis;  // premultiplied texels, no rotation
    FillFn fill;
    ModulateFn modulate;
    PremultiplyFn premultiply;
    BlendFn blend[kBlendFactorCount][kBlendFactorCount];
};

const Kernels& scalarKernels();
const Kernels& sse2Kernels();
// The SSE2 table with AVX2 fetches, or null where the processor has no AVX2.
const Kernels* avx2Kernels();
// The table the rasterizer uses now (see Rasterizer::setSimdEnabled).
const Kernels& bestKernels();

// Straight colour back from premultiplied; alpha 0 gives transparent black.
void unpremultiply(uint32_t* pixels, int count);

// --- scalar pieces shared by both tables ------------------------------------------------------
constexpr uint32_t channel(uint32_t p, int c) {
    return (p >> (8 * c)) & 0xFF;
}

// The source's own factor: SrcAlpha is already in a premultiplied source's colour.
template <BlendFactor F>
constexpr BlendFactor sourceFactor() {
    return F == BlendFactor::SrcAlpha ? BlendFactor::One : F;
}

template <BlendFactor F>
constexpr uint32_t factorValue(uint32_t sa, uint32_t da) {
    if constexpr (F == BlendFactor::Zero) return 0;
    if constexpr (F == BlendFactor::One) return 255;
    if constexpr (F == BlendFactor::SrcAlpha) return sa;
    if constexpr (F == BlendFactor::OneMinusSrcAlpha) return 255 - sa;
    if constexpr (F == BlendFactor::DstAlpha) return da;
    if constexpr (F == BlendFactor::OneMinusDstAlpha) return 255 - da;
    return 0;
}

template <BlendFactor FS, BlendFactor FD>
inline uint32_t blendPixel(uint32_t s, uint32_t d, uint32_t mask) {
    uint32_t sa = s >> 24, da = d >> 24;
    if constexpr (FS == BlendFactor::SrcAlpha && FD == BlendFactor::OneMinusSrcAlpha) {
        if (sa == 0) return d;
        if (sa == 255) return (s & mask) | (d & ~mask);
    }
    uint32_t fs = factorValue<sourceFactor<FS>()>(sa, da), fd = factorValue<FD>(sa, da);
    uint32_t out = 0;
    for (int c = 0; c < 4; ++c) {
        uint32_t v = div255(channel(s, c) * fs) + div255(channel(d, c) * fd);
        out |= (v > 255 ? 255 : v) << (8 * c);
    }
    return (out & mask) | (d & ~mask);
}

// The four texels around (u, v) and the 8-bit weights between them, clamped to the source.
struct BilinearTaps {
    const uint32_t *row0, *row1;
    int x0, x1;
    uint32_t fx, fy;
};
inline BilinearTaps bilinearTaps(const TexelSource& s, int32_t u, int32_t v) {
    int32_t uu = u - 0x8000, vv = v - 0x8000;
    int x = uu >> 16, y = vv >> 16;
    auto row = [&](int r) {
        return s.pixels + size_t(r < s.minY ? s.minY : r > s.maxY ? s.maxY : r) * s.stride;
    };
    auto col = [&](int c) { return c < s.minX ? s.minX : c > s.maxX ? s.maxX : c; };
    return {
        row(y), row(y + 1), col(x), col(x + 1), uint32_t(uu >> 8) & 0xFF, uint32_t(vv >> 8) & 0xFF};
}

// (p0 (256 - f) + p1 f) / 256 per channel, rounded: the bilinear weighting.
constexpr uint32_t lerpPixel(uint32_t p0, uint32_t p1, uint32_t f) {
    uint32_t out = 0;
    for (int c = 0; c < 4; ++c)
        out |= ((channel(p0, c) * (256 - f) + channel(p1, c) * f + 128) >> 8) << (8 * c);
    return out;
}

inline uint32_t premultiplyPixel(uint32_t p) {
    uint32_t a = p >> 24;
    return div255(channel(p, 0) * a) | div255(channel(p, 1) * a) << 8 |
           div255(channel(p, 2) * a) << 16 | (p & 0xFF000000u);
}

inline uint32_t modulatePixel(uint32_t p, uint32_t f) {
    uint32_t out = 0;
    for (int c = 0; c < 4; ++c) out |= div255(channel(p, c) * channel(f, c)) << (8 * c);
    return out;
}

}  // namespace gust::raster
