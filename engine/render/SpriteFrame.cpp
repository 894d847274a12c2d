/*
 * Pairs a retained texture with a rectangle, either given or covering the whole picture.
 */
#include "render/SpriteFrame.h"

#include "render/TextureCache.h"

namespace gust {

SpriteFrame* SpriteFrame::createWithTexture(Texture* texture, const Rect& rect) {
    if (!texture) return nullptr;
    return createAutoreleasedWith<SpriteFrame>(&SpriteFrame::initWithTexture, texture, rect);
}

bool SpriteFrame::initWithTexture(Texture* texture, const Rect& rect) {
    texture_ = texture;
    rect_ = rect;
    return true;
}

SpriteFrame* SpriteFrame::create(const std::string& fileName) {
    Texture* t = TextureCache::shared().addImage(fileName);
    // Relies on addImage returning a texture even when the picture is missing.
    return createWithTexture(t, {{0, 0}, t->getContentSize()});
}

}  // namespace gust
