#include "render/Texture.h"

namespace gust {

Texture* Texture::createWithImage(Image image) {
    if (image.empty()) return nullptr;
    auto* t = new Texture();
    t->opaque_ = image.isOpaque();
    t->image_ = std::move(image);
    t->autorelease();
    return t;
}

}  // namespace gust
