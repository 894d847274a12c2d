#include "render/Renderer.h"

#include <cmath>

#include "core/Node.h"
#include "render/Texture.h"

namespace gust {
namespace {
std::vector<Renderer*>& currentStack() {
    static std::vector<Renderer*> stack;
    return stack;
}
}  // namespace

void Renderer::drawTexture(const Texture& texture, const Rect& rect,
                           const AffineTransform& transform, BlendFunc blend, Color4B tint,
                           bool flipX, bool flipY) {
    IntRect src{int(std::lround(rect.origin.x)), int(std::lround(rect.origin.y)),
                int(std::lround(rect.size.width)), int(std::lround(rect.size.height))};
    if (src.empty()) return;
    float w = float(src.width), h = float(src.height);
    // Texel space (y down) to node space (y up), with the flips.
    AffineTransform texelToNode{flipX ? -1.f : 1.f, 0, 0, flipY ? 1.f : -1.f, flipX ? w : 0.f,
                                flipY ? 0.f : h};
    ImageDraw draw;
    draw.image = &texture.getImage();
    draw.source = src;
    draw.smooth = texture.isSmooth();
    draw.opaque = texture.isOpaque();
    draw.premultipliedTexels = texture.hasPremultipliedAlpha();
    draw.premultiplied = texture.premultipliedCache();
    draw.tint = tint;
    draw.toSurface = transform * texelToNode;
    withBlend(blend, [&] { raster_.drawImage(draw); });
}

void Renderer::drawSolidPolygon(std::span<const Vec2> points, const AffineTransform& transform,
                                Color4B color, BlendFunc blend) {
    std::vector<Vec2> pixels(points.size());
    for (size_t i = 0; i < points.size(); ++i) pixels[i] = transform.apply(points[i]);
    withBlend(blend, [&] { raster_.fillPolygon(pixels, color); });
}

void Renderer::drawSolidRect(const Rect& rect, const AffineTransform& transform, Color4B color,
                             BlendFunc blend) {
    Vec2 corners[4] = {{rect.getMinX(), rect.getMinY()},
                       {rect.getMaxX(), rect.getMinY()},
                       {rect.getMaxX(), rect.getMaxY()},
                       {rect.getMinX(), rect.getMaxY()}};
    drawSolidPolygon(corners, transform, color, blend);
}

void Renderer::drawSegment(Vec2 a, Vec2 b, float radius, const AffineTransform& transform,
                           Color4B color, BlendFunc blend) {
    float scale = std::sqrt(std::fabs(transform.a * transform.d - transform.b * transform.c));
    withBlend(blend, [&] {
        raster_.fillCapsule(transform.apply(a), transform.apply(b), radius * scale, color);
    });
}

void Renderer::fillSurface(Color4B color, BlendFunc blend) {
    if (!surface()) return;
    float w = float(surface()->width()), h = float(surface()->height());
    Vec2 corners[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    withBlend(blend, [&] { raster_.fillPolygon(corners, color); });
}

AffineTransform Renderer::frameTransform(const Size& designSize, int frameWidth, int frameHeight) {
    if (designSize.width <= 0 || designSize.height <= 0) return {};
    float sx = frameWidth / designSize.width, sy = frameHeight / designSize.height;
    return {sx, 0, 0, -sy, 0, float(frameHeight)};
}

void Renderer::drawScene(Node* scene, const Size& designSize) {
    if (!scene || !surface()) return;
    scene->visit(*this, frameTransform(designSize, surface()->width(), surface()->height()));
}

Renderer* Renderer::current() {
    auto& s = currentStack();
    return s.empty() ? nullptr : s.back();
}
void Renderer::pushCurrent(Renderer* r) {
    currentStack().push_back(r);
}
void Renderer::popCurrent() {
    if (!currentStack().empty()) currentStack().pop_back();
}

}  // namespace gust
