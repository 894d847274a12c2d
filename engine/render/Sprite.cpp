/*
 * Keeps a texture, a rectangle of it and the node's content size in step, and hands them to the
 * renderer. Changes of picture go through setTextureRect, which overwrites a content size set by
 * hand. A sprite without a texture is valid and simply draws nothing.
 */
#include "render/Sprite.h"

#include "render/Renderer.h"
#include "render/TextureCache.h"

namespace gust {

Sprite::Sprite() {
    setAnchorPoint({0.5f, 0.5f});
}

Sprite* Sprite::create() {
    return createAutoreleased<Sprite>();
}

Sprite* Sprite::create(const std::string& fileName) {
    return createWithTexture(TextureCache::shared().addImage(fileName));
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    // A null texture gives an empty rectangle and still a usable sprite.
    Rect rect = texture ? Rect{{0, 0}, texture->getContentSize()} : Rect{};
    return createWithTexture(texture, rect);
}

Sprite* Sprite::createWithTexture(Texture* texture, const Rect& rect) {
    return createAutoreleasedWith<Sprite>(&Sprite::initWithTexture, texture, rect);
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return frame ? createWithTexture(frame->getTexture(), frame->getRect()) : create();
}

bool Sprite::init() {
    return initWithTexture(nullptr, {});
}

bool Sprite::initWithTexture(Texture* texture, const Rect& rect) {
    texture_ = texture;
    setTextureRect(rect);
    return true;
}

void Sprite::setTexture(Texture* texture) {
    texture_ = texture;
    setTextureRect(texture ? Rect{{0, 0}, texture->getContentSize()} : Rect{});
}

// Goes through the virtual overload, so an override sees pictures set by name too.
void Sprite::setTexture(const std::string& fileName) {
    setTexture(TextureCache::shared().addImage(fileName));
}

void Sprite::setTextureRect(const Rect& rect) {
    rect_ = rect;
    setContentSize(rect.size);
}

// A null frame keeps the current picture, whereas setTexture with null removes it.
void Sprite::setDisplayFrame(SpriteFrame* frame) {
    if (!frame) return;
    texture_ = frame->getTexture();
    setTextureRect(frame->getRect());
}

SpriteFrame* Sprite::getDisplayFrame() const {
    return SpriteFrame::createWithTexture(texture_.get(), rect_);
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    return frame && frame->getTexture() == texture_.get() && frame->getRect() == rect_;
}

void Sprite::draw(Renderer& renderer, const AffineTransform& transform) {
    // Also protects the divisions below from a zero size.
    if (!texture_ || rect_.size.width <= 0 || rect_.size.height <= 0) return;
    const Color3B& c = getDisplayedColor();
    Color4B tint{c.r, c.g, c.b, getDisplayedOpacity()};
    // The texture rect may be stretched to a content size set by hand.
    const Size& size = getContentSize();
    // A rectangle 32 wide in a content size 64 wide is scaled by 2.
    AffineTransform stretch =
        AffineTransform::scaling(size.width / rect_.size.width, size.height / rect_.size.height);
    renderer.drawTexture(*texture_, rect_, transform * stretch, blend_, tint, flipX_, flipY_);
}

}  // namespace gust
