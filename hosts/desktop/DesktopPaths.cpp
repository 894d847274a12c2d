/*
 * Finds the user's folders, language and asset pack from the environment, the user database and
 * the file system. Sources are tried in a fixed order, and an empty string from a helper means
 * that its source gave nothing and the next one has its turn. The home folder found by homeDir is
 * the base of the fallbacks for both the data and the pictures folder.
 */
#include "DesktopPaths.h"

#include <pwd.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace desktop {
namespace fs = std::filesystem;

namespace {

// A relative value counts as unset, since it would otherwise depend on the directory the program
// was started in.
std::string absoluteVar(const Env& env, const char* name) {
    const char* v = env(name);
    return v && v[0] == '/' ? std::string(v) : std::string();
}

std::string readSmallFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) return "";
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The quoted value of a user-dirs line from `start` (just after the opening quote), with
// backslash escapes undone; false when the closing quote is missing.
bool unquote(const std::string& line, size_t start, std::string& out) {
    out.clear();
    for (size_t i = start; i < line.size(); ++i) {
        char c = line[i];
        if (c == '"') return true;
        // The character after a backslash is taken as it is, so \" adds a quote to the value
        // instead of ending it.
        if (c == '\\' && i + 1 < line.size()) c = line[++i];
        out += c;
    }
    return false;
}

}  // namespace

Env processEnv() {
    return [](const char* name) -> const char* { return std::getenv(name); };
}

std::string homeDir(const Env& env) {
    const char* home = env("HOME");
    if (home && home[0] == '/') return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/')
        return pw->pw_dir;
    return "";
}

std::string folderForPeople(const std::string& folder, const std::string& home) {
    std::string shown = fs::path(folder).lexically_normal().string();
    while (shown.size() > 1 && shown.back() == '/') shown.pop_back();
    if (home.empty() || home == "/") return shown;
    // Works on the text alone: with home /home/u, /home/u/Pictures/Breezle becomes
    // Pictures/Breezle, while /srv/x becomes ../../srv/x and is therefore shown in full.
    const std::string inner = fs::path(shown).lexically_relative(home).string();
    if (inner.empty() || inner == "." || inner == ".." || inner.starts_with("../")) return shown;
    return inner;
}

std::string defaultDataDir(const Env& env) {
    std::string base = absoluteVar(env, "XDG_DATA_HOME");
    if (base.empty()) {
        std::string home = homeDir(env);
        if (home.empty()) return "";
        base = home + "/.local/share";
    }
    return base + "/breezle";
}

std::string picturesDirFromUserDirs(const std::string& text, const std::string& home) {
    std::istringstream lines(text);
    std::string line;
    const std::string key = "XDG_PICTURES_DIR=\"";
    std::string found;
    while (std::getline(lines, line)) {
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
        std::string value;
        if (!unquote(line, start + key.size(), value)) continue;
        // $HOME must be the whole value or end at a slash: with home /home/u, $HOME/Bilder gives
        // /home/u/Bilder, but $HOMES/x is passed over and an earlier valid line stands.
        if (value.rfind("$HOME", 0) == 0 && (value.size() == 5 || value[5] == '/')) {
            if (home.empty()) continue;
            found = home + value.substr(5);
        } else if (!value.empty() && value[0] == '/') {
            found = value;
        }
    }
    return found;  // the last valid line wins, as for the other readers of this file
}

std::string picturesDir(const Env& env) {
    std::string dir = absoluteVar(env, "XDG_PICTURES_DIR");
    if (!dir.empty()) return dir;
    std::string home = homeDir(env);
    std::string config = absoluteVar(env, "XDG_CONFIG_HOME");
    if (config.empty() && !home.empty()) config = home + "/.config";
    if (!config.empty()) {
        // A file that cannot be opened reads as empty text and so yields no entry, which leads on
        // to the Pictures folder below.
        dir = picturesDirFromUserDirs(readSmallFile(config + "/user-dirs.dirs"), home);
        if (!dir.empty()) return dir;
    }
    return home.empty() ? "" : home + "/Pictures";
}

std::string localeLanguage(const Env& env) {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = env(name);
        // An empty variable counts as unset. The first one with a value decides alone, even when
        // that value is unusable and gives "en".
        if (!v || !v[0]) continue;
        std::string s = v;
        if (s == "C" || s == "POSIX" || s.rfind("C.", 0) == 0) return "en";
        // The third character must not be a letter, so that fil_PH gives "en" and is not cut down
        // to "fi", another language.
        if (s.size() >= 2 && std::isalpha(static_cast<unsigned char>(s[0])) &&
            std::isalpha(static_cast<unsigned char>(s[1])) &&
            (s.size() == 2 || !std::isalpha(static_cast<unsigned char>(s[2])))) {
            return {char(std::tolower(static_cast<unsigned char>(s[0]))),
                    char(std::tolower(static_cast<unsigned char>(s[1])))};
        }
        return "en";
    }
    return "en";
}

std::string assetDirNear(const std::string& exe) {
    if (exe.empty()) return "";
    fs::path dir = fs::path(exe).parent_path();
    std::error_code ec;
    for (const fs::path& candidate :
         {dir / "../../assets", dir / "assets", dir / "../share/breezle/assets"}) {
        // With ec passed, a candidate that is missing or cannot be examined counts as no folder
        // instead of throwing.
        if (fs::is_directory(candidate, ec)) return fs::weakly_canonical(candidate, ec).string();
    }
    return "";
}

}  // namespace desktop
