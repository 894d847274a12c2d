#pragma once
// A picture ready for drawing: the pixels plus how they are sampled.
#include <cstdint>
#include <chrono>
#include <future>
#include <optional>
#include <string>

#include "core/Ref.h"
#include "core/Types.h"
#include "render/DecodePool.h"
#include "render/Image.h"
#include "render/PremultipliedCache.h"

namespace gust {

class Texture : public Ref {
public:
    // Autoreleased; null for an empty image.
    static Texture* createWithImage(Image image);
    // Autoreleased: a picture of the given size still being decoded. Its pixels are waited
    // for when first read; a picture that fails to decode shows the missing-picture
    // checkerboard at its size, is logged under the texture's key, and decodeFailed() says so.
    static Texture* createPending(int width, int height, std::future<DecodedPicture> pending);

    const Image& getImage() const {
        resolve();
        return image_;
    }
    // Render targets draw straight into their texture's pixels.
    Image& mutableImage() {
        resolve();
        return image_;
    }
    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    // One texel per design point.
    Size getContentSize() const { return {float(width_), float(height_)}; }
    bool decodeFailed() const {
        resolve();
        return failed_;
    }
    // Still on the decode pool: asking decodeFailed() or for the pixels now would wait.
    bool stillDecoding() const {
        return pending_.valid() &&
               pending_.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
    }

    // Smooth (bilinear) sampling is the default; aliased sampling picks the nearest texel.
    void setAntiAliasTexParameters() { smooth_ = true; }
    void setAliasTexParameters() { smooth_ = false; }
    bool isSmooth() const { return smooth_; }

    // Rows stored bottom-up, like a GL framebuffer (render targets). Drawn plainly such a
    // texture shows upside down; a sprite of it with flipY shows upright.
    bool isFlippedOrigin() const { return flippedOrigin_; }
    void setFlippedOrigin(bool on) { flippedOrigin_ = on; }

    // Every texel has alpha 255 (lets the rasterizer skip blending). Call pixelsChanged()
    // after writing into mutableImage().
    bool isOpaque() const {
        resolve();
        return opaque_;
    }
    // The pixels hold premultiplied colour (a render target's), not the straight colour of a
    // decoded picture.
    bool hasPremultipliedAlpha() const { return premultipliedAlpha_; }
    void setPremultipliedAlpha(bool on) {
        premultipliedAlpha_ = on;
        premultiplied_.invalidate();
    }
    void pixelsChanged() {
        opaque_ = false;
        premultiplied_.invalidate();
        ++version_;
    }
    // Who has a copy of the pixels elsewhere (a GPU) knows the texture by its serial, unique
    // for the process's life, and refreshes the copy when the version has moved on.
    uint64_t serial() const { return serial_; }
    uint64_t pixelsVersion() const { return version_; }
    // Smooth drawing reads the premultiplied twin of the pixels and its reduced copies, made
    // when first needed after each change.
    PremultipliedCache* premultipliedCache() const { return &premultiplied_; }

    // A rectangle of texels all with alpha 255, which a draw of the texture hides for sure
    // (Image::opaqueInterior), found when first asked. Only for pictures as they were made:
    // pixels drawn into since (a render target's) give none, rather than a search each frame.
    IntRect opaqueInterior() const;
    // The texels that are not fully transparent (Image::visibleBounds), on the same terms: the
    // whole texture for pixels drawn into since.
    IntRect visibleBounds() const;

    // The name the cache knows it by ("" for textures made in code).
    const std::string& getKey() const { return key_; }
    void setKey(const std::string& key) { key_ = key; }

private:
    friend struct RefFactory;
    Texture() = default;
    bool initWithImage(Image image);
    bool initPending(int width, int height, std::future<DecodedPicture> pending);
    void resolve() const {
        if (pending_.valid()) finishDecoding();
    }
    void finishDecoding() const;

    mutable Image image_;
    mutable std::future<DecodedPicture> pending_;
    mutable bool failed_ = false;
    int width_ = 0, height_ = 0;
    bool smooth_ = true;
    bool flippedOrigin_ = false;
    bool premultipliedAlpha_ = false;
    mutable bool opaque_ = false;
    mutable PremultipliedCache premultiplied_;
    mutable std::optional<IntRect> interior_, visible_;
    std::string key_;
    uint64_t serial_ = nextSerial();
    uint64_t version_ = 0;
    static uint64_t nextSerial();
};

}  // namespace gust
