#pragma once
// What a renderer draws with underneath: the software rasterizer into an Image, or a GPU
// context. Every call is in surface pixels (row 0 at the top) and carries the state it is
// drawn with, so a backend keeps no state of its own that the scene graph could miss.
#include <cstdint>
#include <optional>
#include <span>

#include "core/Types.h"
#include "render/BlendFunc.h"
#include "render/IntRect.h"

namespace gust {

class Image;
class Texture;

struct DrawState {
    BlendFunc blend;
    ColorMask mask;
    std::optional<IntRect> scissor;  // surface pixels
};

struct TextureDraw {
    const Texture* texture = nullptr;
    IntRect source;  // texels to show, y down from the texture's top
    // Maps the source rectangle's own coordinates (0..w right, 0..h down, in texels) to
    // surface pixels.
    AffineTransform toSurface;
    Color4B tint{255, 255, 255, 255};  // colour multiplies rgb, a is the opacity
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;

    virtual int surfaceWidth() const = 0;
    virtual int surfaceHeight() const = 0;
    // The picture drawn into when it lives in memory (the software backend), else null.
    virtual Image* surfaceImage() { return nullptr; }

    // Sets every pixel inside the scissor to `c`, honouring the colour mask.
    virtual void clear(Color4B c, const DrawState& state) = 0;
    // The clear that starts a frame: a backend may skip it under a picture that covers the
    // whole surface. Drawing is complete once finish() returns.
    virtual void clearFrame(Color4B c, const DrawState& state) { clear(c, state); }
    virtual void finish() {}

    // Non-zero winding fill.
    virtual void fillPolygon(std::span<const Vec2> points, Color4B c, const DrawState& state) = 0;
    // Every point within `radius` of the segment a-b (a dot when a == b).
    virtual void fillCapsule(Vec2 a, Vec2 b, float radius, Color4B c, const DrawState& state) = 0;
    virtual void drawTexture(const TextureDraw& draw, const DrawState& state) = 0;

    // Separate draws the backend issued since the last call (GPU draw calls; shapes and
    // pictures for the software one), for the benchmarks.
    virtual long takeDrawCount() = 0;
};

}  // namespace gust
