/*
 * Carries calls from C++ to the page's JavaScript and keeps the settings file in step with the
 * browser's local storage. The EM_JS functions do the crossing; strings coming back are allocated
 * on the C heap and pass through takeString(), which frees them. Settings travel both ways:
 * restoreSettings() writes the stored text to a file, and the rename hooked by settingsCalls()
 * copies each newly replaced file back. Most page calls do nothing when Module.breezlePage is not
 * set.
 */
#include "WebPage.h"

#include <emscripten.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/Log.h"
#include "platform/SettingsStore.h"

namespace web {
namespace {

// Reading and writing share this key; changing it would leave players' stored settings behind.
constexpr const char* kStorageKey = "breezle/settings.json";

// clang-format off
EM_JS(void, page_ready, (), {
    if (Module.breezlePage) Module.breezlePage.ready();
});

EM_JS(void, page_show_frame, (const uint8_t* pixels, int width, int height), {
    if (Module.breezlePage) Module.breezlePage.showFrame(pixels, width, height);
});

// The caller owns the returned buffer. Its size is counted in UTF-8 bytes, plus one for the
// closing zero.
EM_JS(char*, page_language, (), {
    const lang = (navigator.languages && navigator.languages[0]) || navigator.language || "en";
    const size = lengthBytesUTF8(lang) + 1;
    const ptr = _malloc(size);
    stringToUTF8(lang, ptr, size);
    return ptr;
});

// The stored text, or null when there is none (or storage is closed to the page).
EM_JS(char*, page_storage_get, (const char* key), {
    let text = null;
    try { text = window.localStorage.getItem(UTF8ToString(key)); } catch (e) { text = null; }
    if (text === null) return 0;
    const size = lengthBytesUTF8(text) + 1;
    const ptr = _malloc(size);
    stringToUTF8(text, ptr, size);
    return ptr;
});

// setItem throws when storage is full or closed; the catch turns that into 0 so no exception
// reaches the C++ side.
EM_JS(int, page_storage_set, (const char* key, const char* text), {
    try {
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(text));
        return 1;
    } catch (e) {
        return 0;
    }
});

// `bytes` arrives as a heap address. slice() copies the range, so the page may keep the picture
// after the C++ vector is freed.
EM_JS(int, page_offer_picture, (const char* name, const char* type, const char* bytes, int size), {
    if (!Module.breezlePage) return 0;
    return Module.breezlePage.offerPicture(UTF8ToString(name), UTF8ToString(type),
                                           HEAPU8.slice(bytes, bytes + size)) ? 1 : 0;
});

EM_JS(void, page_want_language, (const char* code), {
    if (Module.breezlePage) Module.breezlePage.wantLanguage(UTF8ToString(code));
});

EM_JS(void, page_show_card, (const char* title, const char* text), {
    if (Module.breezlePage) Module.breezlePage.showCard(UTF8ToString(title), UTF8ToString(text));
});
// clang-format on

std::string takeString(char* text) {
    // Null becomes an empty string, and freeing null is harmless.
    std::string s = text ? text : "";
    std::free(text);
    return s;
}

bool endsWith(const std::string& s, const std::string& tail) {
    // The size test must come first, or the unsigned subtraction would wrap for a short `s`.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

void mirrorToStorage(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that could not be opened stops here, which leaves the earlier stored copy in place.
    if (!in.good() && !in.eof()) return;
    if (!page_storage_set(kStorageKey, text.c_str()))
        gust::log("breezle: the browser's storage refused the settings; they last this visit only");
}

}  // namespace

void pageReady() {
    page_ready();
}

void showFrame(const uint8_t* pixels, int width, int height) {
    page_show_frame(pixels, width, height);
}

// Keeps the first two letters in lower case: "fr-CA" gives "fr". The cast to unsigned char is
// needed because tolower() is undefined for negative values.
std::string browserLanguage() {
    std::string lang = takeString(page_language());
    if (lang.size() < 2) return "en";
    lang = lang.substr(0, 2);
    for (char& c : lang) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lang;
}

void restoreSettings(const std::string& dir) {
    char* stored = page_storage_get(kStorageKey);
    // With nothing stored no file is written, which differs from a stored empty text.
    if (!stored) return;
    std::string text = takeString(stored);
    std::string path = dir + gust::SettingsStore::kFileName;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) gust::log("breezle: cannot restore the settings into %s", path.c_str());
}

gust::FileSystemCalls settingsCalls() {
    gust::FileSystemCalls calls = gust::FileSystemCalls::posix();
    // The original call is copied out first; the lambda would otherwise have no way to reach it
    // once calls.rename is replaced.
    auto rename = calls.rename;
    calls.rename = [rename](const char* from, const char* to) {
        int rc = rename(from, to);
        // Copied only after the rename succeeded, when the file stands under its final name. `to`
        // may carry a folder, hence the test on the ending. A refusal by the storage is only
        // logged and leaves `rc` as it was.
        if (rc == 0 && endsWith(to, gust::SettingsStore::kFileName)) mirrorToStorage(to);
        return rc;
    };
    return calls;
}

bool offerPicture(const std::string& name, const std::string& mimeType,
                  const std::vector<char>& bytes) {
    return page_offer_picture(name.c_str(), mimeType.c_str(), bytes.data(),
                              static_cast<int>(bytes.size())) != 0;
}

void wantLanguage(const std::string& code) {
    page_want_language(code.c_str());
}

void WebMessageBox::present(const std::string& title, const std::string& text) {
    // The page receives JavaScript copies of both strings, so they need not outlive this call.
    page_show_card(title.c_str(), text.c_str());
}

}  // namespace web
