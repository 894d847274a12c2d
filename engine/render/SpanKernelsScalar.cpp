// Portable inner loops; the reference the SSE2 table must match byte for byte.
#include <algorithm>
#include <utility>

#include "render/SpanKernels.h"

namespace gust::raster {
namespace {

void fetchNearest(const TexelSource& s, int32_t u, int32_t v, int32_t du, int32_t dv, int count,
                  uint32_t* out) {
    for (int i = 0; i < count; ++i, u += du, v += dv) {
        // The shift rounds down, also below zero: 2.5 (0x28000) reads texel 2, and -0.5 gives -1,
        // which clamps to minX.
        int x = std::clamp(u >> 16, s.minX, s.maxX);
        int y = std::clamp(v >> 16, s.minY, s.maxY);
        out[i] = s.pixels[size_t(y) * s.stride + x];
    }
}

void fetchBilinear(const TexelSource& s, int32_t u, int32_t v, int32_t du, int32_t dv, int count,
                   uint32_t* out) {
    for (int i = 0; i < count; ++i, u += du, v += dv) {
        BilinearTaps t = bilinearTaps(s, u, v);
        // Each tap is premultiplied before mixing, so a clear texel's colour weighs nothing:
        // halfway between opaque red and clear white gives red 128, alpha 128 and no green or
        // blue.
        uint32_t top =
            lerpPixel(premultiplyPixel(t.row0[t.x0]), premultiplyPixel(t.row0[t.x1]), t.fx);
        uint32_t bottom =
            lerpPixel(premultiplyPixel(t.row1[t.x0]), premultiplyPixel(t.row1[t.x1]), t.fx);
        out[i] = lerpPixel(top, bottom, t.fy);
    }
}

void fetchBilinearPremultiplied(const TexelSource& s, int32_t u, int32_t v, int32_t du, int32_t dv,
                                int count, uint32_t* out) {
    for (int i = 0; i < count; ++i, u += du, v += dv) {
        // Texel centres lie at halves: u = 2.5 gives x0 = 2 with fx = 0, so texel 2 alone counts.
        BilinearTaps t = bilinearTaps(s, u, v);
        out[i] = lerpPixel(lerpPixel(t.row0[t.x0], t.row0[t.x1], t.fx),
                           lerpPixel(t.row1[t.x0], t.row1[t.x1], t.fx), t.fy);
    }
}

// The row length is unused here because the loop reads just the two texels of each column. Both
// are read even at weight 0, as is row1 when fy is 0, so columns[i] + 1 must lie in the row and
// row1 must be readable.
void fetchBilinearAxis(const uint32_t* row0, const uint32_t* row1, uint32_t fy, int,
                       const int32_t* columns, const uint16_t* weights, int count, uint32_t* out) {
    for (int i = 0; i < count; ++i) {
        int32_t x = columns[i];
        uint32_t fx = weights[4 * i];
        out[i] =
            lerpPixel(lerpPixel(row0[x], row0[x + 1], fx), lerpPixel(row1[x], row1[x + 1], fx), fy);
    }
}

void fill(uint32_t* dst, int count, uint32_t value) {
    std::fill_n(dst, count, value);
}

// A factor of 255 leaves its channel as it is; 128 turns 200 into 100.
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

// Each index stands for one pair of factors, the quotient for the source and the remainder for the
// destination, so the blend is chosen by table lookup once per span and not per pixel. The casts
// need the BlendFactor values to run from 0 without gaps.
template <size_t... I>
constexpr Kernels makeTable(std::index_sequence<I...>) {
    Kernels k{fetchNearest,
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

// x / a rounded down for x < 2^16 without a division: (x * of[a]) >> 24, with of[a] = 2^24 / a
// rounded up, is exact there (24 bits cover the 16 of x and the 8 of a).
struct Reciprocals {
    // Entry 0 stays 0 and callers must handle alpha 0 themselves. For a = 3 the entry is 5592406,
    // and 10 times that, shifted right by 24, gives 3.
    uint32_t of[256] = {};
    constexpr Reciprocals() {
        for (uint32_t a = 1; a < 256; ++a) of[a] = ((1u << 24) + a - 1) / a;
    }
};
constexpr Reciprocals kReciprocals;

}  // namespace

void unpremultiply(uint32_t* p, int count) {
    for (int i = 0; i < count; ++i) {
        // Runs of opaque or cleared pixels (most of a saved picture) four at a time.
        while (i + 4 <= count) {
            // The top byte of the AND is 255 only if all four alphas are, and that of the OR is 0
            // only if all four are.
            const uint32_t all = p[i] & p[i + 1] & p[i + 2] & p[i + 3];
            const uint32_t any = p[i] | p[i + 1] | p[i + 2] | p[i + 3];
            if ((all >> 24) == 255) {
                i += 4;
            } else if ((any >> 24) == 0) {
                // Colour left under alpha 0 is wiped, as in the single-pixel case below.
                p[i] = p[i + 1] = p[i + 2] = p[i + 3] = 0;
                i += 4;
            } else {
                break;
            }
        }
        // The runs may have used up the row, and p[i] would then lie past its end.
        if (i >= count) break;
        uint32_t a = p[i] >> 24;
        if (a == 255) continue;
        if (a == 0) {
            p[i] = 0;
            continue;
        }
        // (c 255 + a / 2) / a: the straight colour rounded to nearest.
        const uint64_t reciprocal = kReciprocals.of[a];
        uint32_t out = p[i] & 0xFF000000u;
        for (int c = 0; c < 3; ++c) {
            // The numerator is at most 65025 + 127, within the reciprocal's range, but the product
            // needs 64 bits. Colour 64 at alpha 128 gives 16384 / 128 = 128.
            uint32_t v = uint32_t(((channel(p[i], c) * 255 + a / 2) * reciprocal) >> 24);
            // A colour above its alpha would overflow the byte: 200 at alpha 100 gives 510, held
            // to 255.
            out |= std::min<uint32_t>(255, v) << (8 * c);
        }
        p[i] = out;
    }
}

const Kernels& scalarKernels() {
    static const Kernels table =
        makeTable(std::make_index_sequence<kBlendFactorCount * kBlendFactorCount>());
    return table;
}

}  // namespace gust::raster
