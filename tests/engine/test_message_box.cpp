#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include "EventRecorder.h"

namespace {

TEST(MessageBox, IsLoggedAndGoesToTheHostsPresenter) {
    EventRecorder rec;
    gust::MessageBox::show("Video", "ready to play");
    EXPECT_EQ(rec.dumped().back(), R"({"ev":"msgbox","title":"Video","text":"ready to play"})");
    EXPECT_TRUE(rec.logged("Video: ready to play"));

    std::string shown;
    gust::MessageBox::setPresenter(
        [&](const std::string& t, const std::string& x) { shown = t + "/" + x; });
    gust::MessageBox::show("Saved", "done");
    gust::MessageBox::setPresenter(nullptr);
    EXPECT_EQ(shown, "Saved/done");
    EXPECT_EQ(rec.events.size(), 2u);
}

}  // namespace
