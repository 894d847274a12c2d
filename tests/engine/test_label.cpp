// Text layout and labels: measuring, wrapping, alignment, outline, font fallback, shaping of
// Arabic, Devanagari and CJK text, and odd input.
#include "TestDirs.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/FileUtils.h"
#include "platform/Log.h"
#include "render/FontCache.h"
#include "render/FontFace.h"
#include "render/Label.h"
#include "render/Renderer.h"
#include "render/TextLayout.h"
#include "render/Texture.h"

namespace fs = std::filesystem;
using namespace gust;

namespace {

// Nine characters: five letters, a space at index 5, then three letters. The joining test below
// compares glyph clusters with these character indices.
const char* const kArabic = "\u0645\u0631\u062D\u0628\u0627 \u0628\u0643\u0645";  // "marhaba bikum"
// Six characters, the fourth being the virama that ties the third and fifth together, so shaping
// should give fewer than six glyphs.
const char* const kHindi = "\u0928\u092E\u0938\u094D\u0924\u0947";                // "namaste"

// Bounding box and pixel count of the drawn part of a picture. The minima start far above and the
// maxima below any pixel coordinate, so the first inked pixel sets all four. With no ink the
// bounds keep these starting values and mean nothing, so tests check any() or the count before
// they rely on them.
struct Ink {
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1, count = 0;
    bool any() const { return count > 0; }
};

// Finds the ink by alpha alone, whatever the colour. The default threshold takes pixels that are
// at least about half covered, so faint antialiased edges do not widen the box; a threshold of 1
// finds even the faintest trace.
Ink inkOf(const Image& img, uint8_t threshold = 128) {
    Ink ink;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y).a >= threshold) {
                ink.minX = std::min(ink.minX, x), ink.maxX = std::max(ink.maxX, x);
                ink.minY = std::min(ink.minY, y), ink.maxY = std::max(ink.maxY, y);
                ++ink.count;
            }
    return ink;
}

// Builds the style most tests start from. An empty box leaves the text unwrapped and the picture
// as large as the text. A box with a width and zero height, such as {100, 0}, wraps at the width
// and lets the height follow the lines.
TextStyle style(float size, Size box = {}, TextHAlignment h = TextHAlignment::Left,
                TextVAlignment v = TextVAlignment::Top) {
    TextStyle s;
    s.fontName = "DejaVuSans.ttf";
    s.fontSize = size;
    s.dimensions = box;
    s.hAlign = h;
    s.vAlign = v;
    return s;
}

// Gives each test its own font folder, an empty font cache and a record of the log. FileUtils,
// FontCache and Log are shared by the whole process, so what SetUp changes there has to be undone
// in TearDown or it leaks into the next test.
class TextTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = gust::test::scratchDir("text_fonts");
        // The named test font lives in the asset folder like a game font does.
        fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", dir_ / "DejaVuSans.ttf");
        FileUtils::shared().setSearchPaths({dir_.string()});
        // Faces cached by an earlier test would otherwise be served again and upset the tests that
        // count faces.
        FontCache::shared().clear();
        Log::setStderr(false);
        // The sink captures this fixture, so it has to be removed before the fixture is destroyed;
        // sink_ keeps the handle for that.
        sink_ = Log::addSink([this](const std::string& line) { logged_.push_back(line); });
    }
    void TearDown() override {
        Log::removeSink(sink_);
        Log::setStderr(true);
        FileUtils::shared().setSearchPaths({});
        FontCache::shared().clear();
    }
    // Counts matching lines, not occurrences: a line that names the font twice still counts once.
    // The "logs once" tests depend on this.
    int loggedContaining(const std::string& part) const {
        return int(std::count_if(logged_.begin(), logged_.end(), [&](const std::string& l) {
            return l.find(part) != std::string::npos;
        }));
    }
    fs::path dir_;
    int sink_ = 0;
    std::vector<std::string> logged_;
};

}  // namespace

TEST_F(TextTest, WidthGrowsWithTheTextAndFitsThePicture) {
    auto one = TextLayout::layout("Kite", style(30));
    auto two = TextLayout::layout("Kite Kite", style(30));
    ASSERT_EQ(one.lines().size(), 1u);
    EXPECT_GT(one.textWidth(), 30);
    // Two words and the space between them are wider than twice one word. The upper limit leaves
    // the space at most 0.6 of a word's width.
    EXPECT_GT(two.textWidth(), 2 * one.textWidth());
    EXPECT_LT(two.textWidth(), 2.6 * one.textWidth());
    // For size 30 this is 34.8, so heights between 31.8 and 37.8 pass.
    EXPECT_NEAR(one.textHeight(), 30 * 1.16, 3);  // ascender + descender of the face

    Image img = one.rasterize();
    // Measured sizes are fractional while pictures have whole pixels. Rounding up keeps the last
    // partly covered column and row.
    EXPECT_EQ(img.width(), int(std::ceil(one.textWidth())));
    EXPECT_EQ(img.height(), int(std::ceil(one.textHeight())));
    Ink ink = inkOf(img);
    ASSERT_TRUE(ink.any());
    EXPECT_LE(ink.maxX, img.width() - 1);
    EXPECT_GE(ink.minY, 0);
    // Colour comes out straight, not premultiplied: partly covered pixels keep full white.
    bool partial = false;
    // In a premultiplied picture a white pixel with alpha 100 would have a red value near 100
    // instead of 255. The partial flag makes sure that at least one such edge pixel was met, since
    // otherwise the check would pass without testing anything.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            Color4B c = img.pixel(x, y);
            if (c.a > 0 && c.a < 255) {
                partial = true;
                EXPECT_EQ(c.r, 255);
            }
        }
    EXPECT_TRUE(partial);
}

