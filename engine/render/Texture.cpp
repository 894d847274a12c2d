/*
 * Builds textures from a finished image or from one still being decoded, and settles the latter
 * when its pixels or flags are first read. Until then only the size is known, and resolve() calls
 * finishDecoding() while pending_ is valid. The opaque and visible rectangles are searched for
 * once and kept, but used only while version_ is 0.
 */
#include "render/Texture.h"

#include <atomic>

#include "platform/Log.h"

namespace gust {

// Atomic, so textures made on different threads still get different serials; counting starts at 1.
uint64_t Texture::nextSerial() {
    static std::atomic<uint64_t> next{1};
    return next++;
}

Texture* Texture::createWithImage(Image image) {
    if (image.empty()) return nullptr;
    return createAutoreleasedWith<Texture>(&Texture::initWithImage, std::move(image));
}

bool Texture::initWithImage(Image image) {
    // The image is read before the move below empties it.
    opaque_ = image.isOpaque();
    width_ = image.width();
    height_ = image.height();
    image_ = std::move(image);
    return true;
}

IntRect Texture::opaqueInterior() const {
    if (version_ != 0) return {};
    // An opaque picture is known so since it was made: no second pass over its texels.
    if (!interior_)
        interior_ = isOpaque() ? IntRect{0, 0, width_, height_} : getImage().opaqueInterior();
    return *interior_;
}

IntRect Texture::visibleBounds() const {
    if (version_ != 0) return {0, 0, width_, height_};
    if (!visible_) visible_ = getImage().visibleBounds();
    return *visible_;
}

Texture* Texture::createPending(int width, int height, std::future<DecodedPicture> pending) {
    // An invalid future would never be resolved, leaving the texture without pixels.
    if (!Image::sizeIsSane(width, height) || !pending.valid()) return nullptr;
    return createAutoreleasedWith<Texture>(&Texture::initPending, width, height,
                                           std::move(pending));
}

bool Texture::initPending(int width, int height, std::future<DecodedPicture> pending) {
    width_ = width;
    height_ = height;
    pending_ = std::move(pending);
    return true;
}

void Texture::finishDecoding() const {
    DecodedPicture picture;
    try {
        // Waits for the decoder, and rethrows here an exception stored in the future.
        picture = pending_.get();
    } catch (const std::exception& e) {  // the pool stopped before the job ran
        picture.error = e.what();
    }
    pending_ = {};
    // Callers may already have used the announced size, so a picture of another size counts as
    // failed.
    if (picture.image && picture.image->width() == width_ && picture.image->height() == height_) {
        image_ = std::move(*picture.image);
        opaque_ = image_.isOpaque();
        return;
    }
    log("TextureCache: cannot load picture \"%s\" (%s), using a placeholder", key_.c_str(),
        picture.error.empty() ? "size changed" : picture.error.c_str());
    failed_ = true;
    // Cells are 4 texels wide: x = 0 to 3 in the top row is magenta, x = 4 to 7 white.
    image_ = Image(width_, height_);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            image_.setPixel(
                x, y,
                ((x / 4 + y / 4) % 2) ? Color4B{255, 255, 255, 255} : Color4B{255, 0, 255, 255});
    opaque_ = true;
}

}  // namespace gust
