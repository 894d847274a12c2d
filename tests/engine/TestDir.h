#pragma once
// A fresh, empty folder per test under the build tree, named after the running test.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

inline std::string freshTestDir(const std::string& group) {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name)
        if (c == '/') c = '_';
    std::filesystem::path dir = std::filesystem::path(TEST_BINARY_DIR) / "tmp" / group / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string() + "/";
}
