#pragma once
// Text of a label laid out and drawn into a picture: UTF-8 in, shaped per script and
// direction (Arabic joined right to left, Devanagari with its conjuncts), fonts falling back
// per run, lines wrapped into a box and aligned, filled in a colour with an optional outline.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Types.h"
#include "render/Image.h"

namespace gust {

class FontFace;

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

struct TextStyle {
    std::string fontName;
    float fontSize = 12;  // pixels
    // A width above zero wraps the lines to it; a height above zero fixes the picture's height.
    // Alignment places the text inside this box.
    Size dimensions;
    TextHAlignment hAlign = TextHAlignment::Left;
    TextVAlignment vAlign = TextVAlignment::Top;
    Color4B color{255, 255, 255, 255};
    bool stroke = false;
    Color4B strokeColor{0, 0, 0, 255};
    float strokeWidth = 0;  // pixels around every glyph
};

// One shaped glyph, placed on its line: x from the line's left end, y up from the baseline.
struct PlacedGlyph {
    uint32_t glyphId = 0;
    int font = 0;          // index into TextLayout::fonts()
    uint32_t cluster = 0;  // index of its first character in the line's paragraph
    float x = 0, y = 0;
    float advance = 0;
};

struct TextLine {
    std::vector<PlacedGlyph> glyphs;  // left to right as drawn
    float width = 0;                  // pen advance of the line, trailing spaces left out
    float ascender = 0, descender = 0;
    bool rightToLeft = false;  // the paragraph's direction
};

class TextLayout {
public:
    // Never fails: text without a usable font gives an empty layout of zero width.
    static TextLayout layout(const std::string& utf8, const TextStyle& style);

    const TextStyle& style() const { return style_; }
    // Colours do not move any glyph, so they can change without a new layout.
    void setColor(Color4B fill) { style_.color = fill; }
    const std::vector<TextLine>& lines() const { return lines_; }
    const std::vector<std::shared_ptr<FontFace>>& fonts() const { return fonts_; }
    // The text itself, outline included: widest line and all lines' height.
    float textWidth() const { return textWidth_; }
    float textHeight() const { return textHeight_; }
    // Size of the picture rasterize() makes: the box where it has one, else the text.
    int imageWidth() const;
    int imageHeight() const;

    // RGBA, straight alpha. Text that does not fit in the box is cut off at its edges.
    Image rasterize() const;

private:
    TextStyle style_;
    std::vector<TextLine> lines_;
    std::vector<std::shared_ptr<FontFace>> fonts_;
    float textWidth_ = 0, textHeight_ = 0;
};

// Decodes UTF-8; every malformed, overlong, surrogate or out-of-range sequence becomes one
// U+FFFD, so that odd bytes never stop a label.
std::u32string decodeUtf8(const std::string& utf8);

}  // namespace gust
