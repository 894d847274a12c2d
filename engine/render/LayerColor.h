#pragma once
// A layer filled with one colour (a dimmed backdrop, a flash).
#include "core/Layer.h"

namespace gust {

class LayerColor : public Layer {
public:
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool initWithColor(const Color4B& color, float width, float height);
    void draw(Renderer& renderer, const AffineTransform& transform) override;
};

}  // namespace gust
