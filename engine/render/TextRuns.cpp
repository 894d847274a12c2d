/*
 * Resolves a paragraph's characters into writing levels and scripts, puts runs into drawing order
 * and answers where a line may break. analyzeParagraph() classifies the characters with HarfBuzz's
 * Unicode data, then settles marks, numbers and neutrals in passes that rely on the ones before
 * them. visualOrder() works on such levels, one per run. The break tests look only at the text and
 * flags they are given and keep no results between calls.
 */
#include "render/TextRuns.h"

#include <algorithm>

namespace gust {
namespace {

// Number, Neutral and Mark last only until analyzeParagraph() resolves them; the levels are made
// from L, R and NumberR, a number in right-to-left context.
enum class Dir : uint8_t { L, R, Number, NumberR, Neutral, Mark };

// Borrowed from HarfBuzz, so nothing here releases it.
hb_unicode_funcs_t* unicode() {
    return hb_unicode_funcs_get_default();
}

bool isRealScript(hb_script_t s) {
    return s != HB_SCRIPT_COMMON && s != HB_SCRIPT_INHERITED && s != HB_SCRIPT_UNKNOWN;
}

Dir classify(char32_t c) {
    if (c == 0x200E) return Dir::L;  // left-to-right mark
    if (c == 0x200F || c == 0x061C) return Dir::R;
    auto gc = hb_unicode_general_category(unicode(), c);
    // Spacing marks are not caught here; they go on to take the direction of their script.
    if (gc == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK ||
        gc == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK)
        return Dir::Mark;
    // Tested before the script, since some digits belong to a right-to-left script and would
    // otherwise count as R and run backwards.
    if (gc == HB_UNICODE_GENERAL_CATEGORY_DECIMAL_NUMBER) return Dir::Number;
    hb_script_t s = hb_unicode_script(unicode(), c);
    if (!isRealScript(s)) return Dir::Neutral;
    return hb_script_get_horizontal_direction(s) == HB_DIRECTION_RTL ? Dir::R : Dir::L;
}

bool isRtl(Dir d) {
    return d == Dir::R || d == Dir::NumberR;
}

}  // namespace

// CJK characters: a line may break before or after any of them.
bool breaksAnywhere(char32_t c) {
    // Hangul syllables lie outside these ranges, so two of them side by side do not allow a break.
    return (c >= 0x2E80 && c <= 0x2FDF) || (c >= 0x3000 && c <= 0x30FF) ||
           (c >= 0x3100 && c <= 0x312F) || (c >= 0x31A0 && c <= 0x31FF) ||
           (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x20000 && c <= 0x3FFFF);
}

namespace {

// Closing punctuation and small kana never start a line; opening brackets never end one.
bool noBreakBefore(char32_t c) {
    static const std::u32string kClosing =
        U"!),.:;?]}"
        U"、。，．：；？！）」』】〕〉》〗〙〛ー々〻ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵ"
        U"ヶ・～｝］％";
    return kClosing.find(c) != std::u32string::npos;
}
bool noBreakAfter(char32_t c) {
    static const std::u32string kOpening = U"([{（「『【〔〈《〖〘〚［｛";
    return kOpening.find(c) != std::u32string::npos;
}

}  // namespace

bool isBreakingSpace(char32_t c) {
    return c == 0x20 || c == 0x3000 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A && c != 0x2007) ||
           c == 0x205F;
}

