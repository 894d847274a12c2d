#pragma once
// What the C++ side asks of the page (breezle-page.js): showing a frame, the browser's
// language, the settings kept in the browser's storage, offering a file for download.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/FileUtils.h"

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

// The browser offers `bytes` as a download called `name`; false when the page could not.
bool offerDownload(const std::string& name, const std::string& mimeType,
                   const std::vector<char>& bytes);

}  // namespace web
