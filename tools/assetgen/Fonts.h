#pragma once
#include <string>

namespace assetgen {
// Copies the fonts the game names and the fallback fonts into the pack.
bool copyFonts(const std::string& outDir);
}  // namespace assetgen
