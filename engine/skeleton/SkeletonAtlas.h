#pragma once
// The atlas beside a skeleton file: a plain list of the pictures it uses, one per line.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gust {

// Blank lines and lines starting with '#' are skipped; spaces around a name are trimmed.
std::vector<std::string> parseSkeletonAtlas(std::string_view text);
// nullopt when the file cannot be found or read.
std::optional<std::vector<std::string>> readSkeletonAtlas(const std::string& fileName);

}  // namespace gust
