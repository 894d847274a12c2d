/*
 * Shows message boxes through the shared presenter and checks both the recorded events and log
 * lines and what an installed backend receives. Passing a null backend brings back the default
 * one, which the tests do after each custom backend.
 */
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include "EventRecorder.h"

namespace {

struct Collecting : gust::MessageBoxBackend {
    explicit Collecting(std::string& into) : shown(into) {}
    void present(const std::string& t, const std::string& x) override { shown = t + "/" + x; }
    // Refers to the test's own string, because the message box owns the backend and the result is
    // read after the backend has been replaced.
    std::string& shown;
};

// Puts the logging backend back while it shows its first box.
struct OneShot : gust::MessageBoxBackend {
    explicit OneShot(int& count) : shown(count) {}
    void present(const std::string&, const std::string&) override {
        // The backend is replaced while its own call is running, so it must stay alive until
        // present returns: the next line still uses a member.
        gust::MessageBox::shared().setBackend(nullptr);
        ++shown;
    }
    int& shown;
};

TEST(MessageBox, IsLoggedAndGoesToTheHostsPresenter) {
    EventRecorder rec;
    gust::MessageBox::shared().show("Video", "ready to play");
    EXPECT_EQ(rec.dumped().back(), R"({"ev":"msgbox","title":"Video","text":"ready to play"})");
    EXPECT_TRUE(rec.logged("Video: ready to play"));

    std::string shown;
    gust::MessageBox::shared().setBackend(std::make_unique<Collecting>(shown));
    gust::MessageBox::shared().show("Saved", "done");
    gust::MessageBox::shared().setBackend(nullptr);
    EXPECT_EQ(shown, "Saved/done");
    EXPECT_EQ(rec.events.size(), 2u);

    int once = 0;
    gust::MessageBox::shared().setBackend(std::make_unique<OneShot>(once));
    gust::MessageBox::shared().show("First", "box");
    gust::MessageBox::shared().show("Second", "box");
    EXPECT_EQ(once, 1);
    EXPECT_TRUE(rec.logged("Second: box"));
}

}  // namespace
