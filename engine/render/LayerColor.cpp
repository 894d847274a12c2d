/*
 * Fills a rectangle with one colour. The fill lives in the node's own colour, opacity and content
 * size, and draw reads them afresh each time.
 */
#include "render/LayerColor.h"

#include "core/Director.h"
#include "render/BlendFunc.h"
#include "render/Renderer.h"

namespace gust {

LayerColor* LayerColor::create(const Color4B& color) {
    const Size& s = Director::getInstance()->getWinSize();
    return create(color, s.width, s.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    return createAutoreleasedWith<LayerColor>(&LayerColor::initWithColor, color, width, height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    setContentSize({width, height});
    // The colour is split here: the node takes red, green and blue as its colour and alpha as its
    // opacity.
    setColor({color.r, color.g, color.b});
    setOpacity(color.a);
    return true;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& transform) {
    const Color3B& c = getDisplayedColor();
    Color4B fill{c.r, c.g, c.b, getDisplayedOpacity()};
    // A fully transparent layer, such as a faded-out flash, submits nothing.
    if (fill.a == 0) return;
    const Size& s = getContentSize();
    renderer.drawSolidRect(Rect(0, 0, s.width, s.height), transform, fill,
                           BlendFunc::ALPHA_NON_PREMULTIPLIED);
}

}  // namespace gust