TEST_F(TextTest, WrapsAtSpacesInsideTheBoxAndKeepsLongWordsWhole) {
    auto layout = TextLayout::layout("one two three four five six", style(20, {100, 0}));
    ASSERT_GT(layout.lines().size(), 2u);
    for (const auto& line : layout.lines()) EXPECT_LE(line.width, 100.01f);
    EXPECT_LE(layout.textWidth(), 100.01f);
    // The width comes from the box even where the lines are shorter; the height, given as 0, comes
    // from the wrapped text.
    EXPECT_EQ(layout.imageWidth(), 100);
    EXPECT_NEAR(layout.imageHeight(), layout.textHeight(), 1);

    // No box: one line. A newline always breaks.
    EXPECT_EQ(TextLayout::layout("one two three four five six", style(20)).lines().size(), 1u);
    // The pair \r\n counts as one break. Taken as two, it would add an empty line and give four.
    EXPECT_EQ(TextLayout::layout("one\ntwo\r\nthree", style(20)).lines().size(), 3u);

    // A word wider than the box overflows, so the measured width tells a shrink-to-fit.
    auto wide = TextLayout::layout("Supercalifragilistic", style(20, {60, 100}));
    EXPECT_EQ(wide.lines().size(), 1u);
    EXPECT_GT(wide.textWidth(), 60);
    // The picture keeps the width of the box although the text is wider, so comparing textWidth()
    // with the box is the way to notice the overflow.
    EXPECT_EQ(wide.imageWidth(), 60);
}

TEST_F(TextTest, ChineseBreaksBetweenAnyCharacters) {
    // Nine full-width characters, the last a full stop. At 20 pixels each, three fit into 70,
    // which makes at least three lines.
    auto layout = TextLayout::layout("\u6211\u4EEC\u4E00\u8D77\u653E\u98CE\u7B5D\u5427\u3002",
                                     style(20, {70, 0}));
    ASSERT_GE(layout.lines().size(), 3u);
    for (const auto& line : layout.lines()) EXPECT_LE(line.width, 70.01f);
    // The full stop never starts a line.
    const auto& last = layout.lines().back();
    // The full stop has to bring the character before it along, so a last line with a single glyph
    // would mean that it was left alone.
    EXPECT_GE(last.glyphs.size(), 2u);
}

// Japanese and Chinese line breaks, with full-width characters of 20 pixels: small kana and
// closing punctuation never start a line, a lone character is not left on the last line, a
// short word is not split, and a text that marks its words with zero-width spaces breaks only
// there.
TEST_F(TextTest, JapaneseAndChineseBreakByTheirRules) {
    // Indices count decoded characters, and a zero-width space takes one too. In the last case the
    // first word fills 0 to 4 and the mark is 5, so the second word starts at 6; it ends at 11,
    // the mark is 12, and the third word starts at 13.
    struct Case {
        const char* text;
        float width;
        std::vector<uint32_t> lineStarts;  // index of each line's first character
    } cases[] = {
        {"あいうえおかきく", 70, {0, 3, 6}},         // three a line
        {"あいうっえおかき", 70, {0, 2, 5}},         // っ stays with う
        {"あいう。えおかき", 70, {0, 2, 5}},         // 。 stays with う
        {"ゲームをしよう", 70, {0, 3, 5}},           // ー stays with ゲ; no lone う
        {"あいうえおかきくけこ", 70, {0, 3, 6, 8}},  // こ not alone on the last line
        {"こうえんへ", 70, {0}},                     // a short word is never split
        {"我们放风筝吧！", 70, {0, 3, 5}},           // ！ stays with 吧; 风 not alone
        {"かみをえらぼう", 100, {0, 5}},             // unmarked: breaks anywhere
        {"かみを\u200Bえらぼう", 100, {0, 4}},       // marked: えらぼう stays whole
        {"しゃしんを\u200Bギャラリーに\u200Bほぞん", 130, {0, 6, 13}},
    };
    for (const auto& c : cases) {
        auto layout = TextLayout::layout(c.text, style(20, {c.width, 0}));
        std::vector<uint32_t> starts;
        for (const auto& line : layout.lines()) {
            // The smallest cluster is the line's first character in reading order, whatever order
            // the glyphs are stored in. A line without glyphs keeps UINT32_MAX and so fails the
            // comparison.
            uint32_t first = UINT32_MAX;
            for (const auto& g : line.glyphs) first = std::min(first, g.cluster);
            starts.push_back(first);
        }
        EXPECT_EQ(starts, c.lineStarts) << c.text;
    }
}