bool isDefaultIgnorable(char32_t c) {
    return c == 0xAD || c == 0x34F || c == 0x61C || (c >= 0x180B && c <= 0x180F) ||
           (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2060 && c <= 0x206F) || (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF ||
           (c >= 0xE0000 && c <= 0xE0FFF);
}

// U+200B counts as ignorable, so a zero-width space stays with the character before it.
bool attachesToPrevious(char32_t c) {
    if (isDefaultIgnorable(c)) return true;
    auto gc = hb_unicode_general_category(unicode(), c);
    return gc == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK ||
           gc == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK ||
           gc == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK;
}

bool canBreakBefore(const std::u32string& text, size_t i, bool clusterStart, bool wordsMarked) {
    if (i == 0 || i >= text.size() || !clusterStart) return false;
    char32_t prev = text[i - 1], cur = text[i];
    // Spaces stay on the line they follow: in "a  b", with two spaces, only i = 3 allows a break.
    if (isBreakingSpace(cur) || cur == kZeroWidthSpace) return false;
    if (isBreakingSpace(prev)) return true;
    // Tested before wordsMarked, because these are the breaks that marked text relies on.
    if (prev == kZeroWidthSpace) return !noBreakBefore(cur);
    // One CJK neighbour is enough for a break, so a Latin letter next to a Chinese one may be
    // parted from it.
    if (wordsMarked || (!breaksAnywhere(prev) && !breaksAnywhere(cur))) return false;
    return !noBreakBefore(cur) && !noBreakAfter(prev);
}

ParagraphAnalysis analyzeParagraph(const std::u32string& text) {
    const size_t n = text.size();
    ParagraphAnalysis out;
    std::vector<Dir> dir(n);
    for (size_t i = 0; i < n; ++i) dir[i] = classify(text[i]);

    // The paragraph runs in the direction of its first letter.
    for (Dir d : dir) {
        // Digits and neutrals are passed over, so "12 abc" runs left to right; text with no letter
        // or direction mark keeps level 0.
        if (d == Dir::L || d == Dir::R) {
            out.baseLevel = d == Dir::R ? 1 : 0;
            break;
        }
    }
    const Dir base = out.baseLevel ? Dir::R : Dir::L;

    // Marks take the direction of what they sit on; numbers after left-to-right letters
    // belong to them, other numbers run left to right inside right-to-left text.
    Dir lastStrong = base;
    for (size_t i = 0; i < n; ++i) {
        // Going forwards matters: a mark on a digit copies the L or NumberR already settled for
        // that digit. A mark at the very start has nothing to sit on and is resolved with the
        // neutrals.
        if (dir[i] == Dir::Mark) dir[i] = i ? dir[i - 1] : Dir::Neutral;
        if (dir[i] == Dir::L || dir[i] == Dir::R) lastStrong = dir[i];
        if (dir[i] == Dir::Number) dir[i] = lastStrong == Dir::L ? Dir::L : Dir::NumberR;
    }
    // Neutrals between two runs of one direction take it; otherwise the paragraph's.
    for (size_t i = 0; i < n;) {
        if (dir[i] != Dir::Neutral) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < n && dir[j] == Dir::Neutral) ++j;
        // The paragraph's ends count as its own direction, and NumberR counts as right to left, so
        // a space between a Hebrew word and its number becomes R.
        bool before = i == 0 ? base == Dir::R : isRtl(dir[i - 1]);
        bool after = j == n ? base == Dir::R : isRtl(dir[j]);
        Dir resolved = before == after ? (before ? Dir::R : Dir::L) : base;
        std::fill(dir.begin() + long(i), dir.begin() + long(j), resolved);
        i = j;
    }
    // A left-to-right paragraph of "abc", a Hebrew word and "12" gets 0 for "abc" and the first
    // space, 1 for the Hebrew and the second space, and 2 for the digits.
    out.levels.resize(n);
    for (size_t i = 0; i < n; ++i) {
        switch (dir[i]) {
            case Dir::R:
                out.levels[i] = 1;
                break;
            case Dir::NumberR:
                out.levels[i] = 2;
                break;
            default:
                // Left-to-right text inside a right-to-left paragraph needs 2, not 0: it must be
                // reversed along with the level 1 runs around it, then read forwards within
                // itself.
                out.levels[i] = out.baseLevel ? 2 : 0;
                break;
        }
    }

    // Scripts: common and inherited characters join the script before them (or the first
    // one after them at the start).
    out.scripts.resize(n, HB_SCRIPT_COMMON);
    hb_script_t current = HB_SCRIPT_COMMON;
    for (size_t i = 0; i < n; ++i) {
        hb_script_t s = hb_unicode_script(unicode(), text[i]);
        if (isRealScript(s)) {
            // Happens at most once, at the first real script: an opening bracket before Devanagari
            // becomes Devanagari too. Text without a real script stays HB_SCRIPT_COMMON.
            if (!isRealScript(current))
                std::fill(out.scripts.begin(), out.scripts.begin() + long(i), s);
            current = s;
        }
        out.scripts[i] = current;
    }
    return out;
}

std::vector<size_t> visualOrder(const std::vector<uint8_t>& runLevels) {
    std::vector<size_t> order(runLevels.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // max_element() of an empty range gives end(), which must not be dereferenced.
    if (runLevels.empty()) return order;
    uint8_t highest = *std::max_element(runLevels.begin(), runLevels.end());
    // Stays 255 when no run is right to left; the loop below then does not run and the logical
    // order stands.
    uint8_t lowestOdd = 255;
    for (uint8_t l : runLevels)
        if (l % 2) lowestOdd = std::min(lowestOdd, l);
    // From the highest level down to the lowest odd one, reverse every stretch at that level
    // or above.
    for (int level = highest; level >= int(lowestOdd); --level) {
        // Levels are looked up through `order`, as earlier rounds have moved runs. For {2, 2, 1},
        // level 2 gives 1, 0, 2 and level 1 then gives 2, 0, 1, so the two level 2 runs keep their
        // reading order.
        for (size_t i = 0; i < order.size();) {
            if (runLevels[order[i]] < level) {
                ++i;
                continue;
            }
            size_t j = i;
            while (j < order.size() && runLevels[order[j]] >= level) ++j;
            std::reverse(order.begin() + long(i), order.begin() + long(j));
            i = j;
        }
    }
    return order;
}

}  // namespace gust
