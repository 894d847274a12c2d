/*
 * Turns UTF-8 text and a style into lines of positioned glyphs. The text is decoded, matched with
 * a chain of fonts and split into paragraphs; each paragraph is analysed, given a font per
 * character, wrapped and laid out. Wrapped text is shaped twice: first the whole paragraph, to
 * measure it, then each line in visual order, to place its glyphs. A character's index in its
 * paragraph links levels, scripts, fonts and glyph clusters. One HarfBuzz buffer serves all the
 * shaping.
 */
#include "render/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "render/FontCache.h"
#include "render/FontFace.h"
#include "render/TextRuns.h"

namespace gust {
namespace {

constexpr float kMaxStrokeWidth = 64.f;
// Advances are summed as floats, so a word that fits exactly may measure a hair too wide.
constexpr float kWrapSlack = 0.01f;  // rounding in advances must not push a word over

// Has to come before std::clamp, which returns NaN unchanged. Infinity is replaced too, so an
// infinite width becomes 0.
float finiteOr(float v, float fallback) {
    return std::isfinite(v) ? v : fallback;
}

TextStyle sanitized(TextStyle s) {
    s.fontSize = std::clamp(finiteOr(s.fontSize, 12.f), 1.f, 2048.f);
    s.dimensions.width = std::max(0.f, finiteOr(s.dimensions.width, 0));
    s.dimensions.height = std::max(0.f, finiteOr(s.dimensions.height, 0));
    s.strokeWidth = std::clamp(finiteOr(s.strokeWidth, 0), 0.f, kMaxStrokeWidth);
    // These two lines make flag and width agree: the stroke is on exactly when its width is above
    // zero. Later code can then use strokeWidth without checking the flag.
    if (s.strokeWidth <= 0) s.stroke = false;
    if (!s.stroke) s.strokeWidth = 0;
    return s;
}

// Lines break at newlines; tabs count as spaces; other control characters are dropped.
std::vector<std::u32string> splitParagraphs(const std::u32string& text) {
    // Starts with one paragraph, so empty text gives one empty paragraph and "a\n" gives two, the
    // second empty.
    std::vector<std::u32string> out(1);
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // Skips the first half of a CR LF pair, so the pair makes one break instead of two.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        if (c == '\n' || c == '\r' || c == 0x2028 || c == 0x2029 || c == 0x85) {
            out.emplace_back();
        } else if (c == '\t') {
            out.back().push_back(' ');
        } else if (c >= 0x20 && !(c >= 0x7F && c < 0xA0)) {
            out.back().push_back(c);
        }
    }
    return out;
}

// Owns the buffer and releases it however the scope is left.
struct HbBuffer {
    hb_buffer_t* buf = hb_buffer_create();
    ~HbBuffer() { hb_buffer_destroy(buf); }
};

// A paragraph with every character's level, script and font decided.
struct Paragraph {
    std::u32string text;
    ParagraphAnalysis analysis;
    // For each character, an index into the font chain.
    std::vector<int> font;
};

// Ignorable characters count as covered, so one without a glyph does not drive a whole stretch to
// another font.
bool covers(const FontFace& f, char32_t c) {
    return isDefaultIgnorable(c) || f.hasGlyph(c);
}

// Each stretch of one script goes to the first font that has all of its characters; when no
// font has them all, characters pick their fonts one by one, marks staying with their base.
void assignFonts(Paragraph& p, const std::vector<FontFacePtr>& fonts) {
    const size_t n = p.text.size();
    p.font.assign(n, 0);
    for (size_t s = 0; s < n;) {
        size_t e = s;
        while (e < n && p.analysis.scripts[e] == p.analysis.scripts[s]) ++e;
        // Stays -1 when no font covers the whole stretch.
        int whole = -1;
        for (size_t f = 0; f < fonts.size() && whole < 0; ++f) {
            bool all = true;
            for (size_t i = s; i < e && all; ++i) all = covers(*fonts[f], p.text[i]);
            if (all) whole = int(f);
        }
        for (size_t i = s; i < e; ++i) {
            if (whole >= 0) {
                p.font[i] = whole;
                continue;
            }
            char32_t c = p.text[i];
            // A space stays in the previous character's font if that font has it, so words of one
            // font are not cut into separate runs. The test i > s keeps this within the stretch.
            if (i > s && (attachesToPrevious(c) ||
                          (isBreakingSpace(c) && covers(*fonts[p.font[i - 1]], c)))) {
                p.font[i] = p.font[i - 1];
                continue;
            }
            p.font[i] = 0;  // nothing has it: the first font's missing-glyph box
            // Fonts earlier in the chain win.
            for (size_t f = 0; f < fonts.size(); ++f) {
                if (fonts[f]->hasGlyph(c)) {
                    p.font[i] = int(f);
                    break;
                }
            }
        }
        s = e;
    }
}

