#pragma once
// Finds and keeps the fonts labels are drawn with: a font name is looked up along the asset
// search path, and a chain of fallback fonts covers missing fonts and characters the named font
// lacks (Arabic, Devanagari, Chinese, Korean). Opened faces are cached per file, face and size.
// Used from the game thread only.
#include <cstddef>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace gust {

class FontFace;
struct FreeTypeLibrary;
using FontFacePtr = std::shared_ptr<FontFace>;

// One face of a font file. A collection (.ttc) holds several faces, numbered from 0; a plain
// font file has only face 0, which a path alone names.
struct FontSource {
    std::string path;
    int faceIndex = 0;
    FontSource() = default;
    FontSource(std::string file, int face = 0) : path(std::move(file)), faceIndex(face) {}
    FontSource(const char* file) : path(file) {}
    // Written out: the web build's standard library has no three-way comparison of strings.
    friend bool operator==(const FontSource& a, const FontSource& b) {
        return a.faceIndex == b.faceIndex && a.path == b.path;
    }
    friend bool operator<(const FontSource& a, const FontSource& b) {
        return std::tie(a.path, a.faceIndex) < std::tie(b.path, b.faceIndex);
    }
};

class FontCache {
public:
    static FontCache& shared();
    FontCache();
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // The file for a font name: the name along the search path, then the name + ".ttf".
    // "" when neither exists.
    static std::string resolveFont(const std::string& name);

    // Font faces tried in order after the named font. By default the system fonts of
    // defaultFallbackFonts().
    void setFallbackFonts(std::vector<FontSource> fonts);
    const std::vector<FontSource>& fallbackFonts();
    // DejaVu Sans, Noto Sans Arabic, Noto Sans Devanagari, WenQuanYi Micro Hei and NanumGothic,
    // those of them found under /usr/share/fonts.
    static std::vector<FontSource> defaultFallbackFonts();

    // The faces to draw `text` in a font name at a pixel size: the named font when it can be
    // opened, then the fallbacks in order for as long as some character of the text is still
    // missing (the first face always comes). A missing or broken font is logged once.
    std::vector<FontFacePtr> fontChain(const std::string& fontName, float pixelSize,
                                       const std::u32string& text);
    // One face of a file at one size; nullptr when it cannot be opened (logged once per face).
    FontFacePtr face(const FontSource& source, float pixelSize);
    // The index of the face of a file whose family name, or family and style name, is `name`
    // ("Noto Sans CJK SC"); -1 when the file cannot be read or has no such face.
    int faceIndexNamed(const std::string& path, const std::string& name);

    // At most this many faces stay open; the least recently used is closed first. Layouts
    // that still use a closed face keep it alive until they are gone.
    void setCapacity(size_t faces);
    size_t cachedFaceCount() const { return faces_.size(); }
    // Closes every cached face and forgets which fonts were reported missing.
    void clear();

private:
    using Key = std::pair<FontSource, long>;  // face, size in 1/64 pixel
    struct Entry {
        FontFacePtr face;
        std::list<Key>::iterator lru;
    };
    std::shared_ptr<FreeTypeLibrary> library_;
    std::map<Key, Entry> faces_;
    std::list<Key> lru_;  // most recent first
    size_t capacity_ = 48;
    // The bytes of a font file, read once for all its faces; null when it cannot be read.
    std::shared_ptr<const std::vector<uint8_t>> fileBytes(const std::string& path);
    std::map<std::string, std::shared_ptr<const std::vector<uint8_t>>> files_;
    std::set<std::string> unreadable_;     // files that could not be read
    std::set<FontSource> broken_;          // faces that failed to open
    std::set<std::string> reportedNames_;  // font names already logged as missing
    std::vector<FontSource> fallbacks_;
    bool fallbacksSet_ = false;
};

}  // namespace gust
