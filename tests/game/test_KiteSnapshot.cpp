// Snapshot, clip and save of the player's kite, checked in the PNG files written.
#include <filesystem>

#include "KiteSaveSet.h"
#include "KiteSnapshot.h"
#include "PictureHelpers.h"
#include "ToolkitTest.h"
#include "engine/OddEntries.h"

using namespace gust;
using pictures::at;

namespace {

constexpr Color4B kGrass{10, 200, 30, 255}, kRed{220, 20, 20, 255}, kBlue{20, 40, 230, 255};

// The background fills the 1024 x 768 picture and the kite covers x from 412 to 612 and y from 234
// to 534, in front of it. The pixel checks below rest on these numbers: x = 611 is the kite's last
// column, and (50, 50) is well outside it.
class KiteSnapshotTest : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        layer = Layer::create();
        scene->addChild(layer);
        background = pictures::solid("bg", 1024, 768, kGrass);
        background->setPosition(512, 384);
        layer->addChild(background);
        kite = pictures::solid("kite", 200, 300, kRed);
        kite->setPosition(512, 384);
        layer->addChild(kite, 5);
    }
    std::string path(const std::string& name) const { return writablePath() + name; }
    // The pictures are written in the background: these read them once they have landed.
    Image load(const std::string& name) const {
        // Without this wait the file could still be missing, or be the one from an earlier save.
        // An unreadable file gives an empty Image.
        writesLand();
        auto image = Image::loadPng(path(name));
        return image ? *image : Image();
    }
    std::vector<char> bytes(const std::string& name) const {
        writesLand();
        return pictures::fileBytes(path(name));
    }
    void expectRgbaPng(const std::string& name, int w, int h) const {
        writesLand();
        auto header = pictures::pngHeader(path(name));
        EXPECT_EQ(header.width, w) << name;
        EXPECT_EQ(header.height, h) << name;
        // Colour type 6 in a PNG header is true colour with an alpha channel.
        EXPECT_EQ(header.colorType, 6) << name << " keeps its alpha";
    }
    // The kite's outline: 200 x 300 at the centre, soft across its width.
    Sprite* kiteMask() {
        Sprite* m = pictures::softMask("mask", 200, 300);
        m->setPosition(512, 384);
        layer->addChild(m);
        return m;
    }
    Layer* layer = nullptr;
    Sprite* background = nullptr;
    Sprite* kite = nullptr;
};

TEST_F(KiteSnapshotTest, SnapshotIsTheWholeLayerUnscaledAtWindowSize) {
    layer->setAnchorPoint({0.5f, 1.f});
    // Squeezed to half its height about its top edge, the layer covers only y from 384 to 768. A
    // snapshot taken that way would have nothing at (5, 5), so the green there shows that the
    // scale was lifted for the drawing.
    layer->setScaleY(0.5f);  // squeezed for a banner
    ASSERT_TRUE(KiteSnapshot::getOnlyKite(layer, kCreateTheKiteSnapshot));
    expectRgbaPng("Image_OnlyKiteSave.png", 1024, 768);
    Image shot = load("Image_OnlyKiteSave.png");
    EXPECT_EQ(at(shot, 5, 5), kGrass) << "the bottom strip is not squeezed away";
    EXPECT_EQ(at(shot, 512, 384), kRed);
    EXPECT_EQ(layer->getScaleY(), 0.5f) << "scale given back";
}

// The dot must be missing from the picture but back on the layer afterwards, its order raised from
// 3 to 1000. The knot phase writes to its own file, the one with a 1 in its name.
TEST_F(KiteSnapshotTest, KnotHidesItsGuidesWhileSnappingAndRaisesThemAfter) {
    Sprite* dot = pictures::solid("dot", 10, 10, kBlue);
    dot->setPosition(100, 100);
    layer->addChild(dot, 3);
    ASSERT_TRUE(KiteSnapshot::getOnlyKite(layer, kKnotSnapshot,
                                          {.hiddenWhileSnapping = {dot},
                                           .beforeClipping = {},
                                           .drawnOverClip = nullptr,
                                           .afterSaving = {},
                                           .settled = {}}));
    EXPECT_EQ(at(load("Image_OnlyKiteSave1.png"), 100, 100), kGrass);
    EXPECT_TRUE(dot->isVisible());
    EXPECT_EQ(dot->getLocalZOrder(), 1000);
}

