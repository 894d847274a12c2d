#pragma once
// A node showing a rectangle of a texture over its content size, tinted by its colour and
// opacity.
#include <string>

#include "core/Node.h"
#include "render/BlendFunc.h"
#include "render/SpriteFrame.h"
#include "render/Texture.h"

namespace gust {

class Sprite : public Node {
public:
    static Sprite* create();  // empty: draws nothing until it gets a texture
    // A missing picture gives the texture cache's placeholder (never null).
    static Sprite* create(const std::string& fileName);
    static Sprite* createWithTexture(Texture* texture);
    static Sprite* createWithTexture(Texture* texture, const Rect& rect);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);

    bool init() override;
    bool initWithTexture(Texture* texture, const Rect& rect);

    // A new picture brings its own size: the texture rect and content size follow it.
    virtual void setTexture(Texture* texture);
    void setTexture(const std::string& fileName);
    Texture* getTexture() const { return texture_.get(); }
    void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return rect_; }
    void setDisplayFrame(SpriteFrame* frame);
    void setSpriteFrame(SpriteFrame* frame) { setDisplayFrame(frame); }
    // A frame of the current picture (texture and rect), for frame animations.
    SpriteFrame* getDisplayFrame() const;
    bool isFrameDisplayed(SpriteFrame* frame) const;

    void setFlipX(bool on) { flipX_ = on; }
    void setFlipY(bool on) { flipY_ = on; }
    bool isFlipX() const { return flipX_; }
    bool isFlipY() const { return flipY_; }
    void setFlippedX(bool on) { flipX_ = on; }
    void setFlippedY(bool on) { flipY_ = on; }

    void setBlendFunc(BlendFunc f) { blend_ = f; }
    BlendFunc getBlendFunc() const { return blend_; }

    void draw(Renderer& renderer, const AffineTransform& transform) override;

protected:
    friend struct RefFactory;
    Sprite();

private:
    RefPtr<Texture> texture_;
    Rect rect_;
    bool flipX_ = false, flipY_ = false;
    BlendFunc blend_;
};

}  // namespace gust
