#pragma once
// Pictures loaded by file name through the asset search path, kept until the cache is emptied.
// Nodes hold their own references, so a texture stays alive while something shows it.
#include <map>
#include <set>
#include <string>

#include "core/Ref.h"
#include "render/Texture.h"

namespace gust {

class TextureCache {
public:
    static TextureCache& shared();

    // Never null: a missing or broken picture gives a small magenta and white checkerboard
    // (logged once per name) so that the gap is visible on screen. Larger pictures are decoded
    // on the decode pool while the caller goes on (see Texture::createPending). A picture a
    // render target is still saving to that file (saveToFileLater) comes from memory.
    Texture* addImage(const std::string& fileName);
    // The same, decoded ahead of the pictures already waiting for the pool: for a caller that
    // needs the pixels at once while a new scene's other pictures are being decoded.
    Texture* addImageFirst(const std::string& fileName);
    // Adds a texture made from `image` under `key` (replacing an older one).
    Texture* addImage(Image image, const std::string& key);
    Texture* textureForKey(const std::string& key) const;
    // The placeholder, or a picture whose decoding failed (waits for the decoding).
    bool isMissing(const Texture* t) const {
        return t == placeholder_.get() || (t && t->decodeFailed());
    }

    void removeAllTextures();
    // Drops every texture nobody else holds.
    void removeUnusedTextures();
    void removeTextureForKey(const std::string& key);
    size_t size() const { return textures_.size(); }

    Texture* placeholder();

private:
    TextureCache() = default;
    Texture* load(const std::string& fileName, bool first);
    std::map<std::string, RefPtr<Texture>> textures_;
    std::set<std::string> reportedMissing_;
    RefPtr<Texture> placeholder_;
};

}  // namespace gust
