#pragma once
// "MultiLanguage.plist": every text key the game looks up, with an entry for each language id
// 0 to 54. The readable source is TextTable.txt in the tool's folder, read at build time.
#include <string>

namespace assetgen {

bool writeTextTable(const std::string& outDir, const std::string& sourceDir);
std::string textTablePlist(const std::string& source);

}  // namespace assetgen