TEST_F(TextTest, AlignsInsideTheBox) {
    struct Case {
        TextHAlignment h;
        TextVAlignment v;
        int expectX;  // 0 left, 1 centre, 2 right
        int expectY;  // 0 top, 1 centre, 2 bottom
    };
    const Case cases[] = {
        {TextHAlignment::Left, TextVAlignment::Top, 0, 0},
        {TextHAlignment::Center, TextVAlignment::Center, 1, 1},
        {TextHAlignment::Right, TextVAlignment::Bottom, 2, 2},
        {TextHAlignment::Right, TextVAlignment::Top, 2, 0},
        {TextHAlignment::Left, TextVAlignment::Bottom, 0, 2},
    };
    const int W = 300, H = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << c.expectX << "," << c.expectY);
        auto layout = TextLayout::layout("HH", style(30, {float(W), float(H)}, c.h, c.v));
        Image img = layout.rasterize();
        ASSERT_EQ(img.width(), W);
        ASSERT_EQ(img.height(), H);
        Ink ink = inkOf(img);
        ASSERT_TRUE(ink.any());
        int inkW = ink.maxX - ink.minX + 1;
        // The wanted left edge of the ink. With ink 50 wide in the 300 box it is 0 for left, 125
        // for centre and 250 for right.
        int wantMinX = c.expectX == 0 ? 0 : c.expectX == 1 ? (W - inkW) / 2 : W - inkW;
        // The letters have a little blank space at their sides, so the ink does not touch the edge
        // of the box exactly; 5 pixels allow for that.
        EXPECT_NEAR(ink.minX, wantMinX, 5);
        float lineH = layout.textHeight();
        float lineTop = c.expectY == 0 ? 0 : c.expectY == 1 ? (H - lineH) / 2 : H - lineH;
        // A capital H stands on the baseline and reaches about 0.73 em up.
        float baseline = lineTop + layout.lines()[0].ascender;
        // Rows count downwards, so the lowest row of a letter standing on the baseline is the one
        // just above it, hence the minus one.
        EXPECT_NEAR(ink.maxY, baseline - 1, 2);
        EXPECT_NEAR(ink.minY, baseline - 0.73f * 30, 2);
    }
}

TEST_F(TextTest, CentredLinesOfDifferentLengths) {
    // There is no box here, so the shorter line has to be centred against the longer one.
    auto layout = TextLayout::layout("HHHHHH\nHH", style(20, {}, TextHAlignment::Center));
    Image img = layout.rasterize();
    // The height of the first line: rows above it belong to the six letters, the rest to the two.
    int split = int(layout.lines()[0].ascender + layout.lines()[0].descender);
    Ink top, bottom;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y).a >= 128) {
                Ink& i = y < split ? top : bottom;
                i.minX = std::min(i.minX, x), i.maxX = std::max(i.maxX, x), ++i.count;
            }
    ASSERT_TRUE(top.any() && bottom.any());
    // The sum of left and right edge is twice the centre, so a difference of 3 means centres 1.5
    // pixels apart.
    EXPECT_NEAR(top.minX + top.maxX, bottom.minX + bottom.maxX, 3);
    // Without this, two lines of equal extent would also pass. The second line is four letters
    // shorter, so it starts about two letter widths further in.
    EXPECT_GT(bottom.minX, top.minX + 20);
}

TEST_F(TextTest, StrokeGrowsTheTextAndPaintsAnOutline) {
    TextStyle plain = style(40);
    TextStyle stroked = plain;
    stroked.color = {255, 255, 255, 255};
    stroked.stroke = true;
    stroked.strokeColor = {0, 0, 255, 255};
    stroked.strokeWidth = 3;
    auto a = TextLayout::layout("O", plain);
    auto b = TextLayout::layout("O", stroked);
    // The stroke width is added on both sides: 3 left and 3 right make 6, and the same holds for
    // top and bottom.
    EXPECT_FLOAT_EQ(b.textWidth(), a.textWidth() + 6);
    EXPECT_FLOAT_EQ(b.textHeight(), a.textHeight() + 6);

    Image ia = a.rasterize(), ib = b.rasterize();
    Ink inkA = inkOf(ia), inkB = inkOf(ib);
    EXPECT_NEAR(inkB.maxX - inkB.minX, inkA.maxX - inkA.minX + 6, 1.5);
    int blue = 0, white = 0;
    for (int y = 0; y < ib.height(); ++y)
        for (int x = 0; x < ib.width(); ++x) {
            Color4B c = ib.pixel(x, y);
            // Edge pixels blend outline, fill and background. Leaving out those that are not
            // nearly opaque, and then asking for exact colours, counts just the solid parts of the
            // outline and the fill.
            if (c.a < 250) continue;
            if (c == Color4B{0, 0, 255, 255}) ++blue;
            if (c == Color4B{255, 255, 255, 255}) ++white;
        }
    EXPECT_GT(blue, 100);
    EXPECT_GT(white, 100);
    // The outline sits outside the letter: the leftmost inked column is blue.
    for (int y = 0; y < ib.height(); ++y) {
        Color4B c = ib.pixel(inkB.minX, y);
        if (c.a >= 128) {
            // This column may hold blended pixels, so it asks for more blue than red instead of
            // pure blue. White fill reaching the edge would have both equal and fail.
            EXPECT_GT(c.b, c.r);
        }
    }
}

