// Files kept in the writable folder: whatever stands at their names, reading gives the file's
// bytes or nothing at once, and what is not a plain file of a sane size is moved out of the way.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "EventRecorder.h"
#include "OddEntries.h"
#include "TestDirs.h"
#include "platform/FileUtils.h"
#include "platform/Log.h"

using gust::FileUtils;
namespace fs = std::filesystem;

namespace {

std::string text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class KeptFiles : public ::testing::TestWithParam<oddentries::Entry> {
protected:
    void SetUp() override {
        gust::Log::setStderr(false);
        dir = gust::test::scratchDir("kept").string() + "/";
        fs::create_directories(dir + "folder");
        path = dir + "folder/settings.json";
        outside = dir + "outside.txt";
    }
    void TearDown() override { gust::Log::setStderr(true); }
    std::string dir, path, outside;
};

TEST_P(KeptFiles, ReadsAsAbsentAtOnceAndIsSetAsideWithOneLine) {
    const oddentries::Entry& e = GetParam();
    oddentries::place(e.kind, path, outside);
    EventRecorder rec;
    std::optional<std::vector<uint8_t>> bytes;
    {
        oddentries::RefusedOpen refused(e.kind == oddentries::Kind::Unreadable ? path : "");
        bytes = FileUtils::readKeptFile(path);
    }
    if (e.setAside) {
        EXPECT_FALSE(bytes.has_value());
        EXPECT_FALSE(oddentries::exists(path)) << "moved out of the way of the next write";
        EXPECT_TRUE(oddentries::exists(path + ".aside")) << "kept, not deleted";
        EXPECT_EQ(std::count_if(rec.lines.begin(), rec.lines.end(),
                                [](const std::string& l) {
                                    return l.find("set aside") != std::string::npos;
                                }),
                  1);
    } else {
        ASSERT_TRUE(bytes.has_value());
        EXPECT_TRUE(bytes->empty());
    }
    EXPECT_FALSE(FileUtils::keptFileIsThere(path) && e.setAside);
    // The next write takes the name, and nothing goes through a link to elsewhere.
    ASSERT_TRUE(FileUtils::writeFileAtomic(path, "{}", 2));
    EXPECT_EQ(text(path), "{}");
    if (e.kind == oddentries::Kind::Link) {
        EXPECT_EQ(text(outside), oddentries::kOutsideText);
    }
}

INSTANTIATE_TEST_SUITE_P(FileUtils, KeptFiles, ::testing::ValuesIn(oddentries::kEntries),
                         [](const auto& test) { return std::string(test.param.name); });

// Root reads a file of mode 0 all the same: the refusal is checked for real as nobody.
TEST(FileUtils, AFileNobodyMayReadIsSetAsideForReal) {
    if (::geteuid() != 0) GTEST_SKIP() << "the table above already meets a real refusal";
    gust::Log::setStderr(false);
    const std::string dir = gust::test::scratchDir("unreadable").string() + "/";
    ::chmod(dir.c_str(), 0777);
    const std::string path = dir + "Image_Save_Kites.png";
    oddentries::place(oddentries::Kind::Unreadable, path, "");
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        bool ok = ::setgid(65534) == 0 && ::setuid(65534) == 0 &&
                  !FileUtils::readKeptFile(path).has_value() && !oddentries::exists(path) &&
                  oddentries::exists(path + ".aside");
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    gust::Log::setStderr(true);
}

TEST(FileUtils, ReadingAPipeOrAFolderAnywhereGivesNothingAtOnce) {
    const std::string dir = gust::test::scratchDir("anywhere").string() + "/";
    oddentries::place(oddentries::Kind::Pipe, dir + "pipe", "");
    EXPECT_FALSE(FileUtils::readFile(dir + "pipe").has_value());
    EXPECT_FALSE(FileUtils::readFile(dir).has_value());
    EXPECT_TRUE(oddentries::exists(dir + "pipe")) << "only kept files are set aside";
}

// What stands at a write's temporary name is ours (a killed write's leftover) and goes; a
// link there is never written through, a folder is set aside.
TEST(FileUtils, AtomicWriteClearsItsTemporaryNameWithoutFollowingLinks) {
    gust::Log::setStderr(false);
    const std::string dir = gust::test::scratchDir("tmpname").string() + "/";
    const std::string path = dir + "kite.png", tmp = dir + ".kite.png.tmp";
    ASSERT_TRUE(FileUtils::writeFileAtomic(path, "old", 3));
    oddentries::place(oddentries::Kind::Link, tmp, dir + "outside.txt");
    ASSERT_TRUE(FileUtils::writeFileAtomic(path, "new", 3));
    EXPECT_EQ(text(path), "new");
    EXPECT_EQ(text(dir + "outside.txt"), oddentries::kOutsideText);
    oddentries::place(oddentries::Kind::Folder, tmp, "");
    EXPECT_TRUE(FileUtils::writeFileAtomic(path, "newer", 5));
    EXPECT_EQ(text(path), "newer");
    EXPECT_TRUE(fs::is_directory(tmp + ".aside/inside"));
    gust::Log::setStderr(true);
}

}  // namespace
