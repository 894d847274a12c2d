/*
 * Draws centred, optionally outlined text onto a canvas. drawText() picks one font for the whole
 * text by its script, shapes each line, and shrinks the size until the widest line fits. The
 * glyphs are then rendered into a mask, which is painted once widened for the outline and once as
 * it is for the letters. Faces are cached per thread and carry state: shape() sets the pixel size
 * that the later metrics and rendering use.
 */
#include "Text.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "SystemFonts.h"

namespace assetgen {
namespace {

// Turns UTF-8 into code points, for choosing the font only; HarfBuzz gets the original bytes.
std::u32string decode(const std::string& s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = s[i];
        char32_t cp = c;
        int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        // Keeps the payload bits of the lead byte. For C3 A9, n is 2 and the mask 0x1F, which
        // leaves 3; the next line makes it (3 << 6) | 0x29 = 0xE9. A sequence cut off by the end
        // of the string stops there.
        if (n > 1) cp = c & (0xFF >> (n + 1));
        for (int k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (s[i + k] & 0x3F);
        out.push_back(cp);
        i += n;
    }
    return out;
}

// One FreeType library and face cache per thread: FreeType objects are not shared across
// threads.
struct FaceCache {
    FT_Library lib = nullptr;
    std::map<std::string, FT_Face> faces;
    FaceCache() { FT_Init_FreeType(&lib); }
    ~FaceCache() {
        // Faces belong to the library, so they are closed before it.
        for (auto& [k, f] : faces) FT_Done_Face(f);
        FT_Done_FreeType(lib);
    }
    FT_Face get(const std::string& path) {
        auto it = faces.find(path);
        if (it != faces.end()) return it->second;
        FT_Face f = nullptr;
        if (FT_New_Face(lib, path.c_str(), 0, &f) != 0) {
            std::fprintf(stderr, "assetgen: cannot open font %s\n", path.c_str());
            f = nullptr;
        }
        // A failed font is remembered as null too, so its message appears once per thread and
        // later calls return at once.
        faces[path] = f;
        return f;
    }
};
FaceCache& cache() {
    thread_local FaceCache c;
    return c;
}

struct Glyphs {
    std::vector<hb_glyph_info_t> info;
    std::vector<hb_glyph_position_t> pos;
    double width = 0;
};

// Leaves the face at this pixel size after returning, and callers depend on that.
Glyphs shape(FT_Face face, const std::string& text, double size) {
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(std::max(1.0, std::round(size))));
    hb_font_t* font = hb_ft_font_create_referenced(face);
    hb_buffer_t* buf = hb_buffer_create();
    hb_buffer_add_utf8(buf, text.c_str(), int(text.size()), 0, int(text.size()));
    // Sets script and direction from the text itself. Right-to-left lines come back in visual
    // order, so renderLine can move from left to right for all of them.
    hb_buffer_guess_segment_properties(buf);
    hb_shape(font, buf, nullptr, 0);
    unsigned n = 0;
    hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
    hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &n);
    Glyphs g;
    g.info.assign(info, info + n);
    g.pos.assign(pos, pos + n);
    // Positions are in 1/64 pixel: an advance of 640 is 10 pixels.
    for (auto& p : g.pos) g.width += p.x_advance / 64.0;
    hb_buffer_destroy(buf);
    hb_font_destroy(font);
    return g;
}

void renderLine(Mask& m, FT_Face face, const Glyphs& g, double x, double baseline) {
    double pen = x;
    for (size_t i = 0; i < g.info.size(); ++i) {
        // After shaping, codepoint holds a glyph index of this face and no longer a character, so
        // it must be used with the same face.
        if (FT_Load_Glyph(face, g.info[i].codepoint, FT_LOAD_NO_HINTING) == 0 &&
            FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
            const FT_Bitmap& bm = face->glyph->bitmap;
            int ox = int(std::lround(pen + g.pos[i].x_offset / 64.0)) + face->glyph->bitmap_left;
            // HarfBuzz and FreeType count y upwards while the mask's rows run downwards, hence the
            // two subtractions.
            int oy =
                int(std::lround(baseline - g.pos[i].y_offset / 64.0)) - face->glyph->bitmap_top;
            for (unsigned r = 0; r < bm.rows; ++r)
                for (unsigned c = 0; c < bm.width; ++c) {
                    int x0 = ox + int(c), y0 = oy + int(r);
                    if (x0 < 0 || y0 < 0 || x0 >= m.width() || y0 >= m.height()) continue;
                    float v = bm.buffer[r * bm.pitch + c] / 255.f;
                    // Where glyphs overlap, the larger coverage wins; a sum could go above 1.
                    m.at(x0, y0) = std::max(m.at(x0, y0), v);
                }
        }
        // The pen moves on even if a glyph could not be rendered, so the rest of the line keeps
        // its place.
        pen += g.pos[i].x_advance / 64.0;
    }
}

