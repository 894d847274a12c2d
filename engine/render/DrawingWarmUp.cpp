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
    // two in: then the twin would be made in the frame (PremultipliedCache::worthMaking).
    if (level == 0 && self) return;
    PremultipliedCache* cache = texture->premultipliedCache();
    jobs_.push_back({texture, DecodePool::shared().run([cache, &picture, self, level] {
                         cache->reduced(picture, self, level);
                     })});
}

}  // namespace gust
