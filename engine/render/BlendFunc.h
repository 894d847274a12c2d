#pragma once
// How a draw is composed with what the surface holds. Surfaces keep premultiplied colour (the
// colour channels already times alpha), and so does every source a draw produces (a picture's
// texels times the tint and opacity). The factors name what the game means in the usual
// straight-alpha terms and act on premultiplied colour, on all four channels alike:
//     result = min(255, round(src * srcFactor) + round(dst * dstFactor))
// on bytes, with the factors below in [0, 1] (a byte factor is divided by 255; each product is
// rounded to the nearest byte before the two are added). A source factor of SrcAlpha asks for
// the source's colour times its alpha, which a premultiplied source already is, so it counts as
// One. The named blends are thus the Porter-Duff operators:
//     ALPHA_NON_PREMULTIPLIED  S + D (1 - As)   "over"
//     ADDITIVE                 S + D            "plus" (alpha too, capped at 1)
//     DISABLE                  S                "source" (a copy)
//     (Zero, 1 - As)           D (1 - As)       "destination out" (an eraser)
//     (DstAlpha, Zero)         S Ad             "source in" (a clip by the destination)
#include <cstdint>

namespace gust {

enum class BlendFactor : uint8_t {
    Zero,              // 0
    One,               // 1
    SrcAlpha,          // As
    OneMinusSrcAlpha,  // 1 - As
    DstAlpha,          // Ad
    OneMinusDstAlpha,  // 1 - Ad
};
constexpr int kBlendFactorCount = 6;

struct BlendFunc {
    BlendFactor src = BlendFactor::SrcAlpha;
    BlendFactor dst = BlendFactor::OneMinusSrcAlpha;
    constexpr bool operator==(const BlendFunc&) const = default;

    // Ordinary see-through drawing: (As, 1 - As).
    static const BlendFunc ALPHA_NON_PREMULTIPLIED;
    // Replaces the destination: (1, 0).
    static const BlendFunc DISABLE;
    // Adds light: (As, 1).
    static const BlendFunc ADDITIVE;
};
inline constexpr BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED{BlendFactor::SrcAlpha,
                                                              BlendFactor::OneMinusSrcAlpha};
inline constexpr BlendFunc BlendFunc::DISABLE{BlendFactor::One, BlendFactor::Zero};
inline constexpr BlendFunc BlendFunc::ADDITIVE{BlendFactor::SrcAlpha, BlendFactor::One};

// Which channels a draw may change; the others keep the destination's bytes.
struct ColorMask {
    bool r = true, g = true, b = true, a = true;
    constexpr bool operator==(const ColorMask&) const = default;
    static constexpr ColorMask all() { return {}; }
    static constexpr ColorMask alphaOnly() { return {false, false, false, true}; }
    // Byte mask over one little-endian RGBA pixel.
    constexpr uint32_t bits() const {
        return (r ? 0xFFu : 0u) | (g ? 0xFF00u : 0u) | (b ? 0xFF0000u : 0u) |
               (a ? 0xFF000000u : 0u);
    }
};

}  // namespace gust
