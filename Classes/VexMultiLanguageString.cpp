/*
 * Settles which language id is in use and looks up texts by key and then by that id. A stored
 * choice wins over the device's language, and either way the id is brought into range before it
 * indexes anything. Each text lookup writes the id to the global LanguageID, which the sound hook
 * reads too, so voices follow the language of the latest lookup.
 */
#include "VexMultiLanguageString.h"

#include <set>
#include <utility>

#include "GameGlobals.h"
#include "audio/SoundEngine.h"
#include "core/Application.h"
#include "data/PropertyList.h"
#include "platform/Log.h"
#include "platform/SettingsStore.h"

// A code's position is its id, which is also stored in the settings and indexes the text arrays,
// so codes cannot be reordered or inserted on their own. Too few codes would leave null entries
// that languageIDForCode would read.
const std::array<const char*, kLanguageCount> kLanguageCodes = {
    "ad", "af", "ar", "be", "bg", "bn", "bs", "ca", "cs", "da", "de", "el", "em", "en",
    "eo", "es", "et", "fa", "fi", "fr", "he", "hi", "hr", "hu", "id", "it", "ja", "ka",
    "kn", "ko", "lt", "lv", "mk", "mr", "nl", "no", "pa", "pl", "pt", "px", "ro", "ru",
    "sk", "sl", "sq", "sr", "sv", "ta", "te", "th", "tr", "uk", "ur", "vi", "zh",
};

namespace {
constexpr const char* kTextTable = "MultiLanguage.plist";

// Says once per key and language that a text is missing, not on every frame that asks.
void reportMissingOnce(const std::string& key, int id, const char* what) {
    static std::set<std::pair<std::string, int>> reported;
    // The reason is not part of the entry: a key first reported for a missing table is not
    // reported again for a missing text.
    if (reported.emplace(key, id).second)
        gust::log("%s: %s for \"%s\" in language %d; showing the key", kTextTable, what,
                  key.c_str(), id);
}
}  // namespace

int languageIDForCode(std::string_view code) {
    // Only an exact match counts; "FR" or "fr-CA" gives the default id.
    for (int id = 0; id < kLanguageCount; ++id)
        if (code == kLanguageCodes[id]) return id;
    return kDefaultLanguageID;
}

int getCurrentLanguageID() {
    return languageIDForCode(gust::Application::getDeviceLanguageCode());
}

int sanitizedLanguageID(int id) {
    if (id >= 0 && id < kLanguageCount) return id;
    static std::set<int> reported;
    if (reported.insert(id).second)
        gust::log("Stored language id %d is out of range; using %d", id, kDefaultLanguageID);
    return kDefaultLanguageID;
}

std::string localisedVoiceFolder(int id) {
    // Checked first, so an id such as 60 becomes 13 and gives the empty folder instead of reading
    // past the codes.
    id = sanitizedLanguageID(id);
    if (id == kDefaultLanguageID) return "";
    return std::string("voices/") + kLanguageCodes[static_cast<size_t>(id)];
}

void followLanguageInSounds() {
    gust::SoundEngine::shared().setLocalisedFolderHook(
        [] { return localisedVoiceFolder(LanguageID); });
}

int languageInUse() {
    auto& store = gust::SettingsStore::shared();
    // The id is stored before the flag; a flag without an id (an older build killed between
    // the two) is no choice at all.
    if (store.getBool(StoredKey::IsLocalAppLanguage) && store.has(StoredKey::MyMultiLanguageID))
        return sanitizedLanguageID(store.getInt(StoredKey::MyMultiLanguageID));
    return getCurrentLanguageID();
}

std::string VexMultiLanguageString(const std::string& key) {
    LanguageID = languageInUse();
    std::optional<gust::Value> table = gust::readPropertyList(kTextTable);
    // This points into `table`, which must therefore live until the text has been copied out.
    const gust::Value* texts = table ? table->find(key) : nullptr;
    if (!texts || !texts->isArray()) {
        reportMissingOnce(key, LanguageID, table ? "no texts" : "no table");
        return key;
    }
    const gust::Value& text = (*texts)[static_cast<size_t>(LanguageID)];
    if (!text.isString()) {
        reportMissingOnce(key, LanguageID, "no text");
        return key;
    }
    return text.asString();
}
