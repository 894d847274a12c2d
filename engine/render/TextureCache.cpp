#include "render/TextureCache.h"

#include "platform/FileUtils.h"
#include "platform/Log.h"

namespace gust {

TextureCache& TextureCache::getInstance() {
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

Texture* TextureCache::addImage(const std::string& fileName) {
    if (auto it = textures_.find(fileName); it != textures_.end()) return it->second.get();
    std::string path = FileUtils::shared().fullPathForFilename(fileName);
    std::string error = "not found";
    std::optional<Image> image = path.empty() ? std::nullopt : Image::loadPng(path, &error);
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
