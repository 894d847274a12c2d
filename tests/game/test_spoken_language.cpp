// Voice prompts follow the language in use: after a pick in the chooser the next prompt of the
// cutting phase is heard in that language, effects stay as they are, and the event log keeps
// the name the game asked for beside the file played.
#include "MenuTest.h"
#include "Phase1_CutTheKite.h"
#include "audio/SoundEngine.h"

namespace {

constexpr const char* kPrompt = "SELECT THE PAPER YOU LOVE .mp3";

struct SpokenCase {
    int flag;
    const char* played;  // the pack file heard for kPrompt
};

class SpokenLanguage : public MenuTest, public testing::WithParamInterface<SpokenCase> {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        if (!hasAssets()) GTEST_SKIP() << "the voices come from the generated pack";
    }
    // What the sound events say was played for `file`, in order.
    std::vector<std::string> playedFor(const std::string& file) const {
        std::vector<std::string> out;
        for (const auto& e : events("sound"))
            if (e["op"] == "play" && e["file"] == file) out.push_back(e.value("played", "?"));
        return out;
    }
    // Opens the cutting phase and lets its first prompt play.
    void enterCutting() {
        gust::Director::getInstance()->replaceScene(Phase1_CutTheKite::scene());
        EXPECT_TRUE(advanceUntil([this] { return !playedFor(kPrompt).empty(); }, 10));
    }
};

TEST_P(SpokenLanguage, APickIsHeardInTheNextPrompt) {
    const SpokenCase& c = GetParam();
    Level_Screen* map = enterLevelMap();
    advance(2.6);
    ASSERT_NE(openChooser(map->languageButton()), nullptr);
    clearRecords();
    tap(flagPoint(c.flag));
    // The chooser's own click is an effect: never localised.
    EXPECT_EQ(playedFor("Other button.mp3"), std::vector<std::string>{"Other button.mp3"});
    advance(0.3);
    clearRecords();

    enterCutting();
    EXPECT_EQ(playedFor(kPrompt), std::vector<std::string>{c.played});
}

INSTANTIATE_TEST_SUITE_P(Flags, SpokenLanguage,
                         testing::Values(SpokenCase{0, "voices/zh/SELECT THE PAPER YOU LOVE .mp3"},
                                         SpokenCase{1, "voices/fr/SELECT THE PAPER YOU LOVE .mp3"},
                                         SpokenCase{2, "voices/de/SELECT THE PAPER YOU LOVE .mp3"},
                                         SpokenCase{3, "voices/es/SELECT THE PAPER YOU LOVE .mp3"},
                                         SpokenCase{4, "voices/ru/SELECT THE PAPER YOU LOVE .mp3"},
                                         SpokenCase{5, "voices/ko/SELECT THE PAPER YOU LOVE .mp3"},
                                         SpokenCase{6, "voices/ja/SELECT THE PAPER YOU LOVE .mp3"},
                                         SpokenCase{7, "voices/nl/SELECT THE PAPER YOU LOVE .mp3"},
                                         SpokenCase{8, "voices/ar/SELECT THE PAPER YOU LOVE .mp3"},
                                         SpokenCase{9, "voices/hi/SELECT THE PAPER YOU LOVE .mp3"},
                                         SpokenCase{10, "SELECT THE PAPER YOU LOVE .mp3"}),
                         [](const auto& test) { return "flag" + std::to_string(test.param.flag); });

class SpokenFallback : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        if (!hasAssets()) GTEST_SKIP() << "the voices come from the generated pack";
    }
    std::string played(const std::string& file) {
        clearRecords();
        gust::SoundEngine::shared().playEffect(file);
        return recordingAudio().calls().back().value("played", "?");
    }
};

// A language the pack has no voices for (Italian), and a device language that is not offered,
// are heard in English; a change of LanguageID is heard from the next prompt on.
TEST_F(SpokenFallback, LanguagesWithoutVoicesFallBackToEnglishAndChangesTakeEffectAtOnce) {
    relaunch(LaunchOptions().language("it"));
    EXPECT_EQ(played(kPrompt), "SELECT THE PAPER YOU LOVE .mp3");
    relaunch(LaunchOptions().language("ja"));
    EXPECT_EQ(played(kPrompt), "voices/ja/SELECT THE PAPER YOU LOVE .mp3");
    EXPECT_EQ(played("CUT.mp3"), "CUT.mp3");
    LanguageID = 41;
    EXPECT_EQ(played("TIE A KNOT .mp3"), "voices/ru/TIE A KNOT .mp3");
    LanguageID = 13;
    EXPECT_EQ(played("TIE A KNOT .mp3"), "TIE A KNOT .mp3");
    LanguageID = 999;  // out of range: the default, never an index past the table
    EXPECT_EQ(played("TIE A KNOT .mp3"), "TIE A KNOT .mp3");
}

}  // namespace
