#include "render/DrawingWarmUp.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "core/Node.h"
#include "render/DecodePool.h"
#include "render/Sprite.h"

namespace gust {

namespace {

bool made(const std::future<void>& f) {
    return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

}  // namespace

DrawingWarmUp::~DrawingWarmUp() {
    for (Job& job : jobs_) job.made.wait();
}

void DrawingWarmUp::prepare(Node* root, const AffineTransform& toSurface) {
    std::erase_if(jobs_, [](const Job& job) { return made(job.made); });
    if (root) visit(root, toSurface);
}

void DrawingWarmUp::visit(Node* node, const AffineTransform& parent) {
    if (!node->isVisible()) return;
    const AffineTransform t = parent * node->getNodeToParentTransform();
    if (auto* sprite = dynamic_cast<Sprite*>(node); sprite && sprite->getTexture()) {
        const Size& size = sprite->getContentSize();
        const Rect& rect = sprite->getTextureRect();
        if (rect.size.width > 0 && rect.size.height > 0)
            prepareTexture(sprite->getTexture(),
                           t * AffineTransform::scaling(size.width / rect.size.width,
                                                        size.height / rect.size.height));
    }
    for (Node* child : node->getChildren()) visit(child, t);
}

namespace {
// A twin this large (4 MiB) takes a few milliseconds to make, more with its pages faulted in.
constexpr int64_t kLargeTwinTexels = int64_t{1} << 20;
}  // namespace

void DrawingWarmUp::prepareTexture(Texture* texture, const AffineTransform& m) {
    if (handled_.count(texture) || texture->stillDecoding()) return;  // the latter: later
    handled_.insert(texture);
    // A render target's pixels change as it is drawn; an aliased picture is read as it is.
    if (texture->hasPremultipliedAlpha() || !texture->isSmooth()) return;
    const float scaleX = std::hypot(m.a, m.b), scaleY = std::hypot(m.c, m.d);
    if (!(scaleX > 0 && scaleY > 0)) return;
    const Image& picture = texture->getImage();
    const bool self = texture->isOpaque();
    // The rasterizer's rule, by the texels a pixel spans along the picture's squeezed axis.
    const int level = std::min(PremultipliedCache::levelFor(1.0 / std::min(scaleX, scaleY)),
                               PremultipliedCache::levelCount(picture.width(), picture.height()));
    // An opaque picture at full size is drawn from itself. A see-through one copied 1:1 is
    // premultiplied as it is drawn until those draws have cost as much as its twin, a frame or
    // two in, and then the twin is made in the frame (PremultipliedCache::worthMaking): made
    // ahead only for a large picture, where that would cost a frame's time. Small ones would
    // only crowd the pool at the fade's end, which waits for every copy handed to it.
    const bool copied = std::fabs(scaleX - 1) < 1e-3f && std::fabs(scaleY - 1) < 1e-3f &&
                        std::fabs(m.b) < 1e-3f && std::fabs(m.c) < 1e-3f;
    const bool large = int64_t(picture.width()) * picture.height() >= kLargeTwinTexels;
    if (level == 0 && (self || (copied && !large))) return;
    PremultipliedCache* cache = texture->premultipliedCache();
    jobs_.push_back({texture, DecodePool::shared().run([cache, &picture, self, level] {
                         cache->reduced(picture, self, level);
                     })});
}

}  // namespace gust
