#pragma once
// A scratch folder of the running test's own. CTest runs every test as a process of its own,
// many at once, so folders must not be shared between tests.
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace gust::test {

inline std::filesystem::path scratchDir(const std::string& name) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string who = info ? std::string(info->test_suite_name()) + "." + info->name() : "global";
    auto dir = std::filesystem::path(TEST_BINARY_DIR) / "scratch" /
               (name + "-" + who + "-" + std::to_string(::getpid()));
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir, ec);
    return dir;
}

}  // namespace gust::test
