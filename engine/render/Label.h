#pragma once
// A text label: a string in a font file at a size, optionally wrapped and aligned in a box,
// filled in the node's colour with an optional outline. The text is laid out when it changes
// and drawn into a texture only when it is next shown.
#include <optional>
#include <string>

#include "core/Node.h"
#include "core/Ref.h"
#include "render/BlendFunc.h"
#include "render/TextLayout.h"

namespace gust {

class Texture;

class Label : public Node {
public:
    // Autoreleased. A font that cannot be found falls back to the system fonts (logged).
    static Label* create(const std::string& text, const std::string& fontName, float fontSize);
    static Label* create(const std::string& text, const std::string& fontName, float fontSize,
                         const Size& dimensions, TextHAlignment hAlign,
                         TextVAlignment vAlign = TextVAlignment::Top);
    bool init() override { return true; }
    bool init(const std::string& text, const std::string& fontName, float fontSize,
              const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign);
    ~Label() override;

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setFontName(const std::string& fontName);
    const std::string& getFontName() const { return style_.fontName; }
    void setFontSize(float size);
    float getFontSize() const { return style_.fontSize; }
    // A width above zero wraps the text to it; with a height too the label is exactly that big.
    // (0, 0) sizes the label to its text.
    void setDimensions(const Size& dimensions);
    const Size& getDimensions() const { return style_.dimensions; }
    void setHorizontalAlignment(TextHAlignment a);
    TextHAlignment getHorizontalAlignment() const { return style_.hAlign; }
    void setVerticalAlignment(TextVAlignment a);
    TextVAlignment getVerticalAlignment() const { return style_.vAlign; }

    void enableStroke(const Color3B& color, float width);
    void disableStroke();
    bool isStrokeEnabled() const { return style_.stroke; }

    // The laid-out text, outline included. Wider than the box when a word does not fit, which
    // is what a shrink-to-fit compares with the box.
    Size getRenderedSize();
    float getRenderedWidth() { return getRenderedSize().width; }

    void setBlendFunc(BlendFunc f) { blend_ = f; }
    BlendFunc getBlendFunc() const { return blend_; }

    // The picture of the text as it is drawn now (rendered on demand); null for no text.
    Texture* getTexture();
    // How often the text has been laid out and drawn into a picture (for tests and tuning).
    unsigned getLayoutCount() const { return layoutCount_; }
    unsigned getRenderCount() const { return renderCount_; }

    void draw(Renderer& renderer, const AffineTransform& transform) override;

protected:
    friend struct RefFactory;
    Label() = default;

private:
    void textChanged();  // the layout must be redone
    const TextLayout& currentLayout();
    void updateContentSize();

    std::string text_;
    TextStyle style_;
    std::optional<TextLayout> layout_;
    RefPtr<Texture> texture_;
    bool imageDirty_ = true;
    Color4B renderedColor_;  // the fill colour the texture was drawn with
    BlendFunc blend_ = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    unsigned layoutCount_ = 0, renderCount_ = 0;
};

}  // namespace gust