// HarfBuzz shapes with one direction, script and font at a time, so a change in any of them starts
// a new run. The range is half-open.
struct Run {
    size_t start, end;
    uint8_t level;
    hb_script_t script;
    int font;
};

// Stretches of [start, end) with one level, script and font, in logical order.
std::vector<Run> runsOf(const Paragraph& p, size_t start, size_t end) {
    std::vector<Run> runs;
    for (size_t i = start; i < end;) {
        size_t j = i + 1;
        while (j < end && p.analysis.levels[j] == p.analysis.levels[i] &&
               p.analysis.scripts[j] == p.analysis.scripts[i] && p.font[j] == p.font[i])
            ++j;
        runs.push_back({i, j, p.analysis.levels[i], p.analysis.scripts[i], p.font[i]});
        i = j;
    }
    return runs;
}

// Shapes one run; HarfBuzz sees the whole paragraph around it, so letters join across runs.
template <class PerGlyph>
void shape(const Paragraph& p, const Run& run, const std::vector<FontFacePtr>& fonts,
           hb_buffer_t* buf, PerGlyph&& perGlyph) {
    // The buffer is reused, so the previous run's text and glyphs must go first.
    hb_buffer_clear_contents(buf);
    // Passing the whole text with an offset also makes the cluster values indices into the
    // paragraph rather than the run; breakLines depends on that.
    hb_buffer_add_utf32(buf, reinterpret_cast<const uint32_t*>(p.text.data()), int(p.text.size()),
                        unsigned(run.start), int(run.end - run.start));
    // Odd levels run right to left. HarfBuzz then returns the glyphs in visual order, so callers
    // can always move the pen to the right.
    hb_buffer_set_direction(buf, run.level % 2 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script(buf, run.script);
    hb_shape(fonts[size_t(run.font)]->hb(), buf, nullptr, 0);
    unsigned count = 0;
    hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &count);
    hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &count);
    for (unsigned g = 0; g < count; ++g) perGlyph(info[g], pos[g]);
}

// Runs of Chinese or Japanese characters (between spaces, word marks and other scripts) this
// short are one word or phrase ("こうえんへ", "放风筝"): they are never split; a label too
// narrow for them shrinks instead. Marks each character of such a run.
constexpr size_t kShortRun = 5;
// Five characters between two spaces are all marked; six in a row are left unmarked.
std::vector<uint8_t> shortCjkRuns(const std::u32string& text) {
    std::vector<uint8_t> inShort(text.size(), 0);
    for (size_t a = 0; a < text.size();) {
        if (!breaksAnywhere(text[a]) || isBreakingSpace(text[a])) {
            ++a;
            continue;
        }
        size_t b = a;
        while (b < text.size() && breaksAnywhere(text[b]) && !isBreakingSpace(text[b])) ++b;
        if (b - a <= kShortRun) std::fill(inShort.begin() + long(a), inShort.begin() + long(b), 1);
        a = b;
    }
    return inShort;
}

// A last line of one Chinese or Japanese character (closing punctuation after it aside) reads as
// a stray: the line before it hands over its last breakable piece (keeping two characters at
// least), which only shortens that line.
template <class Breakable>
void keepLastCharacterCompany(const std::u32string& text,
                              std::vector<std::pair<size_t, size_t>>& lines, Breakable breakable) {
    if (lines.size() < 2) return;
    // References into the vector, so the assignment below changes the lines themselves.
    auto& [prevStart, prevEnd] = lines[lines.size() - 2];
    auto& [lastStart, lastEnd] = lines.back();
    size_t letters = 0;
    for (size_t i = lastStart; i < lastEnd; ++i)
        letters += breaksAnywhere(text[i]) && !attachesToPrevious(text[i]) &&
                   (i == lastStart || breakable(i));
    if (letters != 1 || !breaksAnywhere(text[lastStart])) return;
    for (size_t j = prevEnd - 1; j > prevStart + 1; --j)  // the line before keeps two at least
        if (breakable(j)) {
            // Both lines share this boundary, so moving it leaves no gap and no overlap. If no
            // break point is found, the lines stay as they were.
            prevEnd = lastStart = j;
            return;
        }
}

