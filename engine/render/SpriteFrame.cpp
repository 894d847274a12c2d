#include "render/SpriteFrame.h"

#include "render/TextureCache.h"

namespace gust {

SpriteFrame* SpriteFrame::createWithTexture(Texture* texture, const Rect& rect) {
    if (!texture) return nullptr;
    auto* f = new SpriteFrame();
    f->texture_ = texture;
    f->rect_ = rect;
    f->autorelease();
    return f;
}

SpriteFrame* SpriteFrame::create(const std::string& fileName) {
    Texture* t = TextureCache::getInstance().addImage(fileName);
    return createWithTexture(t, {{0, 0}, t->getContentSize()});
}

}  // namespace gust
