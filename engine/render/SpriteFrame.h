#pragma once
// One picture of a sprite: a texture and the texels of it to show.
#include "core/Ref.h"
#include "core/Types.h"
#include "render/Texture.h"

namespace gust {

class SpriteFrame : public Ref {
public:
    // `rect` in texture pixels, measured from the texture's top-left corner. Autoreleased;
    // null without a texture.
    static SpriteFrame* createWithTexture(Texture* texture, const Rect& rect);
    static SpriteFrame* create(const std::string& fileName);  // the whole picture

    Texture* getTexture() const { return texture_.get(); }
    const Rect& getRect() const { return rect_; }

private:
    friend struct RefFactory;
    SpriteFrame() = default;
    bool initWithTexture(Texture* texture, const Rect& rect);
    RefPtr<Texture> texture_;
    Rect rect_;
};

}  // namespace gust
