/*
 * Checks the property list reader in two ways: against files that a Python script writes along
 * with their expected JSON, and against documents written out in the tests. The Python files are
 * made once for the suite, and its tests are skipped if that fails. Trees are compared by turning
 * them into JSON, while broken input has to give no value and a message that names the problem.
 */
#include <unistd.h>
#include "data/PropertyList.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "TestDir.h"
#include "platform/FileUtils.h"

using gust::Value;

namespace {

// The tree as JSON in the shape make_plists.py writes its expectations in.
nlohmann::json toJson(const Value& v) {
    switch (v.type()) {
        case Value::Type::Dict: {
            auto j = nlohmann::json::object();
            // JSON objects keep their keys sorted, so the order of entries in the file does not
            // affect the comparison.
            for (const auto& [k, item] : v.asDict()) j[k] = toJson(item);
            return j;
        }
        case Value::Type::Array: {
            auto j = nlohmann::json::array();
            for (const auto& item : v.asArray()) j.push_back(toJson(item));
            return j;
        }
        case Value::Type::String:
            return v.asString();
        case Value::Type::Integer:
            return v.asInteger();
        case Value::Type::Real:
            return v.asReal();
        case Value::Type::Bool:
            return v.asBool();
        case Value::Type::Date:
            return v.asDateSeconds();
        case Value::Type::Data:
            return v.asData();
        case Value::Type::Error:
            // An error value becomes text, so it shows up in the comparison instead of passing as
            // null.
            return "error: " + v.errorMessage();
    }
    // Reached by a value whose type has no case above, which becomes JSON null.
    return nullptr;
}

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty string.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class PlistFromPython : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // The process id keeps test processes that run side by side out of each other's files. The
        // final slash matters, as file names are simply appended.
        dir_ =
            std::string(TEST_BINARY_DIR) + "/tmp/plist-python-" + std::to_string(::getpid()) + "/";
        std::filesystem::create_directories(dir_);
        // The quotes keep a path with spaces as one argument.
        std::string cmd = "python3 '" TEST_DATA_DIR "/make_plists.py' '" + dir_ + "'";
        // A missing python3 or a failing script both end in a nonzero status, which SetUp turns
        // into a skip.
        made_ = std::system(cmd.c_str()) == 0;
    }
    void SetUp() override {
        if (!made_) GTEST_SKIP() << "python3 with plistlib is needed to write the fixtures";
    }
    static std::string dir_;
    static bool made_;
};
std::string PlistFromPython::dir_;
bool PlistFromPython::made_ = false;

TEST_F(PlistFromPython, WholeTreesMatchWhatPythonWrote) {
    for (const char* name : {"texts", "everything"}) {
        SCOPED_TRACE(name);
        std::string error;
        auto tree = gust::readPropertyList(dir_ + name + ".plist", &error);
        ASSERT_TRUE(tree) << error;
        auto expected = nlohmann::json::parse(readText(dir_ + name + ".json"));
        // Dumped, so that an integer read as a real (3 against 3.0) shows as a difference.
        EXPECT_EQ(toJson(*tree).dump(), expected.dump());
    }
}

TEST_F(PlistFromPython, TextTableLookupsAndNonAsciiStrings) {
    // If the file cannot be read, the lookups run on an empty value and fail as expectations.
    Value table = gust::readPropertyList(dir_ + "texts.plist").value_or(Value());
    EXPECT_EQ(table["Choose Your Kite Paper"][2].asString(), "选择你的风筝纸");
    EXPECT_EQ(table["Grüße 🪁"][1].asString(), " ");
    EXPECT_EQ(table["Grüße 🪁"][2].asString(), "<b>&amp;</b> \"quoted\" 'single'");
    EXPECT_EQ(table["nested"][0][1][1][0].asString(), "c");
    EXPECT_TRUE(table["Choose Your Kite Paper"][99].isError());
    // Indexing an error gives an error again, so a chain of lookups can be checked once at its
    // end.
    EXPECT_TRUE(table["no such key"][0].isError());
    EXPECT_EQ(table["nested"][0][0].asInteger(5), 5);
}