TEST_F(TextTest, MissingFontFallsBackAndLogsOnce) {
    auto layout = TextLayout::layout("Kite", style(30));
    TextStyle missing = style(30);
    missing.fontName = "NoSuchFont.ttf";
    auto fallback = TextLayout::layout("Kite", missing);
    // Asks for the missing font a second time; the count below shows that the repeat adds no line
    // to the log.
    TextLayout::layout("Kite", missing);
    EXPECT_EQ(loggedContaining("NoSuchFont.ttf"), 1);
    ASSERT_FALSE(fallback.fonts().empty());
    EXPECT_TRUE(inkOf(fallback.rasterize()).any());
    EXPECT_GT(fallback.textWidth(), 30);
}

TEST_F(TextTest, FontNameFindsTheTtfFileAndABrokenFileFallsBack) {
    TextStyle bare = style(30);
    bare.fontName = "DejaVuSans";  // found as DejaVuSans.ttf
    auto layout = TextLayout::layout("Kite", bare);
    // A log line with this name would mean that the bare name was not found and a fallback was
    // used. The equal widths below confirm that it is the same font.
    EXPECT_EQ(loggedContaining("DejaVuSans"), 0);
    EXPECT_FLOAT_EQ(layout.textWidth(), TextLayout::layout("Kite", style(30)).textWidth());

    std::ofstream(dir_ / "Broken.ttf") << "this is not a font";
    TextStyle broken = style(30);
    broken.fontName = "Broken.ttf";
    auto fallback = TextLayout::layout("Kite", broken);
    EXPECT_EQ(loggedContaining("Broken.ttf"), 2);  // the file, then the name
    EXPECT_TRUE(inkOf(fallback.rasterize()).any());
}

TEST_F(TextTest, ArabicIsJoinedAndRunsRightToLeft) {
    auto shaped = TextLayout::layout(kArabic, style(30));
    ASSERT_EQ(shaped.lines().size(), 1u);
    const TextLine& line = shaped.lines()[0];
    EXPECT_TRUE(line.rightToLeft);
    ASSERT_FALSE(line.glyphs.empty());
    // Drawn left to right, the characters come in reverse: the first letter is on the right.
    EXPECT_GT(line.glyphs.front().cluster, line.glyphs.back().cluster);
    EXPECT_EQ(line.glyphs.back().cluster, 0u);
    // Strictly falling clusters also mean that no two glyphs stand for the same character, so the
    // loop below can look up one letter for each glyph.
    for (size_t i = 1; i < line.glyphs.size(); ++i)
        EXPECT_LT(line.glyphs[i].cluster, line.glyphs[i - 1].cluster);

    // Each letter alone takes its isolated form; in the word most take joined forms.
    std::u32string text = decodeUtf8(kArabic);
    int differs = 0;
    for (const PlacedGlyph& g : line.glyphs) {
        // Clusters index characters, not bytes, so the text has to be decoded before it is looked
        // up; each of these letters takes two bytes in UTF-8.
        char32_t c = text[g.cluster];
        if (c == ' ') continue;
        std::string alone;
        // Writes the letter back as two UTF-8 bytes, which holds for U+0080 to U+07FF. For U+0645
        // the upper bits give 0xC0 | 0x19 = 0xD9 and the lower six give 0x80 | 0x05 = 0x85.
        alone += char(0xC0 | (c >> 6)), alone += char(0x80 | (c & 0x3F));
        auto isolated = TextLayout::layout(alone, style(30));
        ASSERT_EQ(isolated.lines()[0].glyphs.size(), 1u);
        EXPECT_NE(g.glyphId, 0u);
        if (isolated.lines()[0].glyphs[0].glyphId != g.glyphId) ++differs;
    }
    // The text has eight letters, so at least half must differ from their isolated form. Without
    // shaping the number would be 0.
    EXPECT_GE(differs, 4);
}