// Returns at least one line, even for empty text, and keeps empty lines, so "a\n" gives "a" and
// "".
std::vector<std::string> splitLines(const std::string& s) {
    std::vector<std::string> out(1);
    for (char c : s) {
        if (c == '\n')
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

}  // namespace

// The first character from one of these ranges decides for the whole text. Latin letters and
// digits are passed over, so a Korean word after a number still gets the Korean font.
std::string fontFileFor(const std::string& utf8, bool bold) {
    for (char32_t c : decode(utf8)) {
        if (c >= 0x0600 && c <= 0x06FF) return systemFont(bold ? "arabic-bold" : "arabic");
        if (c >= 0x0900 && c <= 0x097F) return systemFont(bold ? "devanagari-bold" : "devanagari");
        if (c >= 0xAC00 && c <= 0xD7AF) return systemFont(bold ? "korean-bold" : "korean");
        if ((c >= 0x3040 && c <= 0x30FF) || (c >= 0x4E00 && c <= 0x9FFF) ||
            (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x3000 && c <= 0x303F))
            return systemFont(bold ? "cjk-bold" : "cjk");
    }
    return systemFont(bold ? "latin-bold" : "latin");
}

void drawText(Canvas& cv, const std::string& utf8, P c, const TextStyle& st) {
    std::vector<std::string> lines = splitLines(utf8);
    FT_Face face = cache().get(fontFileFor(utf8, st.bold));
    if (!face) return;
    double size = st.size;
    std::vector<Glyphs> shaped;
    for (int attempt = 0; attempt < 12; ++attempt) {
        shaped.clear();
        double widest = 0;
        for (auto& l : lines) {
            shaped.push_back(shape(face, l, size));
            widest = std::max(widest, shaped.back().width);
        }
        if (st.maxWidth <= 0 || widest <= st.maxWidth) break;
        // Scales by the overshoot: size 40 with a line of 400 pixels and a limit of 300 gives 30.
        // The next round shapes again, because rounded sizes do not scale exactly. The size never
        // shrinks below 6.
        size = std::max(6.0, std::floor(size * st.maxWidth / widest));
    }
    double lineH = size * 1.2;
    // Read from the face at the size last set by shape(). FreeType's descender is negative below
    // the baseline, so its sign is turned.
    double ascent = face->size->metrics.ascender / 64.0,
           descent = -face->size->metrics.descender / 64.0;
    double widest = 0;
    for (auto& g : shaped) widest = std::max(widest, g.width);
    // Leaves room for the outline and for strokes that reach past their advance: size 40 with
    // outline 3 gives 3 + 12 + 4 = 19 pixels on each side.
    int pad = st.outline + int(size * 0.3) + 4;
    int mw = int(widest) + 2 * pad, mh = int(lineH * lines.size() + ascent + descent) + 2 * pad;
    int ox = int(std::floor(c.x - mw / 2.0)), oy = int(std::floor(c.y - mh / 2.0));
    // Centres the block of lines on c. With two lines at size 40, lineH is 48 and the first line
    // moves up by 24.
    double top = c.y - oy - lineH * (lines.size() - 1) / 2 - (ascent + descent) / 2;
    Mask m(mw, mh);
    for (size_t i = 0; i < lines.size(); ++i)
        renderLine(m, face, shaped[i], c.x - ox - shaped[i].width / 2, top + ascent + lineH * i);
    // The outline goes first, since it also covers the area of the letters.
    if (st.outline > 0) cv.fillMaskAt(m.dilated(st.outline), ox, oy, st.outlineColor);
    cv.fillMaskAt(m, ox, oy, st.color);
}

}  // namespace assetgen
