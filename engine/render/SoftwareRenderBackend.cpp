/*
 * Sends each call down one of two paths: outside a frame it goes straight to raster_ after apply()
 * has set the state there, inside one it is added to frame_ along with its state. clearFrame()
 * opens a frame and finish() closes it, culling the list and drawing it whole or in bands of rows.
 * The flag inFrame_ alone picks the path, so setSurface() and clearFrame() call finish() first to
 * close a frame still open.
 */
#include "render/SoftwareRenderBackend.h"

#include <utility>

#include "render/BandPool.h"
#include "render/Texture.h"

namespace gust {
namespace {
// A few bands per thread, so that a thread done early takes another.
constexpr int kBandsPerThread = 3;

// The window's renderer is made afresh for each frame; the storage of its list is not.
DrawList& spareList() {
    // One list per thread, so backends on different threads never swap the same storage.
    thread_local DrawList list;
    return list;
}
}  // namespace

int SoftwareRenderBackend::surfaceWidth() const {
    return raster_.surface() ? raster_.surface()->width() : 0;
}
int SoftwareRenderBackend::surfaceHeight() const {
    return raster_.surface() ? raster_.surface()->height() : 0;
}

void SoftwareRenderBackend::setSurface(Image* surface) {
    // drawFrame() asks raster_ for its target, so what is pending must be drawn before the surface
    // changes.
    finish();
    raster_.setSurface(surface);
}

void SoftwareRenderBackend::apply(const DrawState& state) {
    raster_.setBlendFunc(state.blend);
    raster_.setColorMask(state.mask);
    raster_.setScissor(state.scissor);
}

void SoftwareRenderBackend::clear(Color4B c, const DrawState& state) {
    if (inFrame_) return frame_.clear(c, state, false);
    apply(state);
    raster_.clear(c);
}

void SoftwareRenderBackend::clearFrame(Color4B c, const DrawState& state) {
    finish();
    inFrame_ = true;
    std::swap(frame_, spareList());
    frame_.clear(c, state, true);
}

void SoftwareRenderBackend::fillPolygon(std::span<const Vec2> points, Color4B c,
                                        const DrawState& state) {
    // Counted when asked for, so a draw that cull() later drops still counts.
    ++draws_;
    if (inFrame_) return frame_.polygon(points, c, state);
    apply(state);
    raster_.fillPolygon(points, c);
}

void SoftwareRenderBackend::fillCapsule(Vec2 a, Vec2 b, float radius, Color4B c,
                                        const DrawState& state) {
    ++draws_;
    if (inFrame_) return frame_.capsule(a, b, radius, c, state);
    apply(state);
    raster_.fillCapsule(a, b, radius, c);
}

void SoftwareRenderBackend::drawTexture(const TextureDraw& draw, const DrawState& state) {
    ImageDraw image;
    image.image = &draw.texture->getImage();
    image.source = draw.source;
    image.smooth = draw.texture->isSmooth();
    image.opaque = draw.texture->isOpaque();
    image.premultipliedTexels = draw.texture->hasPremultipliedAlpha();
    image.premultiplied = draw.texture->premultipliedCache();
    image.tint = draw.tint;
    image.toSurface = draw.toSurface;
    ++draws_;
    if (inFrame_) {
        // The list entry points at the texture's image, which must therefore outlive this call.
        kept_.emplace_back(const_cast<Texture*>(draw.texture));
        return frame_.image(image, state, *draw.texture);
    }
    apply(state);
    raster_.drawImage(image);
}

void SoftwareRenderBackend::finish() {
    if (!inFrame_) return raster_.flushClear();
    inFrame_ = false;
    drawFrame();
    // Emptied before its storage goes back to spareList(); kept_ is released last, since the
    // entries point into its textures.
    frame_.reset();
    std::swap(frame_, spareList());
    kept_.clear();
}

void SoftwareRenderBackend::drawFrame() {
    Image* surface = raster_.surface();
    if (!surface || surface->empty()) return;
    frame_.cull(surface->width(), surface->height());
    BandPool& pool = BandPool::shared();
    if (pool.threads() < 2) return frame_.draw(*surface);
    // Neighbouring bands share an edge but no row: edges 0, 40, 100 give rows 0 to 39 and 40 to
    // 99, so no two bands write the same pixel.
    const std::vector<int> edges =
        frame_.bandEdges(pool.threads() * kBandsPerThread, surface->height());
    pool.run(int(edges.size()) - 1, [&](int i) {
        frame_.draw(*surface, IntRect{0, edges[size_t(i)], surface->width(),
                                      edges[size_t(i) + 1] - edges[size_t(i)]});
    });
}

// Reading resets the count, so each call gives the draws since the one before.
long SoftwareRenderBackend::takeDrawCount() {
    long n = draws_;
    draws_ = 0;
    return n;
}

}  // namespace gust
