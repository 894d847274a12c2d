#include "render/TextureCache.h"

#include <cstring>

#include "platform/FileUtils.h"
#include "render/DecodePool.h"
#include "render/RenderTarget.h"
#include "platform/Log.h"

namespace gust {

TextureCache& TextureCache::shared() {
    static TextureCache cache;
    return cache;
}

Texture* TextureCache::placeholder() {
    if (!placeholder_) {
        constexpr int kSize = 16, kCell = 4;
        Image checker(kSize, kSize);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                checker.setPixel(x, y,
                                 ((x / kCell + y / kCell) % 2) ? Color4B{255, 255, 255, 255}
                                                               : Color4B{255, 0, 255, 255});
        placeholder_ = Texture::createWithImage(std::move(checker));
        placeholder_->setAliasTexParameters();
    }
    return placeholder_.get();
}

namespace {

// Pictures below both sizes decode in less time than handing them to a worker takes. The
// pixel count counts too: a large picture of few colours is a small file that still takes
// long to inflate and unfilter.
constexpr size_t kDecodeAsyncBytes = 16 * 1024;
constexpr size_t kDecodeAsyncPixels = 128 * 128;

uint32_t bigEndian32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// The size a PNG file's header gives, when it looks like one.
bool pngSize(const std::vector<uint8_t>& bytes, int& width, int& height) {
    static constexpr uint8_t kStart[16] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                           0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    if (bytes.size() < 33 || std::memcmp(bytes.data(), kStart, 16) != 0) return false;
    uint32_t w = bigEndian32(bytes.data() + 16), h = bigEndian32(bytes.data() + 20);
    if (!Image::sizeIsSane(w, h)) return false;
    width = int(w);
    height = int(h);
    return true;
}

}  // namespace

Texture* TextureCache::addImage(const std::string& fileName) {
    return load(fileName, false);
}

Texture* TextureCache::addImageFirst(const std::string& fileName) {
    return load(fileName, true);
}

Texture* TextureCache::load(const std::string& fileName, bool first) {
    if (auto it = textures_.find(fileName); it != textures_.end()) {
        // A picture asked for again while it is decoded is not waited for: a scene asks for
        // the same picture many times while it is built.
        if (it->second->stillDecoding() || !it->second->decodeFailed()) return it->second.get();
        reportedMissing_.insert(fileName);  // logged when its decoding failed
        textures_.erase(it);
        return placeholder();
    }
    // A picture still being written to its file is taken from memory, as the file will hold it.
    if (const Image* saving = RenderTarget::pictureBeingSaved(fileName)) {
        reportedMissing_.erase(fileName);
        return addImage(Image(*saving), fileName);
    }
    std::string path = FileUtils::shared().fullPathForFilename(fileName);
    std::string error = "not found";
    auto bytes = path.empty() ? std::nullopt : FileUtils::readFile(path);
    if (!path.empty() && !bytes) error = "cannot read " + path;
    int w = 0, h = 0;
    // A name known to be broken is read here again, so that it gives the placeholder.
    if (bytes && !reportedMissing_.count(fileName) && pngSize(*bytes, w, h) &&
        (bytes->size() >= kDecodeAsyncBytes || size_t(w) * size_t(h) >= kDecodeAsyncPixels)) {
        Texture* t =
            Texture::createPending(w, h, DecodePool::shared().decodePng(std::move(*bytes), first));
        t->setKey(fileName);
        textures_[fileName] = t;
        return t;
    }
    std::optional<Image> image;
    if (bytes) {
        std::string why;
        image = Image::decodePng(bytes->data(), bytes->size(), &why);
        if (!image) error = path + ": " + why;
    }
    if (!image) {
        if (reportedMissing_.insert(fileName).second)
            log("TextureCache: cannot load picture \"%s\" (%s), using a placeholder",
                fileName.c_str(), error.c_str());
        return placeholder();
    }
    return addImage(std::move(*image), fileName);
}

Texture* TextureCache::addImage(Image image, const std::string& key) {
    Texture* t = Texture::createWithImage(std::move(image));
    if (!t) return placeholder();
    t->setKey(key);
    textures_[key] = t;
    return t;
}

Texture* TextureCache::textureForKey(const std::string& key) const {
    auto it = textures_.find(key);
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::removeAllTextures() {
    textures_.clear();
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // One reference is the cache's own; the autorelease pool may still hold a fresh one.
        if (it->second->getReferenceCount() == 1 &&
            !AutoreleasePool::shared().contains(it->second.get()))
            it = textures_.erase(it);
        else
            ++it;
    }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    textures_.erase(key);
}

}  // namespace gust
