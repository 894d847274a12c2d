/*
 * Checks how the desktop host works out its folders and language from environment variables, the
 * user-dirs file and the program's own path. The environment is passed in as a callable, so
 * fakeEnv can feed made-up variables without changing those of the test process. Where real files
 * matter, freshDir supplies an empty folder under the build tree.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "DesktopPaths.h"

namespace fs = std::filesystem;
using namespace desktop;

namespace {

// The map moves into the closure, so the pointers it hands out stay valid only as long as that
// callable lives. A name that is not in the map gives nullptr, while one set to "" gives an empty
// string, which lets a test tell unset from empty.
Env fakeEnv(std::map<std::string, std::string> vars) {
    return [vars = std::move(vars)](const char* name) -> const char* {
        auto it = vars.find(name);
        return it == vars.end() ? nullptr : it->second.c_str();
    };
}

// Wiping first keeps files of an earlier run from deciding a test. Two tests must not use the same
// name, or one would delete the other's files.
fs::path freshDir(const std::string& name) {
    fs::path dir = fs::path(TEST_BINARY_DIR) / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

}  // namespace

// $HOME is replaced only as a whole word: "$HOME/Bilder" becomes /home/kim/Bilder, but
// "$HOMEWORK/x" gives an empty result, as do relative, unquoted, unterminated and commented
// values. Of two assignments the later one wins.
TEST(DesktopPaths, PicturesLineOfUserDirs) {
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", "/home/kim/Pictures"},
        {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n  XDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
         "/home/kim/Bilder"},
        {"XDG_PICTURES_DIR=\"/srv/photos\"", "/srv/photos"},
        {"XDG_PICTURES_DIR=\"$HOME/My \\\"best\\\" pictures\"", "/home/kim/My \"best\" pictures"},
        {"XDG_PICTURES_DIR=\"$HOME\"", "/home/kim"},
        {"XDG_PICTURES_DIR=\"relative/dir\"", ""},
        {"XDG_PICTURES_DIR=\"$HOMEWORK/x\"", ""},
        {"XDG_PICTURES_DIR=\"$HOME/unterminated", ""},
        {"XDG_PICTURES_DIR=$HOME/unquoted", ""},
        {"#XDG_PICTURES_DIR=\"$HOME/commented\"", ""},
        {"XDG_PICTURES_DIR=\"/first\"\nXDG_PICTURES_DIR=\"/second\"", "/second"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(picturesDirFromUserDirs(c.text, "/home/kim"), c.expected) << c.text;
}

// The home prefix is cut by whole path components, so /home/kimberly is not taken for a folder
// inside /home/kim. The home folder itself, and any folder when home is empty or "/", keep their
// full path.
TEST(DesktopPaths, FoldersAsAParentReadsThem) {
    struct Case {
        const char* folder;
        const char* home;
        const char* shown;
    } cases[] = {
        {"/home/kim/Pictures/Breezle", "/home/kim", "Pictures/Breezle"},
        {"/home/kim/Pictures/Breezle/", "/home/kim/", "Pictures/Breezle"},
        {"/home/kim/./Bilder//Breezle", "/home/kim", "Bilder/Breezle"},
        {"/home/kimberly/Pictures", "/home/kim", "/home/kimberly/Pictures"},
        {"/srv/photos/Breezle", "/home/kim", "/srv/photos/Breezle"},
        {"/home/kim", "/home/kim", "/home/kim"},
        {"/home/Breezle", "/home/kim", "/home/Breezle"},
        {"/home/kim/Pictures", "", "/home/kim/Pictures"},
        {"/home/kim/Pictures", "/", "/home/kim/Pictures"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(folderForPeople(c.folder, c.home), c.shown) << c.folder << " in " << c.home;
}

TEST(DesktopPaths, PicturesFolderPrefersTheVariableThenUserDirsThenHome) {
    fs::path config = freshDir("paths_config");
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // picturesDir reads it.
    std::ofstream(config / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Fotos\"\n";
    std::string cfg = config.string();
    EXPECT_EQ(picturesDir(fakeEnv(
                  {{"HOME", "/h"}, {"XDG_PICTURES_DIR", "/pics"}, {"XDG_CONFIG_HOME", cfg}})),
              "/pics");
    // A relative variable counts as unset, so the user-dirs file decides and its $HOME becomes /h.
    EXPECT_EQ(picturesDir(
                  fakeEnv({{"HOME", "/h"}, {"XDG_PICTURES_DIR", "rel"}, {"XDG_CONFIG_HOME", cfg}})),
              "/h/Fotos");
    // That config folder does not exist, which leaves the last resort, Pictures under HOME.
    EXPECT_EQ(picturesDir(fakeEnv({{"HOME", "/h"}, {"XDG_CONFIG_HOME", cfg + "/none"}})),
              "/h/Pictures");
}

TEST(DesktopPaths, DataFolderFollowsXdgDataHome) {
    EXPECT_EQ(defaultDataDir(fakeEnv({{"HOME", "/h"}, {"XDG_DATA_HOME", "/d"}})), "/d/breezle");
    EXPECT_EQ(defaultDataDir(fakeEnv({{"HOME", "/h"}, {"XDG_DATA_HOME", "not/absolute"}})),
              "/h/.local/share/breezle");
    EXPECT_EQ(defaultDataDir(fakeEnv({{"HOME", "/h"}})), "/h/.local/share/breezle");
}

TEST(DesktopPaths, LanguageOfTheLocale) {
    struct Case {
        std::map<std::string, std::string> env;
        const char* code;
    } cases[] = {
        {{{"LANG", "fr_FR.UTF-8"}}, "fr"},
        {{{"LANG", "de_DE"}, {"LC_MESSAGES", "ko_KR.UTF-8"}}, "ko"},
        {{{"LANG", "de_DE"}, {"LC_ALL", "ES"}}, "es"},
        {{{"LANG", "C.UTF-8"}}, "en"},
        {{{"LANG", "POSIX"}}, "en"},
        {{{"LANG", ""}, {"LC_ALL", ""}}, "en"},
        {{{"LANG", "fil_PH"}}, "en"},
        {{{"LANG", "x"}}, "en"},
        {{}, "en"},
    };
    // LC_ALL and LC_MESSAGES each beat LANG, and case is folded, so "ES" gives "es". Values
    // without a two-letter language, such as "C.UTF-8", "fil_PH" or "x", fall back to "en".
    for (const auto& c : cases) EXPECT_EQ(localeLanguage(fakeEnv(c.env)), c.code);
}

TEST(DesktopPaths, AssetPackNextToTheProgram) {
    fs::path root = freshDir("paths_exe");
    fs::create_directories(root / "hosts/desktop");
    std::string exe = (root / "hosts/desktop/breezle").string();
    // The program file itself is never created, so the search must work from the path alone. It
    // finds nothing until the assets folder appears two levels above the program's folder.
    EXPECT_EQ(assetDirNear(exe), "");
    fs::create_directories(root / "assets");
    EXPECT_EQ(assetDirNear(exe), fs::weakly_canonical(root / "assets").string());
    EXPECT_EQ(assetDirNear(""), "");
}
