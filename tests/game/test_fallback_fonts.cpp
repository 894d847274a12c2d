// The CJK fallback collection draws Han characters in the shapes of the language in use: the
// Simplified Chinese face for Chinese, the Japanese face for Japanese, the Korean face for
// Korean; a change of language in the chooser changes the face for the menu that follows.
#include "FallbackFonts.h"
#include "MenuTest.h"
#include "render/TextLayout.h"

namespace {

constexpr const char* kCjkCollection = "fonts/NotoSansCJK-Bold.ttc";

class CjkFaceTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        if (!hasAssets()) GTEST_SKIP() << "the fonts come from the generated pack";
        cjk_ = gust::FileUtils::shared().fullPathForFilename(kCjkCollection);
        if (cjk_.empty()) GTEST_SKIP() << "the pack was made without fonts-noto-cjk";
    }
    // The face of the collection that labels fall back to now; -1 when it is not in the list.
    int cjkFaceInUse() {
        for (const auto& f : gust::FontCache::shared().fallbackFonts())
            if (f.path == cjk_) return f.faceIndex;
        return -1;
    }
    int faceNamed(const char* name) { return gust::FontCache::shared().faceIndexNamed(cjk_, name); }
    std::string cjk_;
};

struct FaceCase {
    const char* code;
    const char* face;
};

class CjkFaceOfLanguage : public CjkFaceTest, public testing::WithParamInterface<FaceCase> {};

TEST_P(CjkFaceOfLanguage, LevelBoardsDrawInTheLanguagesFace) {
    relaunch(LaunchOptions().language(GetParam().code));
    const int face = faceNamed(GetParam().face);
    ASSERT_GE(face, 0);
    EXPECT_EQ(cjkFaceInUse(), face);

    Level_Screen* map = enterLevelMap();
    ASSERT_NE(map, nullptr);
    for (int i = 1; i <= 5; ++i) {
        gust::Label* label = map->boardLabel(i);
        ASSERT_NE(label, nullptr);
        SCOPED_TRACE(label->getString());
        gust::TextStyle style;
        style.fontName = label->getFontName();
        style.fontSize = label->getFontSize();
        auto layout = gust::TextLayout::layout(label->getString(), style);
        auto want = gust::FontCache::shared().face({cjk_, face}, style.fontSize);
        ASSERT_NE(want, nullptr);
        ASSERT_FALSE(layout.lines().empty());
        // Every glyph the label's own font lacks comes from the language's face.
        int fromFace = 0;
        for (const auto& line : layout.lines())
            for (const auto& g : line.glyphs) {
                if (g.font == 0) continue;
                EXPECT_EQ(layout.fonts()[g.font], want);
                fromFace += layout.fonts()[g.font] == want;
            }
        EXPECT_GT(fromFace, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, CjkFaceOfLanguage,
                         testing::Values(FaceCase{"zh", "Noto Sans CJK SC"},
                                         FaceCase{"ja", "Noto Sans CJK JP"},
                                         FaceCase{"ko", "Noto Sans CJK KR"}),
                         [](const auto& test) { return std::string(test.param.code); });

TEST_F(CjkFaceTest, ChoosingALanguageChangesTheFace) {
    relaunch(LaunchOptions().language("en"));
    EXPECT_EQ(cjkFaceInUse(), faceNamed("Noto Sans CJK JP"));  // the collection's first face
    struct Pick {
        int flag;
        const char* face;
    };
    for (Pick p : {Pick{0, "Noto Sans CJK SC"}, Pick{6, "Noto Sans CJK JP"},
                   Pick{5, "Noto Sans CJK KR"}, Pick{1, "Noto Sans CJK JP"}}) {
        SCOPED_TRACE(p.flag);
        HelloWorld* menu = enterMainMenu();
        ASSERT_NE(menu, nullptr);
        advance(2.6);
        ASSERT_NE(openChooser(menu->languageButton()), nullptr);
        tap(flagPoint(p.flag));
        EXPECT_EQ(cjkFaceName(LanguageID), std::string(p.face));
        EXPECT_EQ(cjkFaceInUse(), faceNamed(p.face));
        advance(0.5);
    }
}

}  // namespace