// Greedy wrapping at the allowed break points; a word wider than the line stays whole.
std::vector<std::pair<size_t, size_t>> breakLines(const Paragraph& p,
                                                  const std::vector<FontFacePtr>& fonts,
                                                  hb_buffer_t* buf, float maxWidth) {
    const size_t n = p.text.size();
    // An empty paragraph returns one empty line, which still takes up height. The negated
    // comparison sends NaN this way as well as infinity.
    if (n == 0 || !(maxWidth < std::numeric_limits<float>::infinity())) return {{0, n}};
    // A cluster's whole advance is booked on its first character and the others stay at zero. If
    // "fi" becomes one glyph, f carries the full width and i is not a cluster start.
    std::vector<float> advance(n, 0.f);
    std::vector<bool> clusterStart(n, false);
    for (const Run& run : runsOf(p, 0, n)) {
        shape(p, run, fonts, buf, [&](const hb_glyph_info_t& gi, const hb_glyph_position_t& gp) {
            if (gi.cluster >= n) return;
            // Positions are in 64ths: an advance of 640 is 10 pixels.
            advance[gi.cluster] += float(gp.x_advance) / 64.f;
            clusterStart[gi.cluster] = true;
        });
    }
    // One zero-width space anywhere sets the flag for the whole paragraph; otherwise only
    // characters in short runs are flagged.
    const bool wordsMarked = p.text.find(kZeroWidthSpace) != std::u32string::npos;
    const std::vector<uint8_t> shortRun = shortCjkRuns(p.text);
    auto breakable = [&](size_t i) {
        return canBreakBefore(p.text, i, clusterStart[i], wordsMarked || shortRun[i]);
    };
    std::vector<std::pair<size_t, size_t>> lines;
    size_t lineStart = 0;
    while (lineStart < n) {
        float width = 0, inked = 0;
        size_t lastBreak = 0, i = lineStart;
        for (; i < n; ++i) {
            if (i > lineStart && breakable(i)) lastBreak = i;
            width += advance[i];
            // Spaces add to width but not to inked, so they may hang over the edge. With a limit
            // of 100, a word of 98 and a space of 5 still fit.
            if (!isBreakingSpace(p.text[i])) inked = width;
            // Without an earlier break point the scan goes on, so an overlong word runs to the
            // next place where a break is allowed.
            if (inked > maxWidth + kWrapSlack && lastBreak > lineStart) break;
        }
        // Characters after the break are measured again on the next line. The break lies past
        // lineStart, so every pass makes progress.
        size_t end = i < n ? lastBreak : n;
        lines.emplace_back(lineStart, end);
        lineStart = end;
    }
    keepLastCharacterCompany(p.text, lines, breakable);
    return lines;
}

TextLine layoutLine(const Paragraph& p, size_t start, size_t end,
                    const std::vector<FontFacePtr>& fonts, hb_buffer_t* buf) {
    while (end > start && isBreakingSpace(p.text[end - 1])) --end;
    TextLine line;
    line.rightToLeft = p.analysis.baseLevel == 1;
    // The first font sets the minimum height, which gives an empty line its size. Other fonts used
    // on the line can only raise it.
    line.ascender = fonts[0]->ascender();
    line.descender = fonts[0]->descender();
    std::vector<Run> runs = runsOf(p, start, end);
    std::vector<uint8_t> levels;
    for (const Run& r : runs) levels.push_back(r.level);
    float pen = 0;
    // Runs are collected in logical order but visited from left to right, so one pen position
    // serves them all.
    for (size_t index : visualOrder(levels)) {
        const Run& run = runs[index];
        const FontFace& face = *fonts[size_t(run.font)];
        line.ascender = std::max(line.ascender, face.ascender());
        line.descender = std::max(line.descender, face.descender());
        shape(p, run, fonts, buf, [&](const hb_glyph_info_t& gi, const hb_glyph_position_t& gp) {
            PlacedGlyph g;
            g.glyphId = gi.codepoint;
            g.font = run.font;
            // An index within the paragraph, not within the line or the whole string.
            g.cluster = gi.cluster;
            // The offset shifts this glyph without moving the pen. With the pen at 30, an offset
            // of 2 and an advance of 10, the glyph sits at 32 and the next starts from 40.
            g.x = pen + float(gp.x_offset) / 64.f;
            g.y = float(gp.y_offset) / 64.f;
            g.advance = float(gp.x_advance) / 64.f;
            pen += g.advance;
            line.glyphs.push_back(g);
        });
    }
    line.width = pen;
    return line;
}

}  // namespace

