#pragma once
// What nodes draw with: a surface, the current blend function, colour mask and scissor, and
// drawing calls in the coordinates of the node being drawn. A node's draw(renderer,
// transform) receives the transform from its own space (y up, points) to surface pixels.
#include <optional>
#include <span>
#include <vector>

#include "core/Ref.h"
#include "core/Types.h"
#include "render/Rasterizer.h"

namespace gust {

class Node;
class Texture;

class Renderer {
public:
    explicit Renderer(Image* surface = nullptr) : raster_(surface) {}

    Image* surface() const { return raster_.surface(); }
    void setSurface(Image* surface) { raster_.setSurface(surface); }
    Rasterizer& rasterizer() { return raster_; }

    void setBlendFunc(BlendFunc f) { raster_.setBlendFunc(f); }
    BlendFunc getBlendFunc() const { return raster_.blendFunc(); }
    void setColorMask(ColorMask m) { raster_.setColorMask(m); }
    ColorMask getColorMask() const { return raster_.colorMask(); }
    // In surface pixels.
    void setScissor(std::optional<IntRect> r) { raster_.setScissor(r); }
    std::optional<IntRect> getScissor() const { return raster_.scissor(); }

    void clear(Color4B c) { raster_.clear(c); }

    // Draws texels `rect` (texture pixels, y down from the texture's top) over the node-space
    // rectangle (0, 0)-(rect width, rect height), the texture's top row at the top.
    void drawTexture(const Texture& texture, const Rect& rect, const AffineTransform& transform,
                     BlendFunc blend, Color4B tint = {255, 255, 255, 255}, bool flipX = false,
                     bool flipY = false);
    // Node-space shapes, drawn with `blend`.
    void drawSolidPolygon(std::span<const Vec2> points, const AffineTransform& transform,
                          Color4B color, BlendFunc blend);
    void drawSolidRect(const Rect& rect, const AffineTransform& transform, Color4B color,
                       BlendFunc blend);
    // A dot is a segment of zero length; the radius is in node units (scaled by the
    // transform's mean axis length).
    void drawSegment(Vec2 a, Vec2 b, float radius, const AffineTransform& transform, Color4B color,
                     BlendFunc blend);

    // Covers the whole surface (inside the scissor) with `color`, e.g. a fade to black.
    void fillSurface(Color4B color, BlendFunc blend = BlendFunc::ALPHA_NON_PREMULTIPLIED);

    // Design points (y up) to frame pixels (row 0 at the top), stretched to fill (exact fit).
    static AffineTransform frameTransform(const Size& designSize, int frameWidth, int frameHeight);
    // Draws `scene` and its subtree with the frame transform onto this renderer's surface.
    void drawScene(Node* scene, const Size& designSize);

    // The window's frame drawn by frameThreads() threads (Rasterizer::beginBands): between
    // beginBands() and endBands() the drawing is kept, with the textures it reads, and
    // endBands() draws it all at once. One thread draws straight away.
    void beginBands();
    void endBands();
    static void setFrameThreads(int threads);
    static int frameThreads();

    // The renderer of the innermost render target between begin() and end(), else null.
    static Renderer* current();
    static void pushCurrent(Renderer* r);
    static void popCurrent();

private:
    void withBlend(BlendFunc blend, auto&& draw) {
        BlendFunc saved = raster_.blendFunc();
        raster_.setBlendFunc(blend);
        draw();
        raster_.setBlendFunc(saved);
    }

    Rasterizer raster_;
    bool banded_ = false;
    std::vector<RefPtr<Ref>> kept_;  // the textures the kept drawing reads
};

}  // namespace gust