TEST_F(TextTest, NumbersInsideArabicReadLeftToRight) {
    auto layout = TextLayout::layout("\u0645\u0631\u062D\u0628\u0627 123", style(30));
    const auto& glyphs = layout.lines()[0].glyphs;
    // Digits drawn at the left of the word, in their own order.
    std::vector<uint32_t> digitClusters;
    // The word takes clusters 0 to 4 and the space 5, so the digits are 6, 7 and 8. Collected in
    // drawing order, they would come out as 8, 7, 6 if the number were reversed with the word.
    for (const auto& g : glyphs)
        if (g.cluster >= 6) digitClusters.push_back(g.cluster);
    EXPECT_EQ(digitClusters, (std::vector<uint32_t>{6, 7, 8}));
    EXPECT_GE(glyphs.front().cluster, 6u);

    // Arabic inside a left-to-right sentence keeps its place between the Latin words.
    auto mixed = TextLayout::layout("go \u0645\u0631\u062D\u0628\u0627 now", style(30));
    const auto& m = mixed.lines()[0].glyphs;
    // The sentence starts with a Latin word, and that sets the direction of the whole line. The
    // Latin ends therefore stay outside: cluster 0 is drawn first and 11, the last letter, comes
    // last.
    EXPECT_FALSE(mixed.lines()[0].rightToLeft);
    EXPECT_EQ(m.front().cluster, 0u);
    EXPECT_EQ(m.back().cluster, 11u);
    std::vector<uint32_t> arabic;
    for (const auto& g : m)
        if (g.cluster >= 3 && g.cluster <= 7) arabic.push_back(g.cluster);
    // Sorted when walked backwards means falling in drawing order: the Arabic word still runs
    // right to left within the line.
    EXPECT_TRUE(std::is_sorted(arabic.rbegin(), arabic.rend()));
}

TEST_F(TextTest, DevanagariFormsConjunctsFromItsOwnFont) {
    auto layout = TextLayout::layout(kHindi, style(30));
    const auto& line = layout.lines()[0];
    ASSERT_FALSE(line.glyphs.empty());
    for (const auto& g : line.glyphs) {
        EXPECT_NE(g.glyphId, 0u);
        // The font number is an index into the layout's fonts(), where 0 is the font the style
        // asked for.
        EXPECT_NE(g.font, 0);  // the Latin font has no Devanagari
    }
    // "s + virama + t" become one conjunct: fewer glyphs than characters.
    EXPECT_LT(line.glyphs.size(), decodeUtf8(kHindi).size());
    EXPECT_TRUE(inkOf(layout.rasterize()).any());
}

TEST_F(TextTest, ChineseAndKoreanDrawFromFallbackFonts) {
    for (const char* text : {"\u4F60\u597D\u4E16\u754C", "\uC548\uB155\uD558\uC138\uC694"}) {
        SCOPED_TRACE(text);
        auto layout = TextLayout::layout(text, style(24));
        // Glyph 0 is a font's sign for a missing character, so any other number shows that a font
        // with the character was found.
        for (const auto& g : layout.lines()[0].glyphs) EXPECT_NE(g.glyphId, 0u);
        Ink ink = inkOf(layout.rasterize());
        EXPECT_GT(ink.count, 100);
        // The shorter text has four characters, each expected to be at least 20 pixels wide at
        // size 24.
        EXPECT_GT(layout.textWidth(), 4 * 20);
    }
}

TEST_F(TextTest, EmptyTextGivesAnEmptyOrClearPicture) {
    auto empty = TextLayout::layout("", style(30));
    EXPECT_EQ(empty.textWidth(), 0);
    EXPECT_EQ(empty.textHeight(), 0);
    EXPECT_TRUE(empty.rasterize().empty());

    Image boxed = TextLayout::layout("", style(30, {50, 40})).rasterize();
    ASSERT_EQ(boxed.width(), 50);
    ASSERT_EQ(boxed.height(), 40);
    // Threshold 1 fails on any pixel that is not fully clear.
    EXPECT_FALSE(inkOf(boxed, 1).any());
}

TEST_F(TextTest, MalformedUtf8BecomesReplacementCharacters) {
    struct Case {
        std::string bytes;
        std::u32string expect;
    };
    // A sequence that starts well and is cut short becomes one replacement character, while in the
    // overlong, surrogate and out-of-range cases each byte becomes its own. The last case gives
    // its length explicitly because a plain literal would end at the zero byte.
    const Case cases[] = {
        {"a\xC3\xA9z", U"a\u00E9z"},
        {"\xF0\x9F\x98\x80", U"\U0001F600"},
        {"\xFF", U"\uFFFD"},
        {"x\xC3", U"x\uFFFD"},                              // cut short at the end
        {"\xE2\x82", U"\uFFFD"},                            // cut short
        {"\xE2\x82x", U"\uFFFDx"},                          // interrupted
        {"\xC0\xAF", U"\uFFFD\uFFFD"},                      // overlong
        {"\xE0\x80\xAF", U"\uFFFD\uFFFD\uFFFD"},            // overlong
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},            // surrogate
        {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
        {std::string("a\0b", 3), std::u32string(U"a\0b", 3)},
    };
    for (const Case& c : cases) EXPECT_EQ(decodeUtf8(c.bytes), c.expect) << c.bytes;
    // None of them stops a label, nor do control characters and non-characters.
    for (const Case& c : cases) {
        // Adds a control character, a tab and the non-character U+FFFF to each case. The narrow
        // box sends the odd text through wrapping as well.
        auto layout = TextLayout::layout(c.bytes + "\x01\t\xEF\xBF\xBF", style(20, {40, 0}));
        layout.rasterize();
    }
}

