#pragma once
// What the C++ side asks of the page (breezle-page.js): showing a frame, the browser's
// language, the settings kept in the browser's storage, offering a picture, the message card,
// and fetching the files of a language.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/FileUtils.h"
#include "platform/MessageBoxBackend.h"

namespace web {

// The page may hide its loading screen and show the tap-to-start one.
void pageReady();
// RGBA pixels, `width * 4` bytes a row, put on the canvas at once.
void showFrame(const uint8_t* pixels, int width, int height);
// The browser's preferred language as a two-letter code ("fr"); "en" when it says none.
std::string browserLanguage();

// The settings file lives in the in-memory folder `dir` and in the browser's local storage:
// restoreSettings() writes the stored copy into the folder at start; settingsCalls() are the
// store's file calls, which copy the file into local storage each time it is replaced.
void restoreSettings(const std::string& dir);
gust::FileSystemCalls settingsCalls();

// The browser offers `bytes` as a picture called `name`: through its share sheet where it has
// one, else as a download; false when the page could not.
bool offerPicture(const std::string& name, const std::string& mimeType,
                  const std::vector<char>& bytes);

// The page fetches the pack of the language with this two-letter code when the site has one
// and it is not there yet (a progress bar shows meanwhile); web_language_files_arrived() is
// called once its files are in the asset folder.
void wantLanguage(const std::string& code);

// The platform message box as a card over the game: title and text as the game gives them
// (already in the player's language), gone at a tap on it; the game plays on underneath.
class WebMessageBox : public gust::MessageBoxBackend {
public:
    void present(const std::string& title, const std::string& text) override;
};

}  // namespace web
