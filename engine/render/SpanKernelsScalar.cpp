// Portable inner loops; the reference the SSE2 table must match byte for byte.
#include <algorithm>
#include <utility>

#include "render/SpanKernels.h"

namespace gust::raster {
namespace {

void fetchNearest(const TexelSource& s, int32_t u, int32_t v, int32_t du, int32_t dv, int count,
                  uint32_t* out) {
    for (int i = 0; i < count; ++i, u += du, v += dv) {
        int x = std::clamp(u >> 16, s.minX, s.maxX);
        int y = std::clamp(v >> 16, s.minY, s.maxY);
        out[i] = s.pixels[size_t(y) * s.stride + x];
    }
}

uint32_t lerpPixel(uint32_t p0, uint32_t p1, uint32_t f) {
    uint32_t out = 0;
    for (int c = 0; c < 4; ++c)
        out |= ((channel(p0, c) * (256 - f) + channel(p1, c) * f + 128) >> 8) << (8 * c);
    return out;
}

void fetchBilinear(const TexelSource& s, int32_t u, int32_t v, int32_t du, int32_t dv, int count,
                   uint32_t* out) {
    for (int i = 0; i < count; ++i, u += du, v += dv) {
        BilinearTaps t = bilinearTaps(s, u, v);
        uint32_t top =
            lerpPixel(premultiplyPixel(t.row0[t.x0]), premultiplyPixel(t.row0[t.x1]), t.fx);
        uint32_t bottom =
            lerpPixel(premultiplyPixel(t.row1[t.x0]), premultiplyPixel(t.row1[t.x1]), t.fx);
        out[i] = lerpPixel(top, bottom, t.fy);
    }
}

void modulate(uint32_t* p, int count, uint32_t factors) {
    for (int i = 0; i < count; ++i) p[i] = modulatePixel(p[i], factors);
}

void premultiply(uint32_t* p, int count) {
    for (int i = 0; i < count; ++i) p[i] = premultiplyPixel(p[i]);
}

template <BlendFactor FS, BlendFactor FD>
void blendSpan(uint32_t* dst, const uint32_t* src, int count, uint32_t mask) {
    for (int i = 0; i < count; ++i) dst[i] = blendPixel<FS, FD>(src[i], dst[i], mask);
}

template <size_t... I>
constexpr Kernels makeTable(std::index_sequence<I...>) {
    Kernels k{fetchNearest, fetchBilinear, modulate, premultiply, {}};
    ((k.blend[I / kBlendFactorCount][I % kBlendFactorCount] =
          blendSpan<BlendFactor(I / kBlendFactorCount), BlendFactor(I % kBlendFactorCount)>),
     ...);
    return k;
}

}  // namespace

void unpremultiply(uint32_t* p, int count) {
    for (int i = 0; i < count; ++i) {
        uint32_t a = p[i] >> 24;
        if (a == 0) {
            p[i] = 0;
            continue;
        }
        uint32_t out = p[i] & 0xFF000000u;
        for (int c = 0; c < 3; ++c)
            out |= std::min<uint32_t>(255, (channel(p[i], c) * 255 + a / 2) / a) << (8 * c);
        p[i] = out;
    }
}

const Kernels& scalarKernels() {
    static const Kernels table =
        makeTable(std::make_index_sequence<kBlendFactorCount * kBlendFactorCount>());
    return table;
}

}  // namespace gust::raster