TEST_F(TextTest, OddStylesDoNotBreakLayout) {
    // Zero size, a negative width, a height that is not a number and an enormous stroke, all in
    // one style.
    TextStyle s = style(0);
    s.dimensions = {-5, std::nanf("")};
    s.stroke = true;
    s.strokeWidth = 1e9f;
    auto layout = TextLayout::layout("Kite", s);
    // This also catches a width that is not a number, since such a value fails every comparison.
    EXPECT_GE(layout.textWidth(), 0);
    layout.rasterize();
    auto huge = TextLayout::layout(std::string(3000, 'W'), style(200));
    Image img = huge.rasterize();
    // At three pixels a letter the 3000 letters would already be wider than this, so the picture
    // has to be capped rather than allocated at the full text width.
    EXPECT_LE(img.width(), 8192);
}

TEST_F(TextTest, FacesAreCachedPerFileAndSize) {
    auto first = TextLayout::layout("Kite", style(30));
    size_t faces = FontCache::shared().cachedFaceCount();
    auto again = TextLayout::layout("Kite", style(30));
    EXPECT_EQ(FontCache::shared().cachedFaceCount(), faces);
    // Compares the faces themselves, not their names: the second layout got the same object. One
    // size up, the font is a different face with its own place in the cache.
    EXPECT_EQ(first.fonts()[0], again.fonts()[0]);
    auto bigger = TextLayout::layout("Kite", style(31));
    EXPECT_NE(bigger.fonts()[0], first.fonts()[0]);
    EXPECT_GT(FontCache::shared().cachedFaceCount(), faces);
}

// A collection holds one face per region; Han characters such as 骨 and 直 are drawn
// differently in the Simplified Chinese and the Japanese face.
TEST_F(TextTest, FacesOfACollectionOpenByIndexOrName) {
    const std::string ttc = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc";
    if (!fs::exists(ttc)) GTEST_SKIP() << "needs fonts-noto-cjk";
    auto& cache = FontCache::shared();
    const int sc = cache.faceIndexNamed(ttc, "Noto Sans CJK SC");
    const int jp = cache.faceIndexNamed(ttc, "Noto Sans CJK JP");
    ASSERT_GE(sc, 0);
    ASSERT_GE(jp, 0);
    // If both names led to the same face, the comparison of the pictures further down would have
    // nothing to show.
    ASSERT_NE(sc, jp);
    EXPECT_EQ(cache.faceIndexNamed(ttc, "Noto Sans CJK SC Bold"), sc);  // family and style
    EXPECT_EQ(cache.faceIndexNamed(ttc, "Noto Sans CJK XX"), -1);
    EXPECT_EQ(cache.faceIndexNamed((dir_ / "none.ttc").string(), "Noto Sans CJK SC"), -1);

    FontFacePtr scFace = cache.face({ttc, sc}, 24), jpFace = cache.face({ttc, jp}, 24);
    ASSERT_TRUE(scFace && jpFace);
    EXPECT_EQ(scFace->familyName(), "Noto Sans CJK SC");
    EXPECT_EQ(jpFace->familyName(), "Noto Sans CJK JP");
    EXPECT_EQ(scFace->faceIndex(), sc);
    // Cached per file and face: asking again gives the same face.
    EXPECT_EQ(cache.face({ttc, sc}, 24), scFace);
    EXPECT_NE(cache.face(ttc, 24), scFace);
    EXPECT_EQ(cache.face(ttc, 24)->familyName(), "Noto Sans CJK JP");  // face 0

    // The fallback face decides the shapes of the label's Han characters.
    auto drawIn = [&](int face) {
        // With a single fallback font the Han characters have one place to come from, and the
        // check on each glyph's face confirms it. The list has to be set before the layout, which
        // picks the fonts.
        cache.setFallbackFonts({FontSource(ttc, face)});
        auto layout = TextLayout::layout("\u9AA8\u76F4", style(40));
        for (const auto& g : layout.lines()[0].glyphs)
            EXPECT_EQ(layout.fonts()[g.font]->faceIndex(), face);
        return layout.rasterize();
    };
    Image scPicture = drawIn(sc), jpPicture = drawIn(jp);
    // The cache is shared, so the usual list is put back here, ahead of the assertions that could
    // leave the test early.
    cache.setFallbackFonts(FontCache::defaultFallbackFonts());
    ASSERT_EQ(scPicture.width(), jpPicture.width());
    ASSERT_EQ(scPicture.height(), jpPicture.height());
    // Counts pixels whose alpha differs by more than 128, so slight differences in smoothing are
    // ignored and real differences in shape remain. This pixel by pixel comparison needs pictures
    // of equal size, as asserted above.
    int differing = 0;
    for (int y = 0; y < scPicture.height(); ++y)
        for (int x = 0; x < scPicture.width(); ++x)
            differing +=
                std::abs(int(scPicture.pixel(x, y).a) - int(jpPicture.pixel(x, y).a)) > 128;
    EXPECT_GT(differing, 20);
}

