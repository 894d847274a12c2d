/*
 * Reads tables of translated text and writes one of them as a property list for the game.
 * readTableRows() turns each usable line into a key and one text per table language, in the column
 * order of kTableLanguages. textTablePlist() reorders those texts by language id and escapes them
 * for XML, and writeTextTable() joins reading, converting and writing.
 */
#include "TextTable.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "PngWriter.h"

namespace assetgen {
namespace {

// Length of each array in the property list. Each id in kTableLanguages must be from 0 to 54,
// because it is used as an index without a check.
constexpr int kLanguageCount = 55;

std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// Works character by character, so the & of an entity it has just added is not escaped again.
std::string escapeXml(const std::string& s) {
    std::string o;
    for (char c : s) {
        if (c == '&')
            o += "&amp;";
        else if (c == '<')
            o += "&lt;";
        else if (c == '>')
            o += "&gt;";
        else
            o += c;
    }
    return o;
}

std::string wordBreakMarks(std::string s) {
    // Each underscore becomes a zero-width space, which shows nothing but allows a line break. The
    // replacement holds no underscore, so the loop ends.
    for (size_t p; (p = s.find('_')) != std::string::npos;) s.replace(p, 1, "\u200B");
    return s;
}

}  // namespace

std::vector<TableRow> readTableRows(const std::string& source, const std::string& what) {
    std::vector<TableRow> rows;
    std::istringstream in(source);
    int lineNo = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNo;
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> cols;
        std::string rest = line;
        // Only a bar with a space on both sides separates columns, so "a|b" stays one text. An
        // empty cell needs two spaces between its bars.
        for (size_t p; (p = rest.find(" | ")) != std::string::npos; rest = rest.substr(p + 3))
            cols.push_back(trim(rest.substr(0, p)));
        cols.push_back(trim(rest));
        // A line with too few or too many columns is dropped whole, since its texts could land
        // under the wrong language.
        if (cols.size() != kTableLanguages.size() + 1) {
            std::fprintf(stderr, "assetgen: %s line %d has %zu columns, not %zu; left out\n",
                         what.c_str(), lineNo, cols.size(), kTableLanguages.size() + 1);
            continue;
        }
        TableRow row;
        row.key = cols[0];
        for (size_t c = 0; c < kTableLanguages.size(); ++c)
            row.texts[c] = wordBreakMarks(cols[c + 1]);
        rows.push_back(std::move(row));
    }
    return rows;
}

// Leaves text unchanged if the file cannot be opened.
bool readTableFile(const std::string& path, std::string& text) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "assetgen: cannot read %s\n", path.c_str());
        return false;
    }
    std::stringstream all;
    all << in.rdbuf();
    text = all.str();
    return true;
}

std::string textTablePlist(const std::string& source) {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n";
    for (const TableRow& row : readTableRows(source, "TextTable.txt")) {
        std::array<std::string, kLanguageCount> byId;
        // Languages without a column keep the text of the first table language, so each id has an
        // entry and the array has no gaps.
        byId.fill(row.texts[0]);
        for (size_t c = 0; c < kTableLanguages.size(); ++c)
            byId[size_t(kTableLanguages[c].id)] = row.texts[c];
        out << "  <key>" << escapeXml(row.key) << "</key>\n  <array>\n";
        for (const auto& t : byId) out << "    <string>" << escapeXml(t) << "</string>\n";
        out << "  </array>\n";
    }
    out << "</dict>\n</plist>\n";
    return out.str();
}

bool writeTextTable(const std::string& outDir, const std::string& sourceDir) {
    std::string text;
    // Returns before writing, so an unreadable table leaves an earlier property list in place.
    if (!readTableFile(sourceDir + "/TextTable.txt", text)) return false;
    return writeFile(outDir + "/MultiLanguage.plist", textTablePlist(text));
}

}  // namespace assetgen
