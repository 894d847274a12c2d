#pragma once
// "MultiLanguage.plist": every text key the game looks up, with an entry for each language id
// 0 to 54. The readable source is TextTable.txt in the tool's folder, read at build time.
#include <array>
#include <string>
#include <vector>

namespace assetgen {

// The offered languages, in the column order of the readable tables (TextTable.txt and
// VoiceTable.txt): language id and two-letter code.
struct TableLanguage {
    int id;
    const char* code;
};
inline constexpr std::array<TableLanguage, 11> kTableLanguages = {{{13, "en"},
                                                                   {54, "zh"},
                                                                   {19, "fr"},
                                                                   {10, "de"},
                                                                   {15, "es"},
                                                                   {41, "ru"},
                                                                   {29, "ko"},
                                                                   {26, "ja"},
                                                                   {34, "nl"},
                                                                   {2, "ar"},
                                                                   {21, "hi"}}};

// The rows of a readable table: lines of "key | en | zh | ... | hi" (columns separated by
// " | ", '#' starts a comment line). A row is the key followed by one text per offered
// language; lines with another number of columns are reported and left out. In the texts "_"
// marks where a line may break inside a word run of Chinese or Japanese (U+200B in the pack).
struct TableRow {
    std::string key;
    std::array<std::string, kTableLanguages.size()> texts;
};
std::vector<TableRow> readTableRows(const std::string& source, const std::string& what);
bool readTableFile(const std::string& path, std::string& text);

bool writeTextTable(const std::string& outDir, const std::string& sourceDir);
std::string textTablePlist(const std::string& source);

}  // namespace assetgen
