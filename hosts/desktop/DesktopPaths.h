#pragma once
// Where the desktop game keeps its things, by the freedesktop conventions: its writable folder
// under the user's data folder, shared pictures in the user's pictures folder. Every function
// reads the environment through `Env`, so that tests can hand in their own.
#include <functional>
#include <string>

namespace desktop {

// The value of an environment variable, or nullptr when it is not set.
using Env = std::function<const char*(const char* name)>;
Env processEnv();

// $HOME, else the home folder of the user database; "" when neither is known.
std::string homeDir(const Env& env);

// $XDG_DATA_HOME/breezle (when absolute), else ~/.local/share/breezle; "" without a home.
std::string defaultDataDir(const Env& env);

// The value of XDG_PICTURES_DIR in a user-dirs.dirs text: "$HOME/..." or an absolute path in
// double quotes. "" when the line is missing or has another form.
std::string picturesDirFromUserDirs(const std::string& text, const std::string& home);

// $XDG_PICTURES_DIR (when absolute), else the user-dirs.dirs entry under $XDG_CONFIG_HOME
// (default ~/.config), else ~/Pictures; "" without a home.
std::string picturesDir(const Env& env);

// A folder as a parent reads it in the window: below the home folder without it
// ("Pictures/Breezle"), elsewhere in full; trailing slashes dropped.
std::string folderForPeople(const std::string& folder, const std::string& home);

// Two-letter language code of the user's locale (LC_ALL, LC_MESSAGES, LANG: "fr_FR.UTF-8" is
// "fr"); "en" when none is set or it is "C" / "POSIX".
std::string localeLanguage(const Env& env);

// The asset pack next to the program: for build/hosts/desktop/breezle that is build/assets.
// `exe` is the program's own path; "" when no candidate folder exists.
std::string assetDirNear(const std::string& exe);

}  // namespace desktop
