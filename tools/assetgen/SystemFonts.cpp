/*
 * Finds installed font files by role and lists which role fills each font name in the pack.
 * systemFont() walks a role's candidates in order and returns the first path that exists.
 * packFonts() only names roles, so a pack name says nothing certain about the font that ends up
 * behind it.
 */
#include "SystemFonts.h"

#include <filesystem>
#include <map>

namespace assetgen {
namespace {
const std::string kTT = "/usr/share/fonts/truetype/";
const std::string kOT = "/usr/share/fonts/opentype/";

// The order inside a role is the order of preference. Several bold roles end with a regular face,
// since thin text is better than none. The table is built on the first call from kTT and kOT, so
// it must not be used from another file's static initialiser, which may run before those exist.
const std::map<std::string, std::vector<std::string>>& roles() {
    static const std::map<std::string, std::vector<std::string>> r = {
        {"latin", {kTT + "noto/NotoSans-Regular.ttf", kTT + "dejavu/DejaVuSans.ttf"}},
        {"latin-bold", {kTT + "noto/NotoSans-Bold.ttf", kTT + "dejavu/DejaVuSans-Bold.ttf"}},
        {"arial",
         {kTT + "freefont/FreeSans.ttf", kTT + "noto/NotoSans-Regular.ttf",
          kTT + "dejavu/DejaVuSans.ttf"}},
        {"impact", {kTT + "dejavu/DejaVuSansCondensed-Bold.ttf", kTT + "noto/NotoSans-Bold.ttf"}},
        {"cartoon",
         {kTT + "noto/NotoSans-Bold.ttf", kTT + "freefont/FreeSansBold.ttf",
          kTT + "dejavu/DejaVuSans-Bold.ttf"}},
        {"stencil",
         {kTT + "freefont/FreeSerifBold.ttf", kTT + "dejavu/DejaVuSerif-Bold.ttf",
          kTT + "noto/NotoSans-Bold.ttf"}},
        {"arabic",
         {kTT + "noto/NotoSansArabic-Regular.ttf", kTT + "noto/NotoNaskhArabic-Regular.ttf"}},
        {"arabic-bold",
         {kTT + "noto/NotoSansArabic-Bold.ttf", kTT + "noto/NotoSansArabic-Regular.ttf"}},
        {"devanagari", {kTT + "noto/NotoSansDevanagari-Regular.ttf"}},
        {"devanagari-bold",
         {kTT + "noto/NotoSansDevanagari-Bold.ttf", kTT + "noto/NotoSansDevanagari-Regular.ttf"}},
        {"korean", {kTT + "nanum/NanumGothic.ttf", kTT + "wqy/wqy-microhei.ttc"}},
        {"korean-bold",
         {kTT + "nanum/NanumGothicBold.ttf", kTT + "nanum/NanumGothic.ttf",
          kTT + "wqy/wqy-microhei.ttc"}},
        {"cjk", {kTT + "wqy/wqy-microhei.ttc", kTT + "droid/DroidSansFallbackFull.ttf"}},
        // Chinese, Japanese and Korean in one bold collection with a face per region
        // (fonts-noto-cjk; the game picks the face by name); WenQuanYi has no bold.
        {"cjk-bold", {kOT + "noto/NotoSansCJK-Bold.ttc", kTT + "wqy/wqy-microhei.ttc"}},
    };
    return r;
}
}  // namespace

std::string systemFont(const std::string& role) {
    auto it = roles().find(role);
    // An unknown role gives the same "" as a role with no font installed, so a misspelled role
    // looks like a missing package.
    if (it == roles().end()) return "";
    // The disk is checked again on each call; nothing is remembered.
    for (const auto& p : it->second)
        if (std::filesystem::exists(p)) return p;
    return "";
}

// Each role here must be a key in roles(). The pack name stays fixed whichever candidate is found:
// "fonts/NanumGothic.ttf" stands for wqy-microhei.ttc when Nanum is not installed, so a reader
// should go by the content and not by the extension.
const std::vector<PackFont>& packFonts() {
    static const std::vector<PackFont> f = {
        {"Arial.ttf", "arial"},
        {"Impact.ttf", "impact"},
        {"LuckiestGuy.ttf", "cartoon"},
        {"StencilStd.otf", "stencil"},
        {"fonts/NotoSans-Regular.ttf", "latin"},
        {"fonts/NotoSans-Bold.ttf", "latin-bold"},
        {"fonts/NotoSansArabic-Regular.ttf", "arabic"},
        {"fonts/NotoSansDevanagari-Regular.ttf", "devanagari"},
        {"fonts/NanumGothic.ttf", "korean"},
        {"fonts/wqy-microhei.ttc", "cjk"},
        // The bold faces labels fall back to for Arabic, Devanagari and CJK (the game's label
        // fonts are bold; regular fallbacks look thin at sign and title sizes).
        {"fonts/NotoSansArabic-Bold.ttf", "arabic-bold"},
        {"fonts/NotoSansDevanagari-Bold.ttf", "devanagari-bold"},
        {"fonts/NotoSansCJK-Bold.ttc", "cjk-bold"},
    };
    return f;
}

}  // namespace assetgen