TEST_F(PlistFromPython, BrokenFilesGiveNothingAndSayWhy) {
    std::string error;
    EXPECT_FALSE(gust::readPropertyList(dir_ + "binary.plist", &error));
    EXPECT_FALSE(error.empty());

    std::string text = readText(dir_ + "everything.plist");
    std::string cut = dir_ + "cut.plist";
    // The stream is a temporary and closes here, so the half document is on disk before it is
    // read.
    std::ofstream(cut, std::ios::binary) << text.substr(0, text.size() / 2);
    ASSERT_FALSE(gust::readPropertyList(cut, &error));
    EXPECT_NE(error.find("cut.plist"), std::string::npos);

    ASSERT_FALSE(gust::readPropertyList(dir_ + "nowhere.plist", &error));
    EXPECT_NE(error.find("not found"), std::string::npos);
    EXPECT_FALSE(gust::readPropertyList(dir_ + "nowhere.plist"));  // no error asked for
}

TEST(PropertyList, MalformedDocumentsSayWhatIsWrong) {
    struct Case {
        const char* xml;
        const char* message;
    };
    // Each message is only a part of the expected error. 2023 was not a leap year, so its 29
    // February is refused; the twenty-digit integer does not fit in 64 bits; array items count
    // from 0, which makes the unknown element item 1.
    const Case cases[] = {
        {"", "XML error"},
        {"<plist><dict><key>a</key><string>x</dict></plist>", "XML error"},
        {"<plist></plist>", "empty"},
        {"<plist><true/><false/></plist>", "more than one"},
        {"<plist><dict><key>a</key></dict></plist>", "\"a\" has no value"},
        {"<plist><dict><string>x</string></dict></plist>", "where a <key> belongs"},
        {"<plist><dict><key>n</key><integer>12abc</integer></dict></plist>",
         "key \"n\": <integer>"},
        {"<plist><integer></integer></plist>", "<integer>"},
        {"<plist><integer>99999999999999999999</integer></plist>", "<integer>"},
        {"<plist><real>1.2.3</real></plist>", "<real>"},
        {"<plist><date>yesterday</date></plist>", "<date>"},
        {"<plist><date>2023-02-29T00:00:00Z</date></plist>", "<date>"},
        {"<plist><data>!!!!</data></plist>", "base64"},
        {"<plist><array><string/><thing/></array></plist>", "item 1: unknown element <thing>"},
    };
    for (const auto& c : cases) {
        std::string error;
        ASSERT_FALSE(gust::parsePropertyList(c.xml, &error)) << c.xml;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.xml << " gave: " << error;
    }
}

TEST(PropertyList, HostileNestingIsRefusedWithoutCrashing) {
    // A reader that calls itself for each level would run out of stack at this depth, so it needs
    // a limit of its own.
    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += "<array>";
    for (int i = 0; i < 100000; ++i) deep += "</array>";
    std::string error;
    ASSERT_FALSE(gust::parsePropertyList("<plist>" + deep + "</plist>", &error));
    EXPECT_NE(error.find("nested deeper"), std::string::npos);
}

TEST(PropertyList, ReadsHandWrittenFilesAlongTheSearchPath) {
    std::string dir = freshTestDir("plist");
    std::ofstream(dir + "particle.plist")
        << "<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><dict>\n"
           "<!-- a comment -->\n<key>maxParticles</key> <integer> 40 </integer>\n"
           "<key>angle</key><real>90</real><key>name</key><string><![CDATA[a<b]]> &amp; "
           "c</string>\n"
           "<key>duplicate</key><integer>1</integer><key>duplicate</key><integer>2</integer>\n"
           "</dict></plist>";
    auto& files = gust::FileUtils::shared();
    // The search paths are shared by the whole process. They are restored before the first ASSERT,
    // because a failing one leaves the test at once.
    auto paths = files.searchPaths();
    files.setSearchPaths({dir});
    std::string error;
    Value v = gust::readPropertyList("particle.plist", &error).value_or(Value());
    files.setSearchPaths(paths);
    ASSERT_TRUE(v.isDict()) << error;
    // The spaces around the number in the file are ignored.
    EXPECT_EQ(v["maxParticles"].asInteger(), 40);
    EXPECT_EQ(v["angle"].type(), Value::Type::Real);
    // A real can be read as an integer while its type stays Real.
    EXPECT_EQ(v["angle"].asInteger(), 90);
    // The CDATA section and the ordinary text after it join into one string, with the entity
    // decoded.
    EXPECT_EQ(v["name"].asString(), "a<b & c");
    // For a repeated key the later value wins.
    EXPECT_EQ(v["duplicate"].asInteger(), 2);
}

}  // namespace
