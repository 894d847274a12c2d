/*
 * Sends one plain line and one notice through the log under each stderr setting, and compares what
 * reached the terminal with what reached a registered sink. Each case captures stderr around just
 * the two calls.
 */
#include "platform/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What reaches stderr under each setting: every line, the notices only, nothing; the sinks
// get every line whatever the setting.
TEST(Log, TheTerminalGetsWhatItsSettingLetsThroughAndSinksGetEverything) {
    struct Case {
        gust::StderrLines lines;
        const char* onStderr;
    };
    const Case cases[] = {{gust::StderrLines::All, "a line\na notice\n"},
                          {gust::StderrLines::Notices, "a notice\n"},
                          {gust::StderrLines::None, ""}};
    for (const Case& c : cases) {
        std::vector<std::string> sunk;
        const int sink = gust::Log::addSink([&](const std::string& l) { sunk.push_back(l); });
        gust::Log::setStderr(c.lines);
        testing::internal::CaptureStderr();
        gust::log("a %s", "line");
        gust::notice("a %s", "notice");
        const std::string printed = testing::internal::GetCapturedStderr();
        // The setting and the sink list outlive this test, so both are put back before the checks.
        // The sink's lambda also refers to this round's local vector.
        gust::Log::setStderr(true);
        gust::Log::removeSink(sink);
        EXPECT_EQ(printed, c.onStderr);
        EXPECT_EQ(sunk, (std::vector<std::string>{"a line", "a notice"}));
    }
}

}  // namespace
