#include "render/SoftwareRenderBackend.h"

#include "render/Texture.h"

namespace gust {

int SoftwareRenderBackend::surfaceWidth() const {
    return raster_.surface() ? raster_.surface()->width() : 0;
}
int SoftwareRenderBackend::surfaceHeight() const {
    return raster_.surface() ? raster_.surface()->height() : 0;
}

void SoftwareRenderBackend::apply(const DrawState& state) {
    raster_.setBlendFunc(state.blend);
    raster_.setColorMask(state.mask);
    raster_.setScissor(state.scissor);
}

void SoftwareRenderBackend::clear(Color4B c, const DrawState& state) {
    apply(state);
    raster_.clear(c);
}

void SoftwareRenderBackend::clearFrame(Color4B c, const DrawState& state) {
    apply(state);
    raster_.clearDeferred(c);
}

void SoftwareRenderBackend::fillPolygon(std::span<const Vec2> points, Color4B c,
                                        const DrawState& state) {
    apply(state);
    raster_.fillPolygon(points, c);
    ++draws_;
}

void SoftwareRenderBackend::fillCapsule(Vec2 a, Vec2 b, float radius, Color4B c,
                                        const DrawState& state) {
    apply(state);
    raster_.fillCapsule(a, b, radius, c);
    ++draws_;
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
    apply(state);
    raster_.drawImage(image);
    ++draws_;
}

long SoftwareRenderBackend::takeDrawCount() {
    long n = draws_;
    draws_ = 0;
    return n;
}

}  // namespace gust