TEST_F(KiteSnapshotTest, ClipMultipliesByTheMasksAlpha) {
    // This setting supplies the number in the file name Photo_click_3.png.
    settings().setInt("Photo_main", 3);
    // Blue everywhere except a red patch exactly under the mask.
    Sprite* image = pictures::sprite("image", 1024, 768, [](int x, int y) {
        // Rows count from the top here while positions count from the bottom. The mask, 100 x 60
        // at (300, 200), covers x from 250 to 350 and y from 170 to 230, which is rows 538 to 597.
        // Clipping from a wrong place would bring in blue.
        bool under = x >= 250 && x < 350 && y >= 768 - 230 && y < 768 - 170;
        return under ? kRed : kBlue;
    });
    image->setPosition(512, 384);
    Sprite* mask = pictures::softMask("m", 100, 60);
    mask->setPosition(300, 200);
    layer->addChild(image);
    layer->addChild(mask);
    Sprite* clipped = KiteSnapshot::maskedSpriteWithSprite(image, mask, 0, 0);
    ASSERT_NE(clipped, nullptr);
    EXPECT_EQ(clipped->getPosition(), Vec2(300, 200));
    EXPECT_EQ(clipped->getContentSize(), Size(100, 60));
    EXPECT_EQ(image->getPosition(), Vec2(10000, 10000));
    EXPECT_EQ(mask->getPosition(), Vec2(10000, 10000));

    expectRgbaPng("Photo_click_3.png", 100, 60);
    Image clip = load("Photo_click_3.png");
    for (int x : {0, 10, 50, 75, 99}) {
        SCOPED_TRACE(x);
        Color4B p = clip.pixel(x, 30);
        int a = pictures::rampAlpha(x, 100);
        EXPECT_NEAR(p.a, a, 1) << "soft edge kept: multiplied, not thresholded";
        // A fully transparent pixel has no colour worth comparing. At low alpha the colour is less
        // exact, since dividing by a small alpha enlarges rounding errors, so the tolerance
        // depends on the alpha.
        if (a > 0) {
            EXPECT_NEAR(p.r, kRed.r, pictures::straightTolerance(p.a))
                << "the part of the image that lay under the mask";
            EXPECT_NEAR(p.b, kRed.b, pictures::straightTolerance(p.a));
        }
    }
}

TEST_F(KiteSnapshotTest, SaveKiteWritesTheClippedKiteAndAddsItToTheScene) {
    ASSERT_TRUE(KiteSnapshot::getOnlyKite(layer, kCreateTheKiteSnapshot));
    Sprite* clipped = KiteSnapshot::SaveKite(layer, kCreateTheKiteSnapshot, kiteMask());
    ASSERT_NE(clipped, nullptr);
    EXPECT_EQ(clipped->getParent(), layer);
    EXPECT_EQ(clipped->getLocalZOrder(), 100);
    EXPECT_EQ(clipped->getPosition(), Vec2(512, 384));
    // The next scene is built in the same frame: it has the clipped kite (from memory while
    // the file is written) and never half a file.
    const std::string next = KiteSnapshot::kitePicture("Image_Save_Kites.png", "Default_kite.png");
    EXPECT_EQ(next, path("Image_Save_Kites.png"));
    // There must be no wait for the writes before this line: it checks that the clipped kite can
    // be had while its file may still be on the way.
    EXPECT_EQ(at(TextureCache::shared().addImage(next)->getImage(), 611, 384).a, 255);

    // The file keeps the full window size although the mask is 200 x 300, so the kite stays at its
    // place in the picture.
    expectRgbaPng("Image_Save_Kites.png", 1024, 768);
    Image saved = load("Image_Save_Kites.png");
    EXPECT_EQ(at(saved, 50, 50).a, 0) << "transparent around the kite";
    EXPECT_EQ(at(saved, 611, 384).a, 255);
    EXPECT_NEAR(at(saved, 611, 384).r, kRed.r, 1);
    // The mask starts at x = 412, so x = 462 is its column 50 of 200, partly transparent. Red must
    // still be near 220 there: colour stored already multiplied by its alpha would come out
    // darker.
    EXPECT_NEAR(at(saved, 462, 384).a, pictures::rampAlpha(50, 200), 2) << "soft outline";
    EXPECT_NEAR(at(saved, 462, 384).r, kRed.r, 1) << "not darkened at the outline";
    EXPECT_EQ(KiteSnapshot::kitePicture("Image_Save_Kites.png", "Default_kite.png"),
              path("Image_Save_Kites.png"));
}

