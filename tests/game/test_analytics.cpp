// Screen-view hits, as a real HTTP server receives them.
#include "GameFixture.h"
#include "engine/LoopbackServer.h"

namespace {

// A screen that reports itself the way every screen does at the start of its initialisation.
class ReportingScreen : public gust::Layer {
public:
    explicit ReportingScreen(std::string name) : name_(std::move(name)) {}
    // The reporter is added to the screen before it is asked to report, so the screen keeps it
    // alive while the request is under way.
    bool init() override {
        if (!Layer::init()) return false;
        auto* reporter = GoogleAnalytics::create();
        addChild(reporter);
        reporter->call_google_analytics(name_);
        return true;
    }

private:
    std::string name_;
};

// The one kind of character here that needs encoding is a space or a colon, which the small
// encoder in the first test relies on.
const char* const kScreenNames[] = {
    "Breezle: Main screen",
    "Breezle: Level screen",
    "Breezle: Phase 1-Cut the kits",
    "Breezle: Phase 1-Create the kits",
    "Breezle: Phase 2-Kite Decoration",
    "Breezle: Phase 3-Knot",
    "Breezle: Phase 5-Fly the kits",
    "Breezle: Phase 5-Puzzle",
    "Breezle: Phase 5-Use Fly",
};

class AnalyticsTest : public GameFixture {
protected:
    // The count may not exceed the nine names above, as nothing checks it. Answers are not waited
    // for, so several requests can be open while screens change.
    void showScreens(int count) {
        for (int i = 0; i < count; ++i) {
            gust::Director::getInstance()->replaceScene(
                sceneWithLayer<ReportingScreen>(kScreenNames[i]));
            frames(2);
        }
    }
    // Judged by the game's log and not by the server, so the answer has come back and been
    // handled.
    bool allAnswered(int count) const { return logCount("POST test1 completed") >= count; }
};

TEST_F(AnalyticsTest, EveryScreenSendsOneHitTheServerReceives) {
    // Needed before the relaunch, which takes its address, and kept until the end so it can still
    // answer.
    LoopbackServer server;
    relaunch(LaunchOptions().analytics(server.url("")));
    showScreens(9);
    // Fatal on a timeout, since the comparisons below make sense only with nine requests in.
    ASSERT_TRUE(advanceUntil([&] { return allAnswered(9); }));
    std::vector<std::string> got = server.receivedTargets();
    ASSERT_EQ(got.size(), 9u);
    std::sort(got.begin(), got.end());  // connections may be served in any order
    std::vector<std::string> want;
    for (const char* name : kScreenNames) {
        std::string cd = name;
        std::string encoded;
        // Turns "Breezle: Main screen" into "Breezle%3A%20Main%20screen". It knows just these two
        // characters, so a name with others would need more.
        for (char ch : cd) encoded += ch == ' ' ? "%20" : ch == ':' ? "%3A" : std::string(1, ch);
        // The whole target is compared as one string, so the order of the parameters counts as
        // well as their values.
        want.push_back(
            "/collect?v=1&ul=en-us&t=appview&sr=1024x768&an=Breezle&a=448166238"
            "&tid=UA-00000000-0&aid=com.quenda.breezle&cid=BreezleUA-00000000-0"
            "&_u=.sB&av=1.0.0&_v=ma1b3&cd=" +
            encoded + "&qt=2500&z=185");
    }
    // Sorted like the received list, so the two can be compared position by position.
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
    EXPECT_EQ(logCount("Success. Thank You"), 9);
    EXPECT_EQ(logCount("response code: HTTP Status Code: 200, tag = POST test1"), 9);
    EXPECT_EQ(events("http").size(), 9u);
    EXPECT_EQ(events("http")[0]["method"], "GET");
}

TEST_F(AnalyticsTest, ResolutionIsTheDesignSizeOnAnyWindow) {
    LoopbackServer server;
    // The window differs from the design size in both directions, so a value taken from the window
    // could not pass. The address ends in a slash here and has none in the test above, and both
    // must give the same path.
    relaunch(LaunchOptions().analytics(server.url("/")).window(1280, 720));
    showScreens(1);
    ASSERT_TRUE(advanceUntil([&] { return allAnswered(1); }));
    ASSERT_EQ(server.receivedTargets().size(), 1u);
    EXPECT_NE(server.receivedTargets()[0].find("&sr=1024x768&"), std::string::npos);
    EXPECT_EQ(server.receivedTargets()[0].rfind("/collect?", 0), 0u);  // one slash only
}

TEST_F(AnalyticsTest, ValuesAreEncoded) {
    LoopbackServer server;
    relaunch(LaunchOptions().analytics(server.url("")));
    // Left as they are, '&' would start a new parameter and '#' would cut off the rest. The letter
    // outside ASCII becomes its two UTF-8 bytes, %C3%BC.
    gust::Director::getInstance()->replaceScene(sceneWithLayer<ReportingScreen>("a&b=c/d ü?#%"));
    frames(2);
    ASSERT_TRUE(advanceUntil([&] { return allAnswered(1); }));
    ASSERT_EQ(server.receivedTargets().size(), 1u);
    const std::string got = server.receivedTargets()[0];
    // Includes the start of the next parameter, to show that the value ends where it should.
    EXPECT_NE(got.find("&cd=a%26b%3Dc%2Fd%20%C3%BC%3F%23%25&qt=2500"), std::string::npos) << got;
}

TEST_F(AnalyticsTest, ScreensBehaveTheSameWithTheServerDown) {
    // Everything the game did but talk HTTP, for one run of the same screens and taps.
    auto play = [&](const std::string& endpoint, bool waitForAnswers) {
        relaunch(LaunchOptions().analytics(endpoint));
        showScreens(3);
        tap({100, 100});
        // Gives the answers time to arrive, so that anything they set off in the game would be
        // among the events.
        if (waitForAnswers) advanceUntil([&] { return allAnswered(3); });
        std::vector<std::string> out;
        for (const auto& e : allEvents()) {
            // HTTP events are left out by this choice, because they are bound to differ between
            // the two runs.
            std::string ev = e["ev"];
            if (ev == "scene" || ev == "java" || ev == "sound" || ev == "music" || ev == "setting")
                out.push_back(e.dump());
        }
        // Adds the screen the run ended on, so a different final screen also makes the lists
        // unequal.
        out.push_back(runningLayerName());
        return out;
    };
    std::vector<std::string> up, down;
    {
        // Lives in its own block, so it is gone before the second run starts.
        LoopbackServer server;
        up = play(server.url(""), true);
    }
    // The port is closed, so connecting fails and no HTTP status arrives, which the log shows as
    // response code 0.
    down = play("http://127.0.0.1:" + std::to_string(closedPort()), true);
    EXPECT_EQ(up, down);
    // Three screens were shown, so three failures, with one line of each kind apiece.
    EXPECT_EQ(logCount("response failed"), 3);
    EXPECT_EQ(logCount("error buffer: "), 3);
    EXPECT_EQ(logCount("response code: 0"), 3);
}

// No launch options name an endpoint here. The two screens must each log that nothing was sent,
// and no request may be made.
TEST_F(AnalyticsTest, NoEndpointSendsNothing) {
    showScreens(2);
    EXPECT_TRUE(events("http").empty());
    EXPECT_EQ(logCount("not sent"), 2);
}

}  // namespace
