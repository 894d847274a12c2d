#pragma once
// An off-screen picture that nodes are drawn into, placed in the scene like a node.
//
// Orientation: the target keeps its rows bottom-up like a GL framebuffer; node points map 1:1
// to target pixels with (0, 0) at the lower-left corner. So its texture drawn plainly shows
// upside down, and a sprite of it with flipY(true) shows upright (getSprite() is such a
// sprite). saveToFile() and newImage() give upright pictures.
//
// Its pixels hold premultiplied colour, like every surface (render/BlendFunc.h); saveToFile()
// and newImage() give straight colour, as PNG files and decoded pictures have it.
#include <optional>
#include <string>

#include "core/Node.h"
#include "render/Renderer.h"
#include "render/Sprite.h"

namespace gust {

class RenderTarget : public Node {
public:
    // Autoreleased; null for an absurd size.
    static RenderTarget* create(int pixelWidth, int pixelHeight);
    bool initWithSize(int pixelWidth, int pixelHeight);

    // Drawing goes to the target between begin and end (Renderer::current() is its renderer).
    void begin();
    // Straight colour, components in [0, 1].
    void beginWithClear(float r, float g, float b, float a);
    void clear(float r, float g, float b, float a);
    void end();
    // Draws `node` with its subtree through the node's own transform (its parents' are not
    // applied), placed in the target by `placement` when one is given.
    void visitNode(Node* node, const AffineTransform& placement = AffineTransform::identity());
    // While drawing: which channels later draws may change (reset to all by begin()).
    void setColorMask(ColorMask mask) { renderer_.setColorMask(mask); }
    Renderer& renderer() { return renderer_; }

    // A relative name is saved in the writable folder. Atomic: a failed save keeps the old
    // file.
    bool saveToFile(const std::string& fileName, bool withAlpha = true);
    Image newImage() const;
    Texture* getTexture() const { return texture_.get(); }
    Sprite* getSprite() const { return sprite_.get(); }

    void visit(Renderer& renderer, const AffineTransform& parentTransform) override;

protected:
    friend struct RefFactory;
    RenderTarget() = default;

private:
    RefPtr<Texture> texture_;
    RefPtr<Sprite> sprite_;
    Renderer renderer_;
    bool drawing_ = false;
};

}  // namespace gust
