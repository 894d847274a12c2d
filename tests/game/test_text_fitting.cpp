// Every label of the text table in its box, in all eleven offered languages: measured as the
// screens build them (the level map's boards, the cutting panels' headings) or, for screens that
// show a text in a label of a fixed style, built in that style (the main menu's text title, the
// flying phase's plate titles). A label fits when its laid-out text, outline included, lies
// inside its box and its letters stay at a readable size. (The photo message goes to the
// platform's message box, which sizes itself.)
#include <algorithm>
#include <cstdio>

#include "LabelWrapText.h"
#include "MenuTest.h"
#include "Phase1_CutTheKite.h"

namespace {

struct Language {
    const char* code;
    int id;
};
constexpr Language kOffered[] = {{"en", 13}, {"zh", 54}, {"fr", 19}, {"de", 10},
                                 {"es", 15}, {"ru", 41}, {"ko", 29}, {"ja", 26},
                                 {"nl", 34}, {"ar", 2},  {"hi", 21}};

class TextFitting : public MenuTest, public testing::WithParamInterface<Language> {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        if (!hasAssets()) GTEST_SKIP() << "the fonts come from the generated pack";
        relaunch(LaunchOptions().language(GetParam().code));
        ASSERT_EQ(LanguageID, GetParam().id);
    }

    // The label's text inside `box` (a height of 0: any height), at `minSize` pixels or more.
    void expectFits(gust::Label* label, gust::Size box, float minSize, const std::string& what) {
        ASSERT_NE(label, nullptr) << what;
        const gust::Size text = label->getRenderedSize();
        const std::string where = what + " \"" + label->getString() + "\" in " + GetParam().code;
        EXPECT_FALSE(label->getString().empty()) << where;
        EXPECT_LE(text.width, box.width + 0.5f) << where << ": " << text.width << " wide";
        if (box.height > 0) {
            EXPECT_LE(text.height, box.height + 0.5f) << where;
        }
        EXPECT_GE(label->getFontSize(), minSize) << where;
    }

    // A label of the given style, shrunk to the width the way the screens do.
    gust::Label* styled(const char* key, const char* font, float size, gust::Size box,
                        float stroke) {
        gust::Label* l = gust::Label::create(VexMultiLanguageString(key), font, size);
        if (stroke > 0) l->enableStroke(gust::Color3B::BLACK, stroke);
        wrapText(l, box);
        runningLayer()->addChild(l);
        return l;
    }
};

TEST_P(TextFitting, LevelBoardLabelsFitTheirBoards) {
    Level_Screen* map = enterLevelMap();
    ASSERT_NE(map, nullptr);
    for (int i = 1; i <= 5; ++i) {
        gust::Label* label = map->boardLabel(i);
        ASSERT_NE(label, nullptr);
        // A board with a set box keeps its size and wraps; the English third board shrinks.
        gust::Size box = label->getDimensions();
        if (box.width <= 0) box = gust::Size(100, 100);
        expectFits(label, box, 18, "LEVEL_TXT_" + std::to_string(i));
    }
}

TEST_P(TextFitting, CuttingHeadingsFitTheirStrips) {
    gust::Director::getInstance()->replaceScene(Phase1_CutTheKite::scene());
    frames(1);
    auto* cut = runningLayerAs<Phase1_CutTheKite>();
    ASSERT_NE(cut, nullptr);
    expectFits(cut->paperPanel().title,
               {350, cut->paperPanel().titleStrip->getContentSize().height}, 20,
               "Choose Your Kite Paper");
    expectFits(cut->shapePanel().title,
               {340, cut->shapePanel().titleStrip->getContentSize().height}, 20,
               "Choose Your Kite Shape");
}

TEST_P(TextFitting, PlateTitlesAndTheTextTitleFit) {
    enterLevelMap();
    for (const char* key : {"Help Screen", "Game Over"})
        expectFits(styled(key, "StencilStd.otf", 30, {350, 200}, 0), {350, 200}, 20, key);
    expectFits(styled("Breezle", "LuckiestGuy.ttf", 100, {540, 150}, 6), {540, 150}, 60, "Breezle");
}

INSTANTIATE_TEST_SUITE_P(Offered, TextFitting, testing::ValuesIn(kOffered),
                         [](const auto& test) { return std::string(test.param.code); });

}  // namespace