// Never fails: malformed input becomes U+FFFD. The bytes E2 82 AC build 2, then 0x82, then 0x20AC.
std::u32string decodeUtf8(const std::string& utf8) {
    std::u32string out;
    // A character takes at least one byte, so this is enough room.
    out.reserve(utf8.size());
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    const size_t n = utf8.size();
    for (size_t i = 0; i < n;) {
        unsigned char b = s[i];
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        // Stray continuation bytes, C0, C1 and anything above F4 cannot start a sequence and get
        // length 0.
        int len = b >= 0xC2 && b <= 0xDF   ? 2
                  : b >= 0xE0 && b <= 0xEF ? 3
                  : b >= 0xF0 && b <= 0xF4 ? 4
                                           : 0;
        char32_t cp = len == 2 ? b & 0x1F : len == 3 ? b & 0x0F : b & 0x07;
        int got = 1;
        for (; got < len && i + size_t(got) < n; ++got) {
            unsigned char c = s[i + size_t(got)];
            if ((c & 0xC0) != 0x80) break;
            // The second byte decides overlong forms, surrogates and values past U+10FFFF.
            if (got == 1 && ((b == 0xE0 && c < 0xA0) || (b == 0xED && c > 0x9F) ||
                             (b == 0xF0 && c < 0x90) || (b == 0xF4 && c > 0x8F)))
                break;
            cp = (cp << 6) | (c & 0x3F);
        }
        if (len == 0 || got < len) {
            out.push_back(0xFFFD);
            // Skips only the bytes accepted so far, so the one that broke the sequence is read
            // afresh: E2 82 41 gives one U+FFFD and then "A". A sequence cut off by the end of the
            // text is handled the same way.
            i += size_t(std::max(got, 1));
            continue;
        }
        out.push_back(cp);
        i += size_t(len);
    }
    return out;
}

TextLayout TextLayout::layout(const std::string& utf8, const TextStyle& style) {
    TextLayout out;
    out.style_ = sanitized(style);
    const TextStyle& st = out.style_;
    // Returns a layout with the cleaned style and no lines.
    if (utf8.empty()) return out;
    std::u32string text = decodeUtf8(utf8);
    out.fonts_ = FontCache::shared().fontChain(st.fontName, st.fontSize, text);
    // layoutLine reads the first font unconditionally, so an empty chain must stop here.
    if (out.fonts_.empty()) return out;

    // The stroke takes its width on both sides: 100 with a stroke of 3 leaves 94 for the text. A
    // width of 0 means no wrapping.
    const float wrapWidth = st.dimensions.width > 0
                                ? std::max(0.f, st.dimensions.width - 2 * st.strokeWidth)
                                : std::numeric_limits<float>::infinity();
    HbBuffer buffer;
    for (auto& paragraph : splitParagraphs(text)) {
        Paragraph p;
        p.text = std::move(paragraph);
        p.analysis = analyzeParagraph(p.text);
        assignFonts(p, out.fonts_);
        for (auto [start, end] : breakLines(p, out.fonts_, buffer.buf, wrapWidth))
            out.lines_.push_back(layoutLine(p, start, end, out.fonts_, buffer.buf));
    }
    float widest = 0, height = 0;
    for (const TextLine& line : out.lines_) {
        widest = std::max(widest, line.width);
        height += line.ascender + line.descender;
    }
    // Adds back the stroke margin taken off before wrapping, so a widest line of 94 measures 100
    // again.
    out.textWidth_ = widest + 2 * st.strokeWidth;
    out.textHeight_ = height + 2 * st.strokeWidth;
    return out;
}

}  // namespace gust