TEST_F(KiteSnapshotTest, DecorationDrawsItsTailOverTheClipAndKnotHandsBackTheClip) {
    Sprite* tail = pictures::solid("tail", 20, 20, kBlue);
    tail->setPosition(900, 100);  // outside the kite: only in the file because it is drawn over
    bool photoFramesBuilt = false;
    KiteSnapshot::getOnlyKite(layer, kDecorationSnapshot);
    KiteSnapshot::SaveKite(layer, kDecorationSnapshot, kiteMask(),
                           {.hiddenWhileSnapping = {},
                            .beforeClipping = [&] { photoFramesBuilt = true; },
                            .drawnOverClip = tail,
                            .afterSaving = {},
                            .settled = {}});
    // The callback has run by the time SaveKite returns, without waiting for the files.
    EXPECT_TRUE(photoFramesBuilt);
    EXPECT_EQ(at(load("Image_Save_Kites.png"), 900, 100), kBlue);

    Sprite* handedBack = nullptr;
    KiteSnapshot::getOnlyKite(layer, kKnotSnapshot);
    // In the knot phase the caller gets the clipped sprite through afterSaving as well as from the
    // return value, and its order is 0 instead of the 100 given in the first phase.
    Sprite* clipped = KiteSnapshot::SaveKite(layer, kKnotSnapshot, kiteMask(),
                                             {.hiddenWhileSnapping = {},
                                              .beforeClipping = {},
                                              .drawnOverClip = nullptr,
                                              .afterSaving = [&](Sprite* s) { handedBack = s; },
                                              .settled = {}});
    EXPECT_EQ(handedBack, clipped);
    EXPECT_EQ(clipped->getLocalZOrder(), 0);
    EXPECT_TRUE(fileWritten("Image_Save_Kites1.png"));
}

// Both rounds write the same file names with no wait between them, so the order of the background
// writes matters too. The second kite fills the window in blue; red at (611, 384) would mean that
// the first snapshot was clipped or that its file landed last.
TEST_F(KiteSnapshotTest, LaterSnapshotWinsAndIsTheOneClipped) {
    KiteSnapshot::getOnlyKite(layer, kCreateTheKiteSnapshot);
    KiteSnapshot::SaveKite(layer, kCreateTheKiteSnapshot, kiteMask());
    // The next phase's scene, with a blue kite.
    layer = Layer::create();
    scene->addChild(layer);
    Sprite* blueKite = pictures::solid("blue kite", 1024, 768, kBlue);
    blueKite->setPosition(512, 384);
    layer->addChild(blueKite);
    KiteSnapshot::getOnlyKite(layer, kDecorationSnapshot);
    KiteSnapshot::SaveKite(layer, kDecorationSnapshot, kiteMask());
    EXPECT_EQ(at(load("Image_Save_Kites.png"), 611, 384), kBlue);
}

TEST_F(KiteSnapshotTest, FailedSaveLeavesTheOldFileWhole) {
    KiteSnapshot::getOnlyKite(layer, kCreateTheKiteSnapshot);
    KiteSnapshot::SaveKite(layer, kCreateTheKiteSnapshot, kiteMask());
    const std::vector<char> before = bytes("Image_Save_Kites.png");
    const std::vector<char> snapshotBefore = bytes("Image_OnlyKiteSave.png");
    const std::vector<char> photoBefore = bytes("Photo_click_0.png");
    // Without this check, two missing files would compare as equal further down and the test would
    // pass for nothing.
    ASSERT_FALSE(before.empty());
    // The tint changes the kite's colour, so a save that wrongly went through would leave
    // different bytes.
    kite->setColor({0, 0, 255});
    {
        oddentries::FullFor full(".Image_Save_Kites.png.tmp");  // the clipped kite's temporary
        KiteSnapshot::getOnlyKite(layer, kCreateTheKiteSnapshot);
        // The scene goes on with the kite it shows; the failure is known once the files land.
        EXPECT_NE(KiteSnapshot::SaveKite(layer, kCreateTheKiteSnapshot, kiteMask()), nullptr);
        // The wait belongs inside the block: the background write has to meet the failure while
        // the object that causes it still exists.
        writesLand();
    }
    EXPECT_EQ(bytes("Image_Save_Kites.png"), before);
    // The other two pictures of the save, already written, are the earlier ones again.
    EXPECT_EQ(bytes("Image_OnlyKiteSave.png"), snapshotBefore);
    EXPECT_EQ(bytes("Photo_click_0.png"), photoBefore);
    EXPECT_FALSE(std::filesystem::exists(path(KiteSaveSet::kJournal)));
    EXPECT_EQ(KiteSnapshot::kitePicture("Image_Save_Kites.png", "Default_kite.png"),
              path("Image_Save_Kites.png"));
}

