#pragma once
// What nodes draw with: a surface, the current blend function, colour mask and scissor, and
// drawing calls in the coordinates of the node being drawn, passed on in surface pixels to a
// backend (the software rasterizer, or the GPU where the host has one). A node's draw(renderer,
// transform) receives the transform from its own space (y up, points) to surface pixels.
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "core/Types.h"
#include "render/RenderBackend.h"
#include "render/SoftwareRenderBackend.h"

namespace gust {

class Node;
class Texture;

class Renderer {
public:
    // Draws with the software rasterizer into `surface`.
    explicit Renderer(Image* surface = nullptr);
    // Draws through `backend`, which must outlive the renderer (a GPU context the host owns).
    explicit Renderer(RenderBackend& backend) : backend_(&backend) {}

    // The picture in memory drawn into; null when the backend draws elsewhere (a GPU).
    Image* surface() const { return backend_->surfaceImage(); }
    // Draws with the software rasterizer into `surface` from now on.
    void setSurface(Image* surface);
    RenderBackend& backend() { return *backend_; }
    int surfaceWidth() const { return backend_->surfaceWidth(); }
    int surfaceHeight() const { return backend_->surfaceHeight(); }

    void setBlendFunc(BlendFunc f) { state_.blend = f; }
    BlendFunc getBlendFunc() const { return state_.blend; }
    void setColorMask(ColorMask m) { state_.mask = m; }
    ColorMask getColorMask() const { return state_.mask; }
    // In surface pixels.
    void setScissor(std::optional<IntRect> r) { state_.scissor = r; }
    std::optional<IntRect> getScissor() const { return state_.scissor; }

    void clear(Color4B c) { backend_->clear(c, state_); }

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

    // The window's frame (Director::render) is drawn by this many threads, in bands of rows,
    // when the renderer draws into memory (SoftwareRenderBackend); the bytes are those of one.
    static void setFrameThreads(int threads);
    static int frameThreads();

    // The renderer of the innermost render target between begin() and end(), else null.
    static Renderer* current();
    static void pushCurrent(Renderer* r);
    static void popCurrent();

private:
    DrawState with(BlendFunc blend) const {
        DrawState s = state_;
        s.blend = blend;
        return s;
    }

    std::unique_ptr<SoftwareRenderBackend> software_;  // when drawing into memory
    RenderBackend* backend_;
    DrawState state_;
};

}  // namespace gust
