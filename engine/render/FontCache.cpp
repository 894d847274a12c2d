/*
 * Turns a font name, a size and a text into the list of opened faces that can draw it. fontChain
 * resolves the name to a file, asks face for the named font and then for the fallbacks, and stops
 * once the characters are covered. face goes through fileBytes, so several sizes and faces of one
 * file share the same bytes in memory. Opened faces sit in a map and in a recency list that must
 * change together, and failures are remembered in sets so that a bad file is not tried again for
 * each label.
 */
#include "render/FontCache.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "platform/FileUtils.h"
#include "platform/Log.h"
#include "render/FontFace.h"
#include "render/TextRuns.h"

namespace fs = std::filesystem;

namespace gust {
namespace {
// Larger files are not fonts a label should be loading.
constexpr std::uintmax_t kMaxFontFileBytes = 64u << 20;
constexpr float kMaxPixelSize = 2048.f;

// Rounds a size to whole 1/64 pixels, the unit of the cache key: 12.5 gives 800, and 0.001 would
// round to 0 but is raised to 1. The largest result is 2048 * 64 = 131072.
long toSize64(float pixelSize) {
    if (!(pixelSize > 0)) pixelSize = 1;  // also catches NaN
    pixelSize = std::min(pixelSize, kMaxPixelSize);
    return std::max(1L, std::lround(pixelSize * 64.f));
}
}  // namespace

FontCache& FontCache::shared() {
    static FontCache cache;
    return cache;
}

FontCache::FontCache() : library_(std::make_shared<FreeTypeLibrary>()) {}
FontCache::~FontCache() = default;

std::string FontCache::resolveFont(const std::string& name) {
    auto& files = FileUtils::shared();
    std::string path = files.fullPathForFilename(name);
    if (path.empty() && !name.empty()) path = files.fullPathForFilename(name + ".ttf");
    return path;
}

// The result follows the order of kWanted, not the order in which the directory walk meets the
// files, because each find is stored in the slot of its name. When a file name turns up twice, the
// first path met is kept.
std::vector<FontSource> FontCache::defaultFallbackFonts() {
    static const char* const kWanted[] = {"DejaVuSans.ttf", "NotoSansArabic-Regular.ttf",
                                          "NotoSansDevanagari-Regular.ttf", "wqy-microhei.ttc",
                                          "NanumGothic.ttf"};
    std::vector<std::string> found(std::size(kWanted));
    std::error_code ec;
    fs::recursive_directory_iterator it("/usr/share/fonts",
                                        fs::directory_options::skip_permission_denied, ec);
    // The error code forms do not throw on a file system error: a missing font directory sets ec
    // at once, the loop is skipped and the list comes back empty.
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        std::string file = it->path().filename().string();
        for (size_t i = 0; i < std::size(kWanted); ++i)
            if (found[i].empty() && file == kWanted[i]) found[i] = it->path().string();
    }
    std::erase(found, std::string());
    return {found.begin(), found.end()};
}

void FontCache::setFallbackFonts(std::vector<FontSource> fonts) {
    fallbacks_ = std::move(fonts);
    // The flag, not the list, records that a choice was made, so a caller can set an empty list
    // and the system fonts do not come back.
    fallbacksSet_ = true;
}

const std::vector<FontSource>& FontCache::fallbackFonts() {
    if (!fallbacksSet_) setFallbackFonts(defaultFallbackFonts());
    return fallbacks_;
}

std::shared_ptr<const std::vector<uint8_t>> FontCache::fileBytes(const std::string& path) {
    if (path.empty() || unreadable_.count(path)) return nullptr;
    // This makes an empty entry when the path is new, which is why the failure branch below has to
    // erase it again.
    auto& bytes = files_[path];
    if (!bytes) {
        std::error_code ec;
        auto size = fs::file_size(path, ec);
        std::optional<std::vector<uint8_t>> data;
        if (!ec && size <= kMaxFontFileBytes) data = FileUtils::readFile(path);
        if (!data) {
            log("Text: cannot read font file %s", path.c_str());
            files_.erase(path);
            unreadable_.insert(path);
            return nullptr;
        }
        bytes = std::make_shared<const std::vector<uint8_t>>(std::move(*data));
    }
    return bytes;
}

