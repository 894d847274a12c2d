#include "FallbackFonts.h"

#include <string>

#include "VexMultiLanguageString.h"
#include "platform/FileUtils.h"

namespace {
// Arabic and Devanagari have their own faces; the CJK collection covers Han, kana and Hangul.
constexpr const char* kArabic = "fonts/NotoSansArabic-Bold.ttf";
constexpr const char* kDevanagari = "fonts/NotoSansDevanagari-Bold.ttf";
constexpr const char* kCjk = "fonts/NotoSansCJK-Bold.ttc";
}  // namespace

const char* cjkFaceName(int languageId) {
    if (languageId == languageIDForCode("zh")) return "Noto Sans CJK SC";
    if (languageId == languageIDForCode("ko")) return "Noto Sans CJK KR";
    // Japanese, and any other language meeting a Han character: the collection's first face.
    return "Noto Sans CJK JP";
}

std::vector<gust::FontSource> packFallbackFonts(int languageId) {
    auto& files = gust::FileUtils::shared();
    std::vector<gust::FontSource> found;
    for (const char* name : {kArabic, kDevanagari}) {
        std::string path = files.fullPathForFilename(name);
        if (!path.empty()) found.emplace_back(path);
    }
    std::string cjk = files.fullPathForFilename(kCjk);
    if (!cjk.empty()) {
        int face = gust::FontCache::shared().faceIndexNamed(cjk, cjkFaceName(languageId));
        found.emplace_back(cjk, face < 0 ? 0 : face);
    }
    return found;
}

void useBoldFallbackFonts(int languageId) {
    std::vector<gust::FontSource> fonts = packFallbackFonts(languageId);
    for (auto& font : gust::FontCache::defaultFallbackFonts()) fonts.push_back(std::move(font));
    gust::FontCache::shared().setFallbackFonts(std::move(fonts));
}