// What a killed save leaves, and what the next start makes of it: the earlier set while the
// journal is there, the new set once it is gone.
TEST_F(KiteSnapshotTest, ASaveCutShortComesBackAsTheEarlierSet) {
    // ASSERT_TRUE inside a lambda leaves only the lambda, so after a failed write the test itself
    // goes on.
    auto write = [this](const std::string& name, const std::string& text) {
        ASSERT_TRUE(gust::FileUtils::writeFileAtomic(path(name), text.data(), text.size()));
    };
    auto text = [this](const std::string& name) {
        const std::vector<char> bytes = pictures::fileBytes(path(name));
        return std::string(bytes.begin(), bytes.end());
    };
    const std::vector<std::string> set = {"a.png", "b.png", "c.png"};
    write("a.png", "old a");
    write("b.png", "old b");  // c.png was never saved
    // No commit follows, which stands for the kill. Recovery then puts "old a" back over "new a",
    // leaves b.png as it was, and deletes c.png, which did not exist when the save began. The
    // journal and the .old copy go as well.
    ASSERT_TRUE(KiteSaveSet::begin(set));
    write("a.png", "new a");
    write("c.png", "new c");
    KiteSaveSet::recover(writablePath());  // the next start
    EXPECT_EQ(text("a.png"), "old a");
    EXPECT_EQ(text("b.png"), "old b");
    EXPECT_FALSE(std::filesystem::exists(path("c.png")));
    EXPECT_FALSE(std::filesystem::exists(path(KiteSaveSet::kJournal)));
    EXPECT_FALSE(std::filesystem::exists(path(".a.png.old")));

    ASSERT_TRUE(KiteSaveSet::begin(set));
    for (const std::string& name : set) write(name, "new " + name);
    KiteSaveSet::commit();
    // After the commit there is no journal, so this leftover copy must be deleted and not put
    // back: b.png has to keep its new text.
    write(".b.png.old", "left by a kill after the commit");
    KiteSaveSet::recover(writablePath());
    for (const std::string& name : set) EXPECT_EQ(text(name), "new " + name);
    EXPECT_FALSE(std::filesystem::exists(path(".b.png.old")));
}

// A scene asks for a saved kite several times while it is built: the picture read stays until
// the file is written again.
TEST_F(KiteSnapshotTest, ASavedKiteAskedForAgainIsReadOnceUntilItsFileChanges) {
    isFromLevel = 0;
    ASSERT_TRUE(Image(4, 4).savePng(path("Image_Save_Kites1.png")));
    const std::string file = KiteSnapshot::kitePicture("Image_Save_Kites1.png", "ph5_kite1.png");
    ASSERT_EQ(file, path("Image_Save_Kites1.png"));
    Texture* first = TextureCache::shared().textureForKey(file);
    EXPECT_EQ(KiteSnapshot::kitePicture("Image_Save_Kites1.png", "ph5_kite1.png"), file);
    // The same texture object under the same key shows that the second request used the cache.
    EXPECT_EQ(TextureCache::shared().textureForKey(file), first) << "not read again";

    // The new size makes the two pictures easy to tell apart: a width of 4 below would be the old
    // texture.
    ASSERT_TRUE(Image(6, 6).savePng(path("Image_Save_Kites1.png")));
    EXPECT_EQ(KiteSnapshot::kitePicture("Image_Save_Kites1.png", "ph5_kite1.png"), file);
    EXPECT_EQ(TextureCache::shared().textureForKey(file)->getPixelsWide(), 6) << "read anew";
}

