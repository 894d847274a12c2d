#include "render/Texture.h"

#include "platform/Log.h"

namespace gust {

Texture* Texture::createWithImage(Image image) {
    if (image.empty()) return nullptr;
    auto* t = new Texture();
    t->opaque_ = image.isOpaque();
    t->width_ = image.width();
    t->height_ = image.height();
    t->image_ = std::move(image);
    t->autorelease();
    return t;
}

Texture* Texture::createPending(int width, int height, std::future<DecodedPicture> pending) {
    if (!Image::sizeIsSane(width, height) || !pending.valid()) return nullptr;
    auto* t = new Texture();
    t->width_ = width;
    t->height_ = height;
    t->pending_ = std::move(pending);
    t->autorelease();
    return t;
}

void Texture::finishDecoding() const {
    DecodedPicture picture;
    try {
        picture = pending_.get();
    } catch (const std::exception& e) {  // the pool stopped before the job ran
        picture.error = e.what();
    }
    pending_ = {};
    if (picture.image && picture.image->width() == width_ && picture.image->height() == height_) {
        image_ = std::move(*picture.image);
        opaque_ = image_.isOpaque();
        return;
    }
    log("TextureCache: cannot load picture \"%s\" (%s), using a placeholder", key_.c_str(),
        picture.error.empty() ? "size changed" : picture.error.c_str());
    failed_ = true;
    image_ = Image(width_, height_);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            image_.setPixel(
                x, y,
                ((x / 4 + y / 4) % 2) ? Color4B{255, 255, 255, 255} : Color4B{255, 0, 255, 255});
    opaque_ = true;
}

}  // namespace gust
