#pragma once
// Character analysis behind text layout: writing direction levels (a compact form of the
// Unicode bidirectional rules: strong letters, numbers, neutrals, marks), the script of every
// character, and where a line may be broken. Internal to the text code.
#include <hb.h>

#include <cstdint>
#include <string>
#include <vector>

namespace gust {

struct ParagraphAnalysis {
    int baseLevel = 0;                 // 0: left to right, 1: right to left
    std::vector<uint8_t> levels;       // odd: right to left
    std::vector<hb_script_t> scripts;  // common characters take a neighbour's script
};

ParagraphAnalysis analyzeParagraph(const std::u32string& text);

// The order to draw runs of these levels (logical order in, indices in drawing order out).
std::vector<size_t> visualOrder(const std::vector<uint8_t>& runLevels);

bool isBreakingSpace(char32_t c);
// Marks, joiners and other characters drawn as part of the character before them.
bool attachesToPrevious(char32_t c);
// Characters no font needs to have (joiners, direction marks, variation selectors).
bool isDefaultIgnorable(char32_t c);
// A line may break between text[i - 1] and text[i]; `clusterStart` says that text[i] begins
// a shaped cluster (breaking inside one would split a syllable). Chinese and Japanese may break
// between any two characters, except before closing punctuation and small kana and after
// opening brackets; a zero-width space marks a break between words. When the text marks its
// words that way (`wordsMarked`), it breaks only there and at spaces, so no word is split.
bool canBreakBefore(const std::u32string& text, size_t i, bool clusterStart,
                    bool wordsMarked = false);
inline constexpr char32_t kZeroWidthSpace = 0x200B;
// Characters of scripts written without spaces (Chinese, Japanese), between which a line may
// break unless the text marks its words.
bool breaksAnywhere(char32_t c);

}  // namespace gust
