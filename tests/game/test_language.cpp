// Language at start, the device language mapping and the text lookup.
#include <fstream>

#include "GameFixture.h"
#include "VexMultiLanguageString.h"

namespace {

class LanguageTest : public GameFixture {
protected:
    // A text table with "Hello" (entry i = "hello-i" for the first `entries` ids) and "Short"
    // (entries for ids 0 to 2 only), searched before the asset pack.
    void writeTextTable(int entries = kLanguageCount) {
        std::string dir = writablePath() + "texts/";
        std::filesystem::create_directories(dir);
        std::ofstream out(dir + "MultiLanguage.plist");
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n"
            << "<key>Hello</key><array>";
        for (int i = 0; i < entries; ++i) out << "<string>hello-" << i << "</string>";
        out << "</array>\n<key>Short</key><array><string>a</string><string>b</string>"
            << "<string>c</string></array>\n</dict></plist>\n";
        out.close();
        auto paths = gust::FileUtils::shared().searchPaths();
        paths.insert(paths.begin(), dir);
        gust::FileUtils::shared().setSearchPaths(paths);
    }
    static void storeChoice(int id) {
        gust::SettingsStore::shared().setBool(StoredKey::IsLocalAppLanguage, true);
        gust::SettingsStore::shared().setInt(StoredKey::MyMultiLanguageID, id);
        gust::SettingsStore::shared().flush();
    }
    std::string reportedId() const {
        auto calls = javaCalls("call_multilang");
        return calls.empty() ? "none" : calls.back().call.args.at(0);
    }
};

TEST_F(LanguageTest, DeviceCodeMapsToItsPositionInTheList) {
    struct Case {
        const char* code;
        int id;
    };
    const Case cases[] = {
        {"fr", 19},
        {"en", 13},
        {"zh", 54},
        {"ad", 0},
        {"it", 25},
        {"ar", 2},
        // Croatian, Latvian and Thai reach their own ids.
        {"hr", 22},
        {"lv", 31},
        {"th", 49},
        // Not in the list, or not a plain two-letter code: the default.
        {"xx", 13},
        {"", 13},
        {"FR", 13},
        {" fr", 13},
        {"fra", 13},
        {"pt-BR", 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        relaunch(LaunchOptions().language(c.code));
        EXPECT_EQ(LanguageID, c.id);
        EXPECT_EQ(reportedId(), std::to_string(c.id));
    }
}

TEST_F(LanguageTest, StoredChoiceWinsOverTheDeviceAtEveryStart) {
    relaunch(LaunchOptions().language("fr"));
    EXPECT_EQ(LanguageID, 19);
    storeChoice(10);
    relaunch(LaunchOptions().language("fr"));
    EXPECT_EQ(LanguageID, 10);
    relaunch(LaunchOptions().language("ja"));
    EXPECT_EQ(LanguageID, 10);
    EXPECT_EQ(reportedId(), "10");
}

TEST_F(LanguageTest, StoredIdOutsideTheTableGivesTheDefault) {
    for (int bad : {-1, 55, 1000, INT32_MIN}) {
        SCOPED_TRACE(bad);
        relaunch(LaunchOptions().language("fr").before([bad] { storeChoice(bad); }));
        EXPECT_EQ(LanguageID, 13);
        EXPECT_EQ(reportedId(), "13");
        writeTextTable();
        EXPECT_EQ(VexMultiLanguageString("Hello"), "hello-13");
    }
    // The stored value itself is left alone.
    EXPECT_EQ(settings().getInt(StoredKey::MyMultiLanguageID), INT32_MIN);
}

TEST_F(LanguageTest, LookupUsesTheLanguageInUseAtEachCall) {
    writeTextTable();
    relaunch(LaunchOptions().language("fr"));
    writeTextTable();
    EXPECT_EQ(VexMultiLanguageString("Hello"), "hello-19");
    gust::Application::setDeviceLanguageCode("it");
    EXPECT_EQ(VexMultiLanguageString("Hello"), "hello-25");
    EXPECT_EQ(LanguageID, 25);
    storeChoice(41);
    gust::Application::setDeviceLanguageCode("de");
    EXPECT_EQ(VexMultiLanguageString("Hello"), "hello-41");
    EXPECT_EQ(LanguageID, 41);
}

TEST_F(LanguageTest, MissingKeyEntryOrTableGivesTheKeyLoggedOnce) {
    // No table at all.
    EXPECT_EQ(VexMultiLanguageString("Hello"), "Hello");
    writeTextTable();
    storeChoice(20);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(VexMultiLanguageString("No such key"), "No such key");
        EXPECT_EQ(VexMultiLanguageString("Short"), "Short");  // no entry 20
    }
    EXPECT_EQ(logCount("\"No such key\""), 1);
    EXPECT_EQ(logCount("\"Short\""), 1);
    EXPECT_EQ(VexMultiLanguageString("Hello"), "hello-20");
}

}  // namespace

namespace {

// A process killed between the two flushes of a choice: the id is written first, so what can
// be left behind is an id without its flag (the earlier choice holds) or, from an older build
// that wrote the flag first, a flag without an id, which is no choice at all.
TEST_F(LanguageTest, AHalfStoredChoiceReadsAsTheEarlierOne) {
    relaunch(LaunchOptions().language("fr").before([] {
        gust::SettingsStore::shared().setBool(StoredKey::IsLocalAppLanguage, true);
        gust::SettingsStore::shared().flush();
    }));
    EXPECT_EQ(LanguageID, 19);
    EXPECT_EQ(reportedId(), "19");

    relaunch(LaunchOptions().language("fr").before([] {
        gust::SettingsStore::shared().setBool(StoredKey::IsLocalAppLanguage, false);
        gust::SettingsStore::shared().setInt(StoredKey::MyMultiLanguageID, 41);
        gust::SettingsStore::shared().flush();
    }));
    EXPECT_EQ(LanguageID, 19);
}

}  // namespace
