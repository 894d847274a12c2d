/*
 * Checks how the command line, the environment and the executable's location combine into
 * DesktopOptions. The parse helper supplies a fixed environment and returns the result, exit code
 * and options together, so the expectations do not depend on the user running the tests. The test
 * of bad options calls the parser directly because it also inspects the error text.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "DesktopOptions.h"

namespace fs = std::filesystem;
using desktop::DesktopOptions;

namespace {

struct Parsed {
    bool ok;
    int code;
    DesktopOptions options;
};

// The default exe path has no assets folder near it, so the built-in asset folder is the one
// expected unless a test passes another path.
Parsed parse(std::initializer_list<const char*> args, const std::string& exe = "/nowhere/breezle") {
    std::vector<char*> argv{const_cast<char*>("breezle")};
    for (const char* a : args) argv.push_back(const_cast<char*>(a));
    std::map<std::string, std::string> vars{{"HOME", "/home/kim"}, {"LANG", "de_AT.UTF-8"}};
    // The lambda owns a copy of the map, so the pointers it returns stay valid as long as env
    // does. Unset names give null, as getenv does.
    desktop::Env env = [vars](const char* n) -> const char* {
        auto it = vars.find(n);
        return it == vars.end() ? nullptr : it->second.c_str();
    };
    Parsed p{};
    // Keeps the parser's messages, such as the help text, out of the test log; the captured text
    // is dropped.
    testing::internal::CaptureStderr();
    p.ok = desktop::parseDesktopOptions(static_cast<int>(argv.size()), argv.data(), env, exe,
                                        "/built/assets", p.options, p.code);
    testing::internal::GetCapturedStderr();
    return p;
}

}  // namespace

TEST(DesktopOptions, DefaultsComeFromTheUserAndTheBuild) {
    auto p = parse({});
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.options.assets, "/built/assets");
    EXPECT_EQ(p.options.data, "/home/kim/.local/share/breezle");
    EXPECT_EQ(p.options.lang, "de");
    EXPECT_EQ(p.options.windowWidth, 1024);
    EXPECT_EQ(p.options.windowHeight, 768);
    EXPECT_FALSE(p.options.seedGiven);
    EXPECT_LT(p.options.quitAfter, 0);
    EXPECT_FALSE(p.options.verbose) << "the terminal shows notices only";

    // Lays out a small build tree: for options_exe/hosts/desktop/breezle the parser is expected to
    // pick options_exe/assets over the built-in folder. Only the folders are created, the
    // executable itself is not.
    fs::path root = fs::path(TEST_BINARY_DIR) / "options_exe";
    fs::create_directories(root / "hosts/desktop");
    fs::create_directories(root / "assets");
    // Both sides must be spelled alike, hence the canonical form of the expected path.
    EXPECT_EQ(parse({}, (root / "hosts/desktop/breezle").string()).options.assets,
              fs::weakly_canonical(root / "assets").string());
}

// Mixes options that take a value with bare switches, so a switch that swallowed its neighbour
// would show. "-89" starts with a dash and must still be read as the value of --scale.
TEST(DesktopOptions, OptionsOverTheDefaults) {
    auto p = parse({"--assets", "/a",         "--data",          "/d",
                    "--window", "800x600",    "--lang",          "ko",
                    "--seed",   "7",          "--analytics-url", "http://127.0.0.1:9/c",
                    "--scale",  "-89",        "--quit-after",    "2.5",
                    "--shot",   "/tmp/s.png", "--trace-input",   "--stats",
                    "--verbose"});
    ASSERT_TRUE(p.ok);
    const auto& o = p.options;
    EXPECT_EQ(o.assets, "/a");
    EXPECT_EQ(o.data, "/d");
    EXPECT_EQ(o.windowWidth, 800);
    EXPECT_EQ(o.windowHeight, 600);
    EXPECT_EQ(o.lang, "ko");
    EXPECT_TRUE(o.seedGiven);
    EXPECT_EQ(o.seed, 7u);
    EXPECT_EQ(o.analyticsUrl, "http://127.0.0.1:9/c");
    EXPECT_EQ(o.scale, "-89");
    EXPECT_DOUBLE_EQ(o.quitAfter, 2.5);
    EXPECT_EQ(o.shot, "/tmp/s.png");
    EXPECT_TRUE(o.traceInput);
    EXPECT_TRUE(o.stats);
    EXPECT_TRUE(o.verbose);
}

// Each row breaks one rule: a size without a height or too small, a negative seed, a scale that is
// not a whole number, a negative or non-numeric time, an unknown option, and an option whose value
// is missing.
TEST(DesktopOptions, BadOptionsStopWithExitCodeTwo) {
    for (auto args : std::vector<std::vector<const char*>>{{"--window", "800"},
                                                           {"--window", "8x8"},
                                                           {"--seed", "-1"},
                                                           {"--scale", "ninety"},
                                                           {"--scale", "89.5"},
                                                           {"--quit-after", "-1"},
                                                           {"--quit-after", "soon"},
                                                           {"--nope", "1"},
                                                           {"--data"}}) {
        std::vector<char*> argv{const_cast<char*>("breezle")};
        for (const char* a : args) argv.push_back(const_cast<char*>(a));
        DesktopOptions o;
        int code = 0;
        testing::internal::CaptureStderr();
        bool ok = desktop::parseDesktopOptions(static_cast<int>(argv.size()), argv.data(),
                                               desktop::processEnv(), "", "", o, code);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(ok) << args[0];
        EXPECT_EQ(code, 2) << args[0];
        // rfind with position 0 can match only at the start, so this tests for the prefix.
        EXPECT_EQ(err.rfind("breezle: ", 0), 0u) << err;
    }
    // Help also returns false, so callers must read the code to tell it from an error.
    auto help = parse({"--help"});
    EXPECT_FALSE(help.ok);
    EXPECT_EQ(help.code, 0);
}
