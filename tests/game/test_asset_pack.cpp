// The generated asset pack against what the game asks for: every name quoted in the game's
// sources and every name of the pack's manifest is in the pack, and every picture, property list
// and skeleton loads through the engine's own loaders.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data/PropertyList.h"
#include "fx/ParticleFile.h"
#include "platform/FileUtils.h"
#include "render/Image.h"
#include "skeleton/SkeletonAtlas.h"
#include "skeleton/SkeletonJson.h"

namespace fs = std::filesystem;

namespace {

// Compares three sources of names: the pack's folder, the manifest it is generated from, and the
// strings quoted in the game's sources. The manifest is expanded into plain names first, which
// also gives the values that a name with %d can stand for. The loading tests walk the folder and
// run what they find through the engine's readers. They also count the files, since a loop over an
// empty folder would pass without checking anything.
const fs::path kPack = ASSET_DIR;
// Three steps up from this source file: tests/game, tests, then the root of the repository. Moving
// the file to another depth means changing the number of steps.
const fs::path kRepo = fs::path(__FILE__).parent_path().parent_path().parent_path();

// A file that cannot be opened gives an empty text and no error, so callers check that they found
// something.
std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The length test keeps substr from starting before the name and refuses a bare ".mp3".
bool isSound(const std::string& name) {
    return name.size() > 4 && name.substr(name.size() - 4) == ".mp3";
}

// Names the game writes into its writable folder at run time; they are not resources.
bool isWrittenByGame(const std::string& name) {
    return name.rfind("Image_", 0) == 0 || name.rfind("Photo_click_", 0) == 0;
}

// Expands every {a-b} of a manifest line into all its names.
std::vector<std::string> expand(const std::string& pattern) {
    static const std::regex range(R"(\{(\d+)-(\d+)\})");
    std::smatch m;
    if (!std::regex_search(pattern, m, range)) return {pattern};
    std::vector<std::string> out;
    // Both ends are included. The first range is replaced here and the rest of the line by the
    // recursive call, so "a{1-2}_{3-4}.png" gives a1_3, a1_4, a2_3 and a2_4. Leading zeros are not
    // kept, and a range whose end is below its start gives no names.
    for (int v = std::stoi(m[1]); v <= std::stoi(m[2]); ++v)
        for (auto& rest : expand(m.suffix().str()))
            out.push_back(m.prefix().str() + std::to_string(v) + rest);
    return out;
}

// The two maps go from a skeleton's .json name to the animations and bones it must have.
struct Manifest {
    std::vector<std::string> files, keys;
    std::map<std::string, std::vector<std::string>> animations, bones;
};

Manifest readManifest() {
    Manifest m;
    std::istringstream in(readText(kRepo / "tools/assetgen/manifest.txt"));
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        // The rest of the line is one key, blanks included, since keys are whole phrases such as
        // "Choose Your Kite Paper".
        if (line.rfind("@key ", 0) == 0) {
            for (auto& k : expand(line.substr(5))) m.keys.push_back(k);
        } else if (line.rfind("@anim ", 0) == 0 || line.rfind("@bone ", 0) == 0) {
            // Both marks are six characters long, so one substr serves both. Words are split at
            // blanks, so the file, animation and bone names on these lines cannot contain any.
            std::istringstream words(line.substr(6));
            std::string file, w;
            words >> file;
            // The letter after '@' tells the two kinds apart. Several lines for one file add to
            // the same list.
            auto& list = line[1] == 'a' ? m.animations[file] : m.bones[file];
            while (words >> w) list.push_back(w);
        } else {
            for (auto& n : expand(line)) m.files.push_back(n);
        }
    }
    return m;
}

class AssetPack : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so a missing pack gives this
        // one message and not hundreds.
        ASSERT_TRUE(fs::is_directory(kPack))
            << "no asset pack at " << kPack << " (build the 'assets' target)";
        files_.setSearchPaths({kPack.string() + "/"});
    }
    // Sounds are found by the engine's rule: the same stem with the pack's extension.
    bool inPack(const std::string& name) const {
        // Other files must lie directly in the pack's folder under the exact name.
        return isSound(name) ? !files_.fullPathForSound(name).empty()
                             : fs::is_regular_file(kPack / name);
    }
    gust::FileUtils files_;
};

TEST_F(AssetPack, ManifestNamesAreInThePack) {
    Manifest m = readManifest();
    // Guards against a manifest that was not found or not understood, which would leave nothing to
    // check.
    ASSERT_GT(m.files.size(), 600u);
    std::vector<std::string> missing;
    for (const auto& n : m.files)
        if (!inPack(n)) missing.push_back(n);
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(missing.empty()) << missing.size() << " missing, first: " << missing.front();
}