TEST_F(TextTest, MissingFaceOfAFileIsRefusedAndLoggedOnce) {
    const std::string ttc = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc";
    if (!fs::exists(ttc)) GTEST_SKIP() << "needs fonts-noto-cjk";
    auto& cache = FontCache::shared();
    // One index past the end, one negative, and one whose low 16 bits are zero, which would pass
    // for face 0 if the higher bits were dropped.
    for (int face : {99, -1, 0x10000}) {
        SCOPED_TRACE(face);
        EXPECT_EQ(cache.face({ttc, face}, 20), nullptr);
        // A second size is refused as well, yet the counts below stay at one line: the report is
        // made per file and face, not per size.
        EXPECT_EQ(cache.face({ttc, face}, 30), nullptr);
    }
    EXPECT_EQ(loggedContaining("face 99 of font file"), 1);
    EXPECT_EQ(loggedContaining("face -1 of font file"), 1);
    // The file's other faces still open.
    EXPECT_NE(cache.face(ttc, 20), nullptr);
    // A plain font file has only its first face.
    EXPECT_EQ(cache.face({(dir_ / "DejaVuSans.ttf").string(), 1}, 20), nullptr);
    EXPECT_NE(cache.face((dir_ / "DejaVuSans.ttf").string(), 20), nullptr);
}

// --- Label -------------------------------------------------------------------------------

namespace {
// Labels are never released by the tests themselves; they wait in the autorelease pool until it is
// drained.
class LabelTest : public TextTest {
protected:
    void TearDown() override {
        // Drained first, so that the labels are let go while the font cache and search paths they
        // were made with are still in place.
        AutoreleasePool::shared().drain();
        TextTest::TearDown();
    }
};

// Like inkOf, but the caller decides which pixels count. On a surface cleared to opaque black the
// alpha says nothing, so the drawing tests pick pixels by colour.
Ink inkWhere(const Image& img, auto&& pred) {
    Ink ink;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (pred(img.pixel(x, y))) {
                ink.minX = std::min(ink.minX, x), ink.maxX = std::max(ink.maxX, x);
                ink.minY = std::min(ink.minY, y), ink.maxY = std::max(ink.maxY, y);
                ++ink.count;
            }
    return ink;
}
}  // namespace

TEST_F(LabelTest, ContentSizeIsTheTextOrTheBox) {
    Label* plain = Label::create("Kite", "DejaVuSans.ttf", 30);
    Size rendered = plain->getRenderedSize();
    // The content size is rounded up to whole pixels like the picture, while the rendered size
    // stays fractional: a width of 58.3 would give 59.
    EXPECT_EQ(plain->getContentSize(), Size(std::ceil(rendered.width), std::ceil(rendered.height)));
    EXPECT_EQ(plain->getAnchorPoint(), Vec2(0.5f, 0.5f));

    Label* boxed = Label::create("Kite", "DejaVuSans.ttf", 30, {200, 100}, TextHAlignment::Center,
                                 TextVAlignment::Center);
    EXPECT_EQ(boxed->getContentSize(), Size(200, 100));
    // The box changes the content size but not the rendered width, which still measures the text.
    EXPECT_FLOAT_EQ(boxed->getRenderedWidth(), rendered.width);

    Label* wrapped = Label::create("a kite in the sky", "DejaVuSans.ttf", 30);
    float oneLine = wrapped->getContentSize().height;
    wrapped->setDimensions({90, 0});
    EXPECT_EQ(wrapped->getContentSize().width, 90);
    // A height of 0 lets the label grow with its lines; more than 2.5 times the height of one line
    // means at least three.
    EXPECT_GT(wrapped->getContentSize().height, 2.5f * oneLine);

    plain->enableStroke(Color3B::BLACK, 2);
    // Two pixels of stroke on each side add 4, and switching the stroke off has to bring back the
    // former width exactly.
    EXPECT_FLOAT_EQ(plain->getRenderedWidth(), rendered.width + 4);
    plain->disableStroke();
    EXPECT_FLOAT_EQ(plain->getRenderedWidth(), rendered.width);

    plain->setString("");
    EXPECT_EQ(plain->getContentSize(), Size(0, 0));
    // An empty label without a box has no picture at all, so whoever asks for its texture has to
    // expect null.
    EXPECT_EQ(plain->getTexture(), nullptr);
}

