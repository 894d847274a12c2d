/*
 * Turns drawing calls in node coordinates into backend calls in surface pixels, each carrying a
 * copy of the current mask and scissor with the blend given for that call. The backend is either a
 * software one owned here or one borrowed from the caller. A stack shared by all renderers records
 * which render target is being drawn into.
 */
#include "render/Renderer.h"

#include <algorithm>
#include <cmath>

#include "core/Node.h"
#include "render/BandPool.h"
#include "render/Texture.h"

namespace gust {
namespace {
// Holds bare pointers without owning them and takes no lock, so a renderer must be popped before
// it is destroyed.
std::vector<Renderer*>& currentStack() {
    static std::vector<Renderer*> stack;
    return stack;
}
}  // namespace

Renderer::Renderer(Image* surface)
    : software_(std::make_unique<SoftwareRenderBackend>(surface)), backend_(software_.get()) {}

// A renderer built on a borrowed backend has no software one yet, so it is made here; the borrowed
// one is left untouched.
void Renderer::setSurface(Image* surface) {
    if (!software_) software_ = std::make_unique<SoftwareRenderBackend>();
    software_->setSurface(surface);
    backend_ = software_.get();
}

void Renderer::drawTexture(const Texture& texture, const Rect& rect,
                           const AffineTransform& transform, BlendFunc blend, Color4B tint,
                           bool flipX, bool flipY) {
    // Origin and size are rounded separately; a width of 0.4 becomes 0 and nothing is drawn.
    IntRect src{int(std::lround(rect.origin.x)), int(std::lround(rect.origin.y)),
                int(std::lround(rect.size.width)), int(std::lround(rect.size.height))};
    if (src.empty()) return;
    // For an unflipped 32 x 16 source, texel corner (0, 0) goes to node point (0, 16) and (32, 16)
    // to (32, 0).
    float w = float(src.width), h = float(src.height);
    // Texel space (y down) to node space (y up), with the flips.
    AffineTransform texelToNode{flipX ? -1.f : 1.f, 0, 0, flipY ? 1.f : -1.f, flipX ? w : 0.f,
                                flipY ? 0.f : h};
    backend_->drawTexture({&texture, src, transform * texelToNode, tint}, with(blend));
}

void Renderer::drawSolidPolygon(std::span<const Vec2> points, const AffineTransform& transform,
                                Color4B color, BlendFunc blend) {
    std::vector<Vec2> pixels(points.size());
    for (size_t i = 0; i < points.size(); ++i) pixels[i] = transform.apply(points[i]);
    backend_->fillPolygon(pixels, color, with(blend));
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
    // The square root of the determinant's size: axis scales 2 and 8 give 4, so radius 3 becomes
    // 12. The absolute value is needed because a y flip makes the determinant negative.
    float scale = std::sqrt(std::fabs(transform.a * transform.d - transform.b * transform.c));
    backend_->fillCapsule(transform.apply(a), transform.apply(b), radius * scale, color,
                          with(blend));
}

void Renderer::fillSurface(Color4B color, BlendFunc blend) {
    float w = float(surfaceWidth()), h = float(surfaceHeight());
    if (w <= 0 || h <= 0) return;
    Vec2 corners[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    backend_->fillPolygon(corners, color, with(blend));
}

AffineTransform Renderer::frameTransform(const Size& designSize, int frameWidth, int frameHeight) {
    if (designSize.width <= 0 || designSize.height <= 0) return {};
    float sx = frameWidth / designSize.width, sy = frameHeight / designSize.height;
    // A 480 x 320 design in a 960 x 640 frame scales by 2: (0, 0) lands at (0, 640) and (480, 320)
    // at (960, 0).
    return {sx, 0, 0, -sy, 0, float(frameHeight)};
}

void Renderer::drawScene(Node* scene, const Size& designSize) {
    if (!scene || surfaceWidth() <= 0 || surfaceHeight() <= 0) return;
    scene->visit(*this, frameTransform(designSize, surfaceWidth(), surfaceHeight()));
}

void Renderer::setFrameThreads(int threads) {
    // The pool is shared, so this affects every renderer; 0 becomes 1 and 100 becomes 64.
    BandPool::shared().setThreads(std::clamp(threads, 1, 64));
}
int Renderer::frameThreads() {
    return BandPool::shared().threads();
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
