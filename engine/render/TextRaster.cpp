// Drawing a laid-out text into a picture: glyph coverage from FreeType, the outline from its
// stroker, then fill over outline in straight alpha.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "platform/Log.h"
#include "render/FontFace.h"
#include "render/TextLayout.h"

#include FT_GLYPH_H
#include FT_STROKER_H

namespace gust {
namespace {

// Longest side and pixel count of a text picture; longer text is cut off.
constexpr int kMaxSide = 8192;
constexpr long kMaxPixels = 16L << 20;

int clampedSide(float v) {
    if (!(v > 0)) return 0;
    return int(std::min(std::ceil(v - 0.001f), float(kMaxSide)));
}

// Coverage of one colour layer; overlapping glyphs (joined Arabic letters) add up as unions.
struct Mask {
    int width, height;
    std::vector<uint8_t> cov;
    int minY = 1 << 30, maxY = -1;  // rows touched
    Mask(int w, int h) : width(w), height(h), cov(size_t(w) * size_t(h), 0) {}

    void add(const FT_Bitmap& bm, int left, int top) {
        if (bm.pixel_mode != FT_PIXEL_MODE_GRAY) return;
        for (unsigned row = 0; row < bm.rows; ++row) {
            int y = top + int(row);
            if (y < 0 || y >= height) continue;
            const uint8_t* src = bm.buffer + long(row) * bm.pitch;
            if (bm.pitch < 0) src = bm.buffer + long(bm.rows - 1 - row) * -bm.pitch;
            int x0 = std::max(0, -left), x1 = std::min(int(bm.width), width - left);
            if (x0 >= x1) continue;
            minY = std::min(minY, y), maxY = std::max(maxY, y);
            uint8_t* dst = &cov[size_t(y) * size_t(width)];
            for (int x = x0; x < x1; ++x) {
                unsigned a = dst[left + x], b = src[x];
                dst[left + x] = uint8_t(a + b - (a * b + 127) / 255);
            }
        }
    }
};

struct StrokerHandle {
    FT_Stroker stroker = nullptr;
    StrokerHandle(FT_Library lib, float radius) {
        if (!lib) return;
        if (FT_Stroker_New(lib, &stroker) != 0) {
            stroker = nullptr;
            return;
        }
        FT_Stroker_Set(stroker, FT_Fixed(std::lround(radius * 64.f)), FT_STROKER_LINECAP_ROUND,
                       FT_STROKER_LINEJOIN_ROUND, 0);
    }
    StrokerHandle(const StrokerHandle&) = delete;
    StrokerHandle& operator=(const StrokerHandle&) = delete;
    ~StrokerHandle() {
        if (stroker) FT_Stroker_Done(stroker);
    }
};

// Renders `glyph` (consumed) with its origin at sub-pixel `origin` into `mask`, the pen's whole
// pixel being (px, py).
void renderInto(FT_Glyph glyph, FT_Vector origin, int px, int py, Mask& mask) {
    if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, &origin, 1) == 0) {
        auto* bg = reinterpret_cast<FT_BitmapGlyph>(glyph);
        mask.add(bg->bitmap, px + bg->left, py - bg->top);
    }
    FT_Done_Glyph(glyph);
}

uint8_t mul255(unsigned a, unsigned b) {
    return uint8_t((a * b + 127) / 255);
}

// The top of the first line in a picture `height` pixels high, by the vertical alignment.
float firstLineTop(const TextLayout& text, int height) {
    float top = 0;
    if (text.style().vAlign == TextVAlignment::Center)
        top = (float(height) - text.textHeight()) / 2;
    if (text.style().vAlign == TextVAlignment::Bottom) top = float(height) - text.textHeight();
    return std::round(top) + text.style().strokeWidth;
}

// The left end of `line` in a picture `width` pixels wide, by the horizontal alignment; the
// outline's width is kept free on both sides.
float lineLeft(const TextStyle& st, int width, const TextLine& line) {
    const float innerWidth = float(width) - 2 * st.strokeWidth;
    float left = st.strokeWidth;
    if (st.hAlign == TextHAlignment::Center) left += (innerWidth - line.width) / 2;
    if (st.hAlign == TextHAlignment::Right) left += innerWidth - line.width;
    return left;
}

// One glyph with its origin at (x, y): its coverage into `fill` and, given a stroker, the
// coverage of its stroked border into `outline`.
void drawGlyph(const FontFace& face, uint32_t glyphId, float x, float y,
               const StrokerHandle* stroker, Mask& fill, Mask& outline) {
    if (FT_Load_Glyph(face.ft(), glyphId, kGlyphLoadFlags) != 0) return;
    FT_Glyph glyph = nullptr;
    if (FT_Get_Glyph(face.ft()->glyph, &glyph) != 0) return;
    int px = int(std::floor(x)), py = int(std::floor(y));
    FT_Vector origin{FT_Pos(std::lround((x - float(px)) * 64.f)),
                     FT_Pos(-std::lround((y - float(py)) * 64.f))};
    if (stroker && stroker->stroker && glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_Glyph border = nullptr;
        if (FT_Glyph_Copy(glyph, &border) == 0) {
            if (FT_Glyph_StrokeBorder(&border, stroker->stroker, false, true) == 0)
                renderInto(border, origin, px, py, outline);
            else
                FT_Done_Glyph(border);
        }
    }
    renderInto(glyph, origin, px, py, fill);
}

