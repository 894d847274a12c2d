#include "FallbackFonts.h"

#include "platform/FileUtils.h"
#include "render/FontCache.h"

namespace {
// Arabic and Devanagari have their own faces; the CJK face covers Han, kana and Hangul.
constexpr const char* kBoldFallbacks[] = {
    "fonts/NotoSansArabic-Bold.ttf",
    "fonts/NotoSansDevanagari-Bold.ttf",
    "fonts/NotoSansCJK-Bold.ttc",
};
}  // namespace

std::vector<std::string> packFallbackFonts() {
    std::vector<std::string> found;
    for (const char* name : kBoldFallbacks) {
        std::string path = gust::FileUtils::shared().fullPathForFilename(name);
        if (!path.empty()) found.push_back(path);
    }
    return found;
}

void useBoldFallbackFonts() {
    std::vector<std::string> fonts = packFallbackFonts();
    for (auto& path : gust::FontCache::defaultFallbackFonts()) fonts.push_back(std::move(path));
    gust::FontCache::shared().setFallbackFonts(std::move(fonts));
}
