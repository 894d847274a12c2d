#include "TextTable.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "PngWriter.h"

namespace assetgen {
namespace {

// Language ids of the columns after the key, in the order of the header line.
constexpr std::array<int, 11> kColumnIds = {13, 54, 19, 10, 15, 41, 29, 26, 34, 2, 21};
constexpr int kLanguageCount = 55;

std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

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

}  // namespace

std::string textTablePlist(const std::string& source) {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n";
    std::istringstream in(source);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> cols;
        std::string rest = line;
        for (size_t p; (p = rest.find(" | ")) != std::string::npos; rest = rest.substr(p + 3))
            cols.push_back(trim(rest.substr(0, p)));
        cols.push_back(trim(rest));
        if (cols.size() != kColumnIds.size() + 1) continue;
        std::array<std::string, kLanguageCount> byId;
        byId.fill(cols[1]);
        for (size_t c = 0; c < kColumnIds.size(); ++c) byId[kColumnIds[c]] = cols[c + 1];
        out << "  <key>" << escapeXml(cols[0]) << "</key>\n  <array>\n";
        for (const auto& t : byId) out << "    <string>" << escapeXml(t) << "</string>\n";
        out << "  </array>\n";
    }
    out << "</dict>\n</plist>\n";
    return out.str();
}

bool writeTextTable(const std::string& outDir, const std::string& sourceDir) {
    std::ifstream in(sourceDir + "/TextTable.txt");
    if (!in) {
        std::fprintf(stderr, "assetgen: cannot read %s/TextTable.txt\n", sourceDir.c_str());
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return writeFile(outDir + "/MultiLanguage.plist", textTablePlist(text.str()));
}

}  // namespace assetgen
