/*
 * Turns the text of an atlas into picture names, in file order and with repeats kept; the reader
 * resolves a path, loads the bytes and hands them to the parser.
 */
#include "skeleton/SkeletonAtlas.h"

#include "platform/FileUtils.h"

namespace gust {

std::vector<std::string> parseSkeletonAtlas(std::string_view text) {
    std::vector<std::string> pictures;
    constexpr std::string_view kSpace = " \t\r";
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // npos marks a last line with no newline. The text must then become empty, because end + 1
        // would wrap to 0 and the loop would never finish.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        size_t first = line.find_first_not_of(kSpace);
        if (first == std::string_view::npos || line[first] == '#') continue;
        line = line.substr(first, line.find_last_not_of(kSpace) - first + 1);
        pictures.emplace_back(line);
    }
    return pictures;
}

std::optional<std::vector<std::string>> readSkeletonAtlas(const std::string& fileName) {
    std::string path = FileUtils::shared().fullPathForFilename(fileName);
    if (path.empty()) return std::nullopt;
    auto bytes = FileUtils::readFile(path);
    if (!bytes) return std::nullopt;
    return parseSkeletonAtlas(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

}  // namespace gust