TEST_F(LabelTest, RenderedWidthSupportsShrinkToFit) {
    Label* label = Label::create("Choose Your Kite Paper", "DejaVuSans.ttf", 30, {100, 100},
                                 TextHAlignment::Center, TextVAlignment::Center);
    float width = label->getRenderedWidth();
    ASSERT_GT(width, 100);  // "Choose" alone is wider than the box
    // Scales the size by box over text and cuts off the fraction. For a width of 130, 30 * 100 /
    // 130 = 23.07 becomes 23; rounding up could leave the text wider than the box.
    label->setFontSize(float(int(label->getFontSize() * 100 / width)));
    EXPECT_LT(label->getFontSize(), 30);
    EXPECT_LE(label->getRenderedWidth(), 100.5f);
    EXPECT_EQ(label->getContentSize(), Size(100, 100));
}

TEST_F(LabelTest, LaysOutAndRendersOnlyWhenSomethingChanged) {
    Label* label = Label::create("Kite", "DejaVuSans.ttf", 30);
    EXPECT_EQ(label->getLayoutCount(), 1u);  // its size needs the layout at once
    EXPECT_EQ(label->getRenderCount(), 0u);  // the picture waits until it is drawn
    Texture* first = label->getTexture();
    ASSERT_NE(first, nullptr);
    label->getTexture();
    // Setting the same text and size again counts as no change, and position and opacity are
    // applied when drawing, so none of these four calls may cost a layout or a new picture.
    label->setString("Kite");
    label->setFontSize(30);
    label->setPosition(10, 10);
    label->setOpacity(100);
    EXPECT_EQ(label->getTexture(), first);
    EXPECT_EQ(label->getLayoutCount(), 1u);
    EXPECT_EQ(label->getRenderCount(), 1u);

    label->setColor(Color3B::RED);  // a new picture, same layout
    label->getTexture();
    EXPECT_EQ(label->getLayoutCount(), 1u);
    EXPECT_EQ(label->getRenderCount(), 2u);

    label->setString("Fly");
    label->setFontName("DejaVuSans");
    label->getTexture();
    // Without a full box each of the two changes needs the new size at once, which takes the count
    // from 1 to 3. The picture waits for getTexture() and is made once for both.
    EXPECT_EQ(label->getLayoutCount(), 3u);
    EXPECT_EQ(label->getRenderCount(), 3u);

    // A label with a whole box knows its size without laying out.
    Label* boxed = Label::create("Kite", "DejaVuSans.ttf", 30, {100, 50}, TextHAlignment::Left);
    boxed->setString("Fly");
    boxed->setFontSize(20);
    EXPECT_EQ(boxed->getLayoutCount(), 0u);
    boxed->getTexture();
    // With the size fixed by the box, the changes to text and size were gathered up and cost a
    // single layout when the picture was needed.
    EXPECT_EQ(boxed->getLayoutCount(), 1u);
}

TEST_F(LabelTest, DrawsCentredOnItsPositionInTheNodeColourWithItsOutline) {
    Image surface(200, 100);
    Renderer renderer(&surface);
    renderer.clear({0, 0, 0, 255});
    Label* label = Label::create("HHH", "DejaVuSans.ttf", 30);
    label->setColor({255, 0, 0});
    label->enableStroke({0, 0, 255}, 2);
    label->setPosition(120, 60);  // y up: 40 rows from the top
    label->visit(renderer, Renderer::frameTransform({200, 100}, 200, 100));

    // The limits leave out blended pixels between fill, outline and background, so each box covers
    // nearly pure colour.
    Ink red = inkWhere(surface, [](Color4B c) { return c.r > 200 && c.b < 50; });
    Ink blue = inkWhere(surface, [](Color4B c) { return c.b > 200 && c.r < 50; });
    ASSERT_GT(red.count, 50);
    ASSERT_GT(blue.count, 50);
    EXPECT_NEAR((red.minX + red.maxX) / 2.0, 120, 2);
    // Capitals sit a little above the middle of the line box.
    EXPECT_NEAR((red.minY + red.maxY) / 2.0, 40, 5);
    // The outline has to show beyond the letters on both sides.
    EXPECT_LT(blue.minX, red.minX);
    EXPECT_GT(blue.maxX, red.maxX);

    // Half opacity blends the text half over the background.
    Image second(200, 100);
    Renderer r2(&second);
    r2.clear({0, 0, 0, 255});
    // Without the outline, red is the only colour drawn, so the strongest red on the new surface
    // comes from fully covered pixels.
    label->disableStroke();
    label->setOpacity(128);
    label->visit(r2, Renderer::frameTransform({200, 100}, 200, 100));
    int reddest = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) reddest = std::max<int>(reddest, second.pixel(x, y).r);
    // A fully covered pixel over black gives 255 * 128 / 255 = 128; the margin of 3 allows for
    // rounding.
    EXPECT_NEAR(reddest, 128, 3);
}
