#pragma once
// Localised text. Every text the game draws comes from the table "MultiLanguage.plist": a
// dictionary of arrays of strings, entry i being the text in language id i (0 to 54).
#include <array>
#include <string>
#include <string_view>

inline constexpr int kLanguageCount = 55;
inline constexpr int kDefaultLanguageID = 13;  // "en"

// The two-letter code of each language id. Ids 22, 31 and 49 are Croatian, Latvian and Thai.
extern const std::array<const char*, kLanguageCount> kLanguageCodes;

// The eleven languages the chooser offers (they have title pictures).
inline constexpr int kOfferedLanguageIDs[] = {54, 19, 10, 15, 41, 29, 26, 34, 2, 21, 13};

// The id of a two-letter code, or the default id when the code is not in the list.
int languageIDForCode(std::string_view code);
// The id of the device's language.
int getCurrentLanguageID();
// An id read from storage, made safe to index the text table with: ids outside 0..54 (left by
// an older or broken build) give the default id.
int sanitizedLanguageID(int id);
// The language in use: the player's stored choice when there is one, else the device's.
int languageInUse();

// Where the pack keeps the voice prompts spoken in a language ("voices/fr"); "" for English,
// whose prompts are the sounds under their own names. The sound engine tries this folder first
// and falls back to the named file, so a language or prompt without a voice is heard in English.
std::string localisedVoiceFolder(int id);
// Makes every later voice prompt follow LanguageID (installed once at launch).
void followLanguageInSounds();

// Sets LanguageID to the language in use and returns the text for `key` in it. A missing key or
// entry gives the key itself (logged once per key and id). The table is read anew on each call.
std::string VexMultiLanguageString(const std::string& key);