FontFacePtr FontCache::face(const FontSource& source, float pixelSize) {
    if (source.path.empty() || broken_.count(source)) return nullptr;
    // Sizes that round to the same 1/64 pixel share one face. The broken check above leaves the
    // size out, so a face that failed once is refused at other sizes too.
    Key key{source, toSize64(pixelSize)};
    if (auto it = faces_.find(key); it != faces_.end()) {
        // splice moves the list node without invalidating iterators, so the one stored in the
        // entry stays good.
        lru_.splice(lru_.begin(), lru_, it->second.lru);
        return it->second.face;
    }
    auto bytes = fileBytes(source.path);
    if (!bytes) {
        broken_.insert(source);
        return nullptr;
    }
    std::string error;
    FontFacePtr f =
        FontFace::open(library_, bytes, source.path, source.faceIndex, key.second, &error);
    if (!f) {
        if (source.faceIndex == 0)
            log("Text: font file %s is unusable (%s)", source.path.c_str(), error.c_str());
        else
            log("Text: face %d of font file %s is unusable (%s)", source.faceIndex,
                source.path.c_str(), error.c_str());
        files_.erase(source.path);  // faces already open keep their own hold on the bytes
        broken_.insert(source);
        return nullptr;
    }
    lru_.push_front(key);
    faces_[key] = Entry{f, lru_.begin()};
    // The new face is at the front and the capacity is at least 1, so this loop cannot close the
    // face about to be returned.
    while (faces_.size() > capacity_) {
        faces_.erase(lru_.back());
        lru_.pop_back();
    }
    return f;
}

int FontCache::faceIndexNamed(const std::string& path, const std::string& name) {
    auto bytes = fileBytes(path);
    return bytes ? FontFace::indexNamed(*library_, bytes, name) : -1;
}

std::vector<FontFacePtr> FontCache::fontChain(const std::string& fontName, float pixelSize,
                                              const std::u32string& text) {
    // The distinct characters still without a glyph. Control characters and ignorable ones are
    // left out, or they would pull in fallbacks for nothing.
    std::vector<char32_t> missing;
    for (char32_t c : text)
        if (c >= 0x20 && !isDefaultIgnorable(c)) missing.push_back(c);
    std::sort(missing.begin(), missing.end());
    missing.erase(std::unique(missing.begin(), missing.end()), missing.end());
    std::vector<FontFacePtr> chain;
    auto take = [&](FontFacePtr f) {
        std::erase_if(missing, [&](char32_t c) { return f->hasGlyph(c); });
        chain.push_back(std::move(f));
    };

    std::string named = resolveFont(fontName);
    if (auto f = face(named, pixelSize)) {
        take(std::move(f));
    } else if (reportedNames_.insert(fontName).second) {
        log("Text: font \"%s\" not found, using the fallback fonts", fontName.c_str());
    }
    for (const auto& source : fallbackFonts()) {
        // An empty text has nothing missing, yet the loop runs on until one face has opened, since
        // a label needs a face even then.
        if (!chain.empty() && missing.empty()) break;
        if (source == FontSource(named)) continue;
        if (auto f = face(source, pixelSize)) take(std::move(f));
    }
    if (chain.empty() && reportedNames_.insert("").second)
        log("Text: no usable font at all; labels stay empty");
    return chain;
}

void FontCache::setCapacity(size_t faces) {
    // A capacity of 0 counts as 1, as face relies on room for the one it has just opened.
    capacity_ = std::max<size_t>(faces, 1);
    while (faces_.size() > capacity_) {
        faces_.erase(lru_.back());
        lru_.pop_back();
    }
}

// Files that failed get another try after this. The fallback list and the capacity stay as they
// were set.
void FontCache::clear() {
    faces_.clear();
    lru_.clear();
    files_.clear();
    unreadable_.clear();
    broken_.clear();
    reportedNames_.clear();
}

}  // namespace gust
