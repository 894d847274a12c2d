/*
 * Draws a string as one picture, rebuilt only when needed. Setters that change something go
 * through textChanged(), which drops the layout, marks the picture stale and updates the content
 * size. The layout is made on first demand by currentLayout(), and the texture by getTexture(),
 * which draw() calls, so several changes between two draws cost one rasterization.
 */
#include "render/Label.h"

#include <cmath>

#include "render/Renderer.h"
#include "render/Texture.h"

namespace gust {

Label* Label::create(const std::string& text, const std::string& fontName, float fontSize) {
    return create(text, fontName, fontSize, Size(), TextHAlignment::Left, TextVAlignment::Top);
}

Label* Label::create(const std::string& text, const std::string& fontName, float fontSize,
                     const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    return createAutoreleased<Label>(text, fontName, fontSize, dimensions, hAlign, vAlign);
}

bool Label::init(const std::string& text, const std::string& fontName, float fontSize,
                 const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    text_ = text;
    style_.fontName = fontName;
    style_.fontSize = fontSize;
    style_.dimensions = dimensions;
    style_.hAlign = hAlign;
    style_.vAlign = vAlign;
    setAnchorPoint({0.5f, 0.5f});
    // Gives the new label its content size at once, before anything is drawn.
    textChanged();
    return true;
}

Label::~Label() = default;

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    textChanged();
}

void Label::setFontName(const std::string& fontName) {
    if (fontName == style_.fontName) return;
    style_.fontName = fontName;
    textChanged();
}

void Label::setFontSize(float size) {
    if (size == style_.fontSize) return;
    style_.fontSize = size;
    textChanged();
}

void Label::setDimensions(const Size& dimensions) {
    if (dimensions == style_.dimensions) return;
    style_.dimensions = dimensions;
    textChanged();
}

void Label::setHorizontalAlignment(TextHAlignment a) {
    if (a == style_.hAlign) return;
    style_.hAlign = a;
    textChanged();
}

void Label::setVerticalAlignment(TextVAlignment a) {
    if (a == style_.vAlign) return;
    style_.vAlign = a;
    textChanged();
}

void Label::enableStroke(const Color3B& color, float width) {
    Color4B c{color.r, color.g, color.b, 255};
    // Width and colour count only while the stroke is on, so enabling it again after
    // disableStroke() takes effect even with the same values.
    if (style_.stroke && style_.strokeColor == c && style_.strokeWidth == width) return;
    style_.stroke = true;
    style_.strokeColor = c;
    style_.strokeWidth = width;
    textChanged();
}

void Label::disableStroke() {
    if (!style_.stroke) return;
    style_.stroke = false;
    style_.strokeWidth = 0;
    textChanged();
}

void Label::textChanged() {
    // The old layout has to go first, since updateContentSize() may ask for one straight away and
    // would measure the old text.
    layout_.reset();
    imageDirty_ = true;
    updateContentSize();
}

// The reference holds only until the next textChanged(), which destroys the layout.
const TextLayout& Label::currentLayout() {
    if (!layout_) {
        layout_ = TextLayout::layout(text_, style_);
        ++layoutCount_;
    }
    return *layout_;
}

// A label with a whole box is the box; otherwise its size needs the layout.
void Label::updateContentSize() {
    const Size& box = style_.dimensions;
    if (box.width > 0 && box.height > 0) {
        setContentSize(box);
        return;
    }
    const TextLayout& l = currentLayout();
    // A fixed width is kept and the height comes from the layout: a box of 200 x 0 gives 200 by
    // the picture's height.
    setContentSize({box.width > 0 ? box.width : float(l.imageWidth()), float(l.imageHeight())});
}

Size Label::getRenderedSize() {
    const TextLayout& l = currentLayout();
    return {l.textWidth(), l.textHeight()};
}

Texture* Label::getTexture() {
    Color3B shown = getDisplayedColor();
    Color4B fill{shown.r, shown.g, shown.b, 255};
    if (imageDirty_ || fill != renderedColor_) {
        // The colour is part of the picture: the outline keeps its own colour.
        style_.color = fill;
        // Called for its effect: a label with a whole box may have no layout yet, and the next
        // lines use layout_ directly. A change of colour alone keeps the existing layout and only
        // rasterizes again.
        currentLayout();
        layout_->setColor(fill);
        Image image = layout_->rasterize();
        // An empty picture leaves no texture, and draw() then does nothing. The dirty flag is
        // cleared all the same, so it is not retried each frame.
        texture_ = image.empty() ? nullptr : Texture::createWithImage(std::move(image));
        renderedColor_ = fill;
        imageDirty_ = false;
        ++renderCount_;
    }
    return texture_.get();
}

void Label::draw(Renderer& renderer, const AffineTransform& transform) {
    Texture* texture = getTexture();
    if (!texture) return;
    Rect texels(0, 0, float(texture->getPixelsWide()), float(texture->getPixelsHigh()));
    // The picture is drawn with its top at the top of the label's box.
    float offsetY = getContentSize().height - texels.size.height;
    // With a box 100 high and a picture 30 high the shift is 70. A picture taller than the box
    // gives a negative shift and hangs out at the bottom.
    AffineTransform place = transform * AffineTransform::translation(0, offsetY);
    // The tint is white because the colour is already in the picture. Opacity is applied here, so
    // a fade needs no new picture.
    renderer.drawTexture(*texture, texels, place, blend_, {255, 255, 255, getDisplayedOpacity()});
}

}  // namespace gust
