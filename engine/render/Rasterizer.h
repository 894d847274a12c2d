#pragma once
// The software rasterizer: fills polygons, capsules and affine-mapped pictures into an RGBA8
// surface of premultiplied colour with the blends of render/BlendFunc.h, a colour-write mask
// and a scissor. Shape colours and pictures come in straight colour and are premultiplied on
// the way; a picture drawn at less than half its size is filtered from its reduced copies.
//
// Coverage: a pixel (x, y) is covered when its centre (x + 0.5, y + 0.5) lies inside the shape;
// a centre exactly on an edge belongs to the shape on its right (and below, for horizontal
// edges, in surface rows), so shapes that share an edge never leave a gap or cover a pixel
// twice. Vertices are snapped to 1/256 pixel and spans computed in exact integer arithmetic.
// Drawing is deterministic: the same calls give the same bytes.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "core/Types.h"
#include "render/BlendFunc.h"
#include "render/Image.h"
#include "render/IntRect.h"
#include "render/PremultipliedCache.h"

namespace gust {

struct ImageDraw {
    const Image* image = nullptr;
    IntRect source;                    // texels to show (inside the image)
    bool smooth = true;                // bilinear; false: nearest texel
    bool opaque = false;               // the caller knows every source texel has alpha 255
    Color4B tint{255, 255, 255, 255};  // colour multiplies rgb, a is the opacity
    // Maps the source rectangle's own coordinates (0..w right, 0..h down, in texels) to
    // surface pixels.
    AffineTransform toSurface;
    // The picture's premultiplied twin and reduced copies, kept by its owner (a texture); null:
    // texels premultiplied per draw, and no reduced copies.
    PremultipliedCache* premultiplied = nullptr;
    bool premultipliedTexels = false;  // the texels hold premultiplied colour (a render target's)
};

class Rasterizer {
public:
    explicit Rasterizer(Image* surface = nullptr) : surface_(surface) {}

    void setSurface(Image* surface) {
        flushClear();
        surface_ = surface;
    }
    Image* surface() const { return surface_; }

    void setBlendFunc(BlendFunc f) { blend_ = f; }
    BlendFunc blendFunc() const { return blend_; }
    void setColorMask(ColorMask m) { mask_ = m; }
    ColorMask colorMask() const { return mask_; }
    // Drawing is limited to this rectangle of surface pixels (and to the surface itself).
    void setScissor(std::optional<IntRect> r) { scissor_ = r; }
    std::optional<IntRect> scissor() const { return scissor_; }

    // Sets every pixel inside the scissor to `c`, honouring the colour mask (like a GL clear).
    void clear(Color4B c);
    // The same clear, done when anything else draws, or not at all when the first thing drawn
    // is a picture that replaces every pixel (an opaque full-window background). Call
    // flushClear() before reading the surface.
    void clearDeferred(Color4B c);
    void flushClear();
    // Non-zero winding fill; points in surface pixels.
    void fillPolygon(std::span<const Vec2> points, Color4B c);
    // Every point within `radius` of the segment a-b (a dot when a == b).
    void fillCapsule(Vec2 a, Vec2 b, float radius, Color4B c);
    void drawImage(const ImageDraw& draw);

    // A picture's texels are stepped along a row in runs of this many pixels from where the
    // row starts inside the clip: a clip that starts a row elsewhere changes the steps (the
    // frame's culling cuts rows only where a run begins).
    static constexpr int kPictureRun = 256;

    // The SSE2 span kernels are used where the processor has them; tests switch them off to
    // compare with the portable ones.
    static void setSimdEnabled(bool on);
    static bool simdEnabled();

private:
    IntRect clipRect() const;
    void fillRect(const IntRect& rect, Color4B c, ColorMask mask);

    struct PendingClear {
        Color4B color;
        IntRect rect;
        ColorMask mask;
    };
    std::optional<PendingClear> pendingClear_;

    Image* surface_ = nullptr;
    BlendFunc blend_;
    ColorMask mask_;
    std::optional<IntRect> scissor_;
};

}  // namespace gust