TEST_F(AssetPack, NamesQuotedInTheGameAreInThePack) {
    // Every quoted resource name in Classes/, literal or with %d (matched against the manifest's
    // expansions, which cover every value the screens produce).
    static const std::regex quoted(R"re("([^"\n]*\.(png|plist|json|atlas|mp3|ttf|otf))")re");
    std::vector<std::string> all = readManifest().files;
    // Sets, because the same name is often quoted in several places and needs one check.
    std::set<std::string> literal, patterns;
    for (const auto& e : fs::directory_iterator(kRepo / "Classes")) {
        std::string text = readText(e.path());
        // The iterator points into text, which is why the file's content is kept in a variable and
        // not passed as a temporary.
        for (std::sregex_iterator it(text.begin(), text.end(), quoted), end; it != end; ++it) {
            std::string name = (*it)[1];
            if (isWrittenByGame(name)) continue;
            (name.find('%') != std::string::npos ? patterns : literal).insert(name);
        }
    }
    for (const auto& n : literal) EXPECT_TRUE(inPack(n)) << n;
    for (const auto& p : patterns) {
        // Escapes the characters that mean something in a regular expression, then puts \d+ where
        // %d or %02d stood. "use_%d.png" becomes "use_\d+\.png". The order matters: done the other
        // way round, the inserted \d+ would be escaped too.
        std::string rx = std::regex_replace(p, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
        rx = std::regex_replace(rx, std::regex(R"(%0?\d*d)"), R"(\d+)");
        std::regex re(rx);
        int matched = 0;
        for (const auto& n : all)
            if (std::regex_match(n, re)) {
                ++matched;
                EXPECT_TRUE(inPack(n)) << n << " (from " << p << ")";
            }
        // A pattern that matches nothing would otherwise pass unnoticed.
        EXPECT_GT(matched, 0) << "no expansion of " << p
                              << " is listed in tools/assetgen/manifest.txt";
    }
}

TEST_F(AssetPack, EveryPictureLoads) {
    int count = 0;
    for (const auto& e : fs::directory_iterator(kPack)) {
        if (e.path().extension() != ".png") continue;
        std::string error;
        auto img = gust::Image::loadPng(e.path().string(), &error);
        // Fatal, because the picture is read through img on the next line.
        ASSERT_TRUE(img.has_value()) << e.path().filename() << ": " << error;
        EXPECT_FALSE(img->empty()) << e.path().filename();
        ++count;
    }
    EXPECT_GT(count, 600);
}

TEST_F(AssetPack, TextTableHasEveryKeyForEveryLanguage) {
    std::string error;
    // If the file cannot be read, an empty value takes its place, so the check below fails with
    // the reader's error text.
    gust::Value table = gust::readPropertyList((kPack / "MultiLanguage.plist").string(), &error)
                            .value_or(gust::Value());
    ASSERT_TRUE(table.isDict()) << error;
    for (const auto& key : readManifest().keys) {
        const gust::Value& texts = table[key];
        ASSERT_TRUE(texts.isArray()) << key;
        // Language ids index the array directly, so a shorter one would leave the last id, 54,
        // without a text.
        ASSERT_EQ(texts.size(), 55u) << key;
        for (size_t id = 0; id < texts.size(); ++id)
            EXPECT_FALSE(texts[id].asString().empty()) << key << " " << id;
    }
    // The offered languages have their own words; the others show English.
    const gust::Value& paper = table["Choose Your Kite Paper"];
    // Id 13 is English and id 0 stands for the languages that are not offered, which repeat it.
    // The ids in the loop must differ from it.
    EXPECT_EQ(paper[13].asString(), "Choose Your Kite Paper");
    EXPECT_EQ(paper[0].asString(), paper[13].asString());
    for (size_t id : {54, 19, 10, 15, 41, 29, 26, 34, 2, 21})
        EXPECT_NE(paper[id].asString(), paper[13].asString()) << id;
}

// Every spoken prompt of the manifest is in the pack in each offered language, listed in the
// pack's voice manifest with its length, which stays within the time the game plays it for.
TEST_F(AssetPack, EveryVoicePromptIsSpokenInEveryOfferedLanguageWithinItsTime) {
    std::istringstream in(readText(kPack / "voices/manifest.txt"));
    std::map<std::string, std::set<std::string>> languagesOf;  // by sound stem
    int lines = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> cols;
        // Cuts off one column per turn. What remains in line after the loop is the last column,
        // which is added separately.
        for (size_t p; (p = line.find(" | ")) != std::string::npos; line = line.substr(p + 3))
            cols.push_back(line.substr(0, p));
        cols.push_back(line);
        ASSERT_EQ(cols.size(), 6u) << line;
        // The length of the recording and the time the game plays it for, both in seconds. A cut
        // of 0 means no limit, so the comparison is skipped then.
        double seconds = std::stod(cols[2]), cut = std::stod(cols[3]);
        EXPECT_GT(seconds, 0.2) << cols[5];
        if (cut > 0) {
            EXPECT_LE(seconds, cut) << cols[5];
        }
        EXPECT_TRUE(fs::is_regular_file(kPack / cols[5])) << cols[5];
        // The same prompt has the same stem in each language's folder, so the stem gathers its
        // languages. A set counts a repeated line once.
        std::string stem = fs::path(cols[5]).stem().string();
        languagesOf[stem].insert(cols[0]);
        ++lines;
    }
    ASSERT_GT(lines, 0);
    const std::set<std::string> all = {"en", "zh", "fr", "de", "es", "ru",
                                       "ko", "ja", "nl", "ar", "hi"};
    // Some of these names end in a blank, which belongs to the file's stem and must stay. A prompt
    // that is not listed gives an empty set and so fails the comparison.
    for (const char* prompt :
         {"SELECT THE PAPER YOU LOVE ", "TIE A KNOT ", "BOY UPSET ", "Phase1_CTK_Appretioation10",
          "HEY KIDS LETS FLY KITE AND ENJOY THE DAY"})
        EXPECT_EQ(languagesOf[prompt], all) << prompt;
    // Effects are never localised.
    EXPECT_EQ(languagesOf.count("CUT"), 0u);
    // Looks at the folder too, since a file could be there without being listed.
    EXPECT_FALSE(fs::exists(kPack / "voices/fr/CUT.mp3"));
}

TEST_F(AssetPack, EveryParticleFileLoads) {
    int count = 0;
    for (const auto& e : fs::directory_iterator(kPack)) {
        // The text table is a property list as well, but holds no particle settings.
        if (e.path().extension() != ".plist" || e.path().filename() == "MultiLanguage.plist")
            continue;
        std::string error;
        auto v = gust::readPropertyList(e.path().string(), &error);
        ASSERT_TRUE(v) << e.path().filename() << ": " << error;
        auto config = gust::particleConfigFromValue(*v, &error);
        ASSERT_TRUE(config.has_value()) << e.path().filename() << ": " << error;
        // A particle file may name no texture, and then there is nothing to look for.
        if (!config->texture.empty()) {
            EXPECT_TRUE(inPack(config->texture)) << config->texture;
        }
        ++count;
    }
    // An exact count, so adding or dropping a particle file means changing it here.
    EXPECT_EQ(count, 6);
}

TEST_F(AssetPack, EverySkeletonLoadsWithItsAnimationsAndPictures) {
    // Not const, because looking up a skeleton with [] adds an empty list when the manifest says
    // nothing about it.
    Manifest m = readManifest();
    int count = 0;
    for (const auto& e : fs::directory_iterator(kPack)) {
        if (e.path().extension() != ".json") continue;
        std::string name = e.path().filename().string(), error;
        auto data = gust::parseSkeletonJson(readText(e.path()), 1.0f, &error);
        ASSERT_TRUE(data.has_value()) << name << ": " << error;
        for (const auto& a : m.animations[name])
            EXPECT_NE(data->findAnimation(a), nullptr) << name << " " << a;
        // findBone returns an index, where 0 is a valid bone and a negative number means not
        // found, while findAnimation returns a null pointer.
        for (const auto& b : m.bones[name]) EXPECT_GE(data->findBone(b), 0) << name << " " << b;
        for (const auto& slot : data->slots) {
            // A slot may have no picture of its own, so an empty name is not a missing file.
            if (!slot.picture.empty()) {
                EXPECT_TRUE(inPack(slot.picture)) << name << " " << slot.picture;
            }
        }
        fs::path atlas = e.path();
        // The atlas shares the skeleton's name, so "x.json" is paired with "x.atlas" in the same
        // folder.
        atlas.replace_extension(".atlas");
        for (const auto& pic : gust::parseSkeletonAtlas(readText(atlas)))
            EXPECT_TRUE(inPack(pic)) << atlas << " " << pic;
        ++count;
    }
    EXPECT_EQ(count, 14);
}

}  // namespace