struct ReaderCase {
    const char* name;
    // The text "large png cut short" is special too: the test builds that file itself. Other text
    // is written as it stands, and an empty string makes an empty file, unlike nullptr.
    const char* fileContent;  // nullptr: no file; "png": a real picture
    int fromLevel;
    bool usesSaved;
};
void PrintTo(const ReaderCase& c, std::ostream* os) {
    *os << c.name;
}

class ReaderRule : public KiteSnapshotTest, public ::testing::WithParamInterface<ReaderCase> {};

// Asked for at once, or read ahead first (decoding side by side, waited for when asked).
TEST_P(ReaderRule, UsesTheSavedKiteOnlyWhenPlayedThroughAndReadable) {
    const ReaderCase& c = GetParam();
    const std::string content = c.fileContent ? c.fileContent : "";
    if (content == "png") {
        ASSERT_TRUE(Image(4, 4).savePng(path("Image_Save_Kites1.png")));
    } else if (content == "large png cut short") {
        // Large enough to be decoded on the pool, where the decoding fails.
        Image noise(300, 300);
        // The casts wrap at 256, which gives noisy pixels that compress badly and keep the file
        // large.
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 300; ++x)
                noise.setPixel(x, y,
                               {uint8_t(x * 7 + y * 13), uint8_t(x * y), uint8_t(y * 31), 255});
        std::vector<uint8_t> bytes = noise.encodePng();
        // Guards the case: a smaller file might not take the path for large pictures that it is
        // meant to test.
        ASSERT_GT(bytes.size(), 32u * 1024);
        // Cutting off the second half keeps the start of the file, so it still looks like a PNG
        // until its data runs out.
        bytes.resize(bytes.size() / 2);
        std::ofstream(path("Image_Save_Kites1.png"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    } else if (c.fileContent) {
        std::ofstream(path("Image_Save_Kites1.png")) << c.fileContent;
    }
    isFromLevel = c.fromLevel;
    for (bool ahead : {false, true}) {
        SCOPED_TRACE(ahead ? "read ahead" : "asked for at once");
        // Without this, the second round could be answered from the texture that the first one
        // loaded.
        TextureCache::shared().removeAllTextures();
        // The second name has no file in this test; reading ahead has to put up with that.
        if (ahead) KiteSnapshot::readAhead({"Image_Save_Kites1.png", "Image_Save_Kites.png"});
        EXPECT_EQ(KiteSnapshot::kitePicture("Image_Save_Kites1.png", "ph5_kite1.png"),
                  c.usesSaved ? path("Image_Save_Kites1.png") : std::string("ph5_kite1.png"));
    }
}

// What was read ahead is what the scene gets: one reading, not two.
TEST_F(KiteSnapshotTest, APictureReadAheadIsNotReadAgain) {
    isFromLevel = 0;
    ASSERT_TRUE(Image(4, 4).savePng(path("Image_Save_Kites1.png")));
    KiteSnapshot::readAhead({"Image_Save_Kites1.png", "Image_Save_Kites.png"});
    // The texture is in the cache under its full path as soon as readAhead returns. kitePicture
    // must find this same object, not replace it.
    Texture* ahead = TextureCache::shared().textureForKey(path("Image_Save_Kites1.png"));
    ASSERT_NE(ahead, nullptr);
    EXPECT_EQ(TextureCache::shared().textureForKey(path("Image_Save_Kites.png")), nullptr)
        << "no file, nothing read";
    EXPECT_EQ(KiteSnapshot::kitePicture("Image_Save_Kites1.png", "ph5_kite1.png"),
              path("Image_Save_Kites1.png"));
    EXPECT_EQ(TextureCache::shared().textureForKey(path("Image_Save_Kites1.png")), ahead);
}

// The second row has a readable picture and differs from the first only in fromLevel, so it tests
// that rule alone. The rows after it are played through and fail because of the file.
INSTANTIATE_TEST_SUITE_P(KiteSnapshot, ReaderRule,
                         ::testing::Values(ReaderCase{"played through", "png", 0, true},
                                           ReaderCase{"from the level map", "png", 1, false},
                                           ReaderCase{"never saved", nullptr, 0, false},
                                           ReaderCase{"not a picture", "half a kite", 0, false},
                                           ReaderCase{"cut short", "large png cut short", 0, false},
                                           ReaderCase{"empty file", "", 0, false}),
                         [](const auto& test) { return ToolkitTest::caseName(test.param.name); });

}  // namespace
