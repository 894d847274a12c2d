/*
 * Checks that a log file replaces the one of the last run, takes the engine's log lines while it
 * is open, and stops at a size limit with one closing note. The inner scope matters, since leaving
 * it ends the logging to the file.
 */
#include "LogFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/Log.h"

namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

fs::path freshDir(const std::string& name) {
    fs::path dir = fs::path(TEST_BINARY_DIR) / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

TEST(LogFile, KeepsEveryLineOfTheRunUpToItsLimit) {
    const fs::path dir = freshDir("log_file");
    std::ofstream(dir / "breezle.log") << "the last run\n";
    gust::Log::setStderr(false);
    {
        desktop::LogFile file;
        std::string why;
        // The first two lines take 19 and 27 bytes with their line ends, 46 of the 50 allowed. The
        // third would pass the limit, so the note is written in its place, itself beyond the
        // limit, and the fourth leaves no trace.
        ASSERT_TRUE(file.open(dir.string(), why, 50)) << why;
        gust::log("ccp(POSX*%d,POSY*%d)", 1, 2);
        gust::notice("breezle: photo saved to /p");
        gust::log("this line would pass the limit");
        gust::log("and is the last one tried");
    }
    gust::log("after the file closed");
    gust::Log::setStderr(true);
    EXPECT_EQ(readAll(dir / "breezle.log"),
              "ccp(POSX*1,POSY*2)\nbreezle: photo saved to /p\n"
              "breezle: the log is full; later lines are not kept\n");

    desktop::LogFile nowhere;
    std::string why;
    // Missing parent folders are not created; opening fails and gives a reason.
    EXPECT_FALSE(nowhere.open((dir / "missing" / "folder").string(), why));
    EXPECT_FALSE(why.empty());
}

}  // namespace