// Every glyph of every line, placed by the alignment, into the two coverage layers.
void drawCoverage(const TextLayout& text, Mask& fill, Mask& outline) {
    const TextStyle& st = text.style();
    std::optional<StrokerHandle> stroker;
    if (st.stroke && !text.fonts().empty())
        stroker.emplace(text.fonts()[0]->library(), st.strokeWidth);
    float lineTop = firstLineTop(text, fill.height);
    for (const TextLine& line : text.lines()) {
        const float left = lineLeft(st, fill.width, line);
        const float baseline = std::round(lineTop + line.ascender);
        for (const PlacedGlyph& g : line.glyphs)
            drawGlyph(*text.fonts()[size_t(g.font)], g.glyphId, left + g.x, baseline - g.y,
                      stroker ? &*stroker : nullptr, fill, outline);
        lineTop += line.ascender + line.descender;
    }
}

// A picture of clear pixels that carry the text's colour (the outline's, when there is one),
// so that smooth sampling does not darken the edges.
Image clearImage(const TextStyle& st, int width, int height) {
    Image image(width, height);
    if (image.empty()) return image;
    const Color4B c = st.stroke ? st.strokeColor : st.color;
    const uint8_t clearBytes[4] = {c.r, c.g, c.b, 0};
    const size_t rowBytes = size_t(width) * 4;
    for (int x = 0; x < width; ++x) std::memcpy(image.data() + size_t(x) * 4, clearBytes, 4);
    for (int y = 1; y < height; ++y)
        std::memcpy(image.data() + size_t(y) * rowBytes, image.data(), rowBytes);
    return image;
}

// The fill over the outline, on the rows the glyphs touched: alpha fa + oa (1 - fa), each
// colour weighted by its layer's share.
void composeLayers(const TextStyle& st, const Mask& fill, const Mask& outline, Image& image) {
    const Color4B fc = st.color, oc = st.strokeColor;
    int rowFrom = st.stroke ? std::min(fill.minY, outline.minY) : fill.minY;
    int rowTo = st.stroke ? std::max(fill.maxY, outline.maxY) : fill.maxY;
    if (rowFrom > rowTo) return;
    const size_t first = size_t(rowFrom) * size_t(fill.width);
    const size_t last = size_t(rowTo + 1) * size_t(fill.width);
    uint8_t* out = image.data() + first * 4;
    for (size_t i = first; i < last; ++i, out += 4) {
        if (fill.cov[i] == 0 && (!st.stroke || outline.cov[i] == 0)) continue;
        unsigned fa = mul255(fill.cov[i], fc.a);
        unsigned oa = st.stroke ? mul255(outline.cov[i], oc.a) : 0;
        if (fa == 0 && oa == 0) continue;
        if (oa == 0 || fa == 255) {
            out[0] = fc.r, out[1] = fc.g, out[2] = fc.b, out[3] = uint8_t(fa);
            continue;
        }
        unsigned under = oa * (255 - fa);  // outline share, scaled by 255
        unsigned a255 = fa * 255 + under;  // result alpha, scaled by 255
        auto channel = [&](uint8_t f, uint8_t o) {
            return uint8_t((unsigned(f) * fa * 255 + unsigned(o) * under + a255 / 2) / a255);
        };
        out[0] = channel(fc.r, oc.r);
        out[1] = channel(fc.g, oc.g);
        out[2] = channel(fc.b, oc.b);
        out[3] = uint8_t((a255 + 127) / 255);
    }
}

}  // namespace

int TextLayout::imageWidth() const {
    return clampedSide(style_.dimensions.width > 0 ? style_.dimensions.width : textWidth_);
}

int TextLayout::imageHeight() const {
    int h = clampedSide(style_.dimensions.height > 0 ? style_.dimensions.height : textHeight_);
    int w = imageWidth();
    if (w > 0 && long(w) * h > kMaxPixels) h = int(kMaxPixels / w);
    return h;
}

// Coverage of the fill and the outline first, then both laid over a clear picture.
Image TextLayout::rasterize() const {
    const int W = imageWidth(), H = imageHeight();
    if (W <= 0 || H <= 0) return Image();
    if (textWidth_ > float(W) + 1 && style_.dimensions.width <= 0)
        log("Text: a text %.0f pixels wide is cut off at %d", double(textWidth_), W);
    Mask fill(W, H), outline(style_.stroke ? W : 0, style_.stroke ? H : 0);
    drawCoverage(*this, fill, outline);
    Image image = clearImage(style_, W, H);
    if (!image.empty()) composeLayers(style_, fill, outline, image);
    return image;
}

}  // namespace gust
