/*
 * Checks sprites by drawing small scenes and reading single pixels, and by asking for sizes and
 * texture rectangles. Test textures come from rowsTexture, which is given a cache key, a width and
 * one colour for each row from the top. The texture cache, the log and the file search paths are
 * shared objects: log sinks added here capture local counters and so have to be removed before the
 * test returns.
 */
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "TestDirs.h"
#include "actions/Animate.h"
#include "platform/FileUtils.h"
#include "platform/Log.h"
#include "render/Sprite.h"

using namespace gust;
using gust::test::RenderTest;

// Red is the texture's first row and must appear on top. The sprite covers design y 1 to 3, so in
// a frame 6 high its top row is frame row 3 and blue is row 4. Flipping swaps the two.
TEST_F(RenderTest, SpriteDrawsItsTextureUprightWhereItStands) {
    useDesign(8, 6);
    Sprite* s = Sprite::createWithTexture(rowsTexture("rows", 2, {kRed, kBlue}));
    s->setAnchorPoint({0, 0});
    s->setPosition(1, 1);  // design rows 1..3 from the bottom = frame rows 3..4
    scene->addChild(s);
    Image img = frame();
    EXPECT_EQ(img.pixel(1, 3), kRed);
    EXPECT_EQ(img.pixel(2, 4), kBlue);
    EXPECT_EQ(img.pixel(0, 3), kBlack);
    EXPECT_EQ(img.pixel(1, 2), kBlack);
    s->setFlipY(true);
    EXPECT_EQ(frame().pixel(1, 3), kBlue);
}

// The texture is 4 by 1, stretched to fill the 4 by 4 frame. White times red is red, and 128 of
// 255 over black leaves 128.
TEST_F(RenderTest, SpriteColourAndOpacityTintItsPicture) {
    useDesign(4, 4);
    Sprite* s = Sprite::createWithTexture(rowsTexture("white", 4, {{255, 255, 255, 255}}));
    s->setScale(1, 4);
    s->setAnchorPoint({0, 0});
    s->setColor({255, 0, 0});
    s->setOpacity(128);
    scene->addChild(s);
    // (255, 0, 0) at alpha 128 over opaque black, which stays opaque.
    EXPECT_EQ(frame().pixel(2, 2), (Color4B{128, 0, 0, 255}));
}

// A new texture brings its full size, 5 by 4, while a frame brings only the size of its rectangle,
// 2 by 2. A sprite without a picture has no size.
TEST_F(RenderTest, ChangingThePictureTakesItsSize) {
    Sprite* s = Sprite::createWithTexture(rowsTexture("a", 3, {kRed, kRed}));
    EXPECT_EQ(s->getContentSize(), (Size{3, 2}));
    s->setTexture(rowsTexture("b", 5, {kRed, kRed, kRed, kRed}));
    EXPECT_EQ(s->getContentSize(), (Size{5, 4}));
    s->setDisplayFrame(SpriteFrame::createWithTexture(s->getTexture(), {1, 1, 2, 2}));
    EXPECT_EQ(s->getContentSize(), (Size{2, 2}));
    EXPECT_EQ(Sprite::create()->getContentSize(), (Size{0, 0}));
}

TEST_F(RenderTest, MissingPictureGivesAPlaceholderLoggedOncePerName) {
    int lines = 0;
    int sink = Log::addSink(
        [&](const std::string& l) { lines += l.find("nope.png") != std::string::npos; });
    Sprite* a = Sprite::create("nope.png");
    Sprite* b = Sprite::create("nope.png");
    // Removed before the ASSERT, which may leave the test early while the sink still refers to the
    // local counter.
    Log::removeSink(sink);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(a->getContentSize(), (Size{16, 16}));
    EXPECT_TRUE(TextureCache::shared().isMissing(a->getTexture()));
    EXPECT_EQ(a->getTexture()->getImage().pixel(0, 0), (Color4B{255, 0, 255, 255}));
}

TEST_F(RenderTest, NodesKeepTexturesAliveAfterTheCacheDropsThem) {
    auto& cache = TextureCache::shared();
    Sprite* s = Sprite::createWithTexture(rowsTexture("kept", 2, {kGreen}));
    rowsTexture("unused", 2, {kGreen});
    scene->addChild(s);
    // The sprite must be in the scene by now, as the pool gives up its own hold on it. Until then
    // new textures may still be held by the pool too, and "unused" would count as used.
    frames(1);  // drains the autorelease pool
    cache.removeUnusedTextures();
    EXPECT_TRUE(cache.textureForKey("kept"));
    EXPECT_FALSE(cache.textureForKey("unused"));
    cache.removeAllTextures();
    EXPECT_EQ(cache.size(), 0u);
    // The cache is empty, but the sprite holds its texture itself and can still read the pixels.
    EXPECT_EQ(s->getTexture()->getImage().pixel(1, 0), kGreen);
}

TEST_F(RenderTest, AnimateShowsEachFrameForItsDelayAndCanRestore) {
    Texture* t = rowsTexture("strip", 3, {kRed});
    std::vector<SpriteFrame*> frames3;
    for (int i = 0; i < 3; ++i)
        frames3.push_back(SpriteFrame::createWithTexture(t, {float(i), 0, 1, 1}));
    Sprite* s = Sprite::createWithTexture(rowsTexture("first", 2, {kBlue}));
    scene->addChild(s);
    Animation* anim = Animation::createWithSpriteFrames(frames3, 0.5f);
    anim->setRestoreOriginalFrame(true);
    s->runAction(Animate::create(anim));
    // The first field is the time to move on by, not a moment: the checks fall at 0.25, 0.75 and
    // 1.25, each in the middle of a frame shown for 0.5. The x of the texture rectangle tells
    // which frame is showing.
    struct Step {
        double at;
        float x;
    } steps[] = {{0.25, 0}, {0.5, 1}, {0.5, 2}};
    for (auto& st : steps) {
        seconds(st.at);
        EXPECT_EQ(s->getTextureRect().origin.x, st.x) << st.at;
        EXPECT_EQ(s->getTexture(), t);
    }
    // 1.75 is past the full 1.5, so the action is gone and the sprite has its 2 by 1 picture
    // again.
    seconds(0.5);
    EXPECT_EQ(s->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(s->getContentSize(), (Size{2, 1}));  // the original picture is back
}

// Larger pictures are decoded on the decode pool: the texture has the header's size at once,
// the pixels are the file's, and a file whose pixels cannot be decoded is reported as missing
// (logged once) and then gives the placeholder.
TEST_F(RenderTest, PicturesDecodedOnThePoolMatchTheFileOrAreMissing) {
    std::string dir = gust::test::scratchDir("pool_pictures").string();
    FileUtils::shared().setSearchPaths({dir});
    Image noisy(96, 80);
    // A fixed seed gives the same noise on every run. Noise hardly compresses, which keeps the PNG
    // above the size checked below; even colour would shrink to far less. Alpha is 128 plus 0 to
    // 127, so no pixel is fully transparent.
    uint32_t state = 7;
    for (int y = 0; y < noisy.height(); ++y)
        for (int x = 0; x < noisy.width(); ++x) {
            state = state * 1664525u + 1013904223u;
            noisy.setPixel(x, y,
                           {uint8_t(state >> 24), uint8_t(state >> 16), uint8_t(state >> 8),
                            uint8_t(128 + (state >> 25))});
        }
    auto bytes = noisy.encodePng();
    ASSERT_GT(bytes.size(), 16u * 1024);  // large enough to go to the pool
    ASSERT_TRUE(noisy.savePng(dir + "/noisy.png"));
    std::vector<uint8_t> broken = bytes;
    // Damages a byte every 97 but spares the start and the last 12. A PNG's signature and header
    // chunk take the first 33 bytes, so the size can still be read while the pixel data is spoilt.
    for (size_t i = 60; i < broken.size() - 12; i += 97) broken[i] ^= 0x41;
    ASSERT_TRUE(FileUtils::writeFileAtomic(dir + "/broken.png", broken.data(), broken.size()));

    auto& cache = TextureCache::shared();
    Texture* good = cache.addImage("noisy.png");
    EXPECT_EQ(good->getContentSize(), (Size{96, 80}));
    EXPECT_TRUE(good->getImage() == noisy);
    EXPECT_FALSE(cache.isMissing(good));

    int lines = 0;
    int sink = Log::addSink(
        [&](const std::string& l) { lines += l.find("broken.png") != std::string::npos; });
    Texture* bad = cache.addImage("broken.png");
    // The header's size is there although the pixels will fail. Once the failure is known, the
    // pixels are the placeholder's, and asking for the name again returns the placeholder itself
    // without a second log line.
    EXPECT_EQ(bad->getContentSize(), (Size{96, 80}));
    EXPECT_TRUE(cache.isMissing(bad));
    EXPECT_EQ(bad->getImage().pixel(0, 0), (Color4B{255, 0, 255, 255}));
    EXPECT_TRUE(cache.isMissing(cache.addImage("broken.png")));
    EXPECT_EQ(cache.addImage("broken.png"), cache.placeholder());
    Log::removeSink(sink);
    EXPECT_EQ(lines, 1);
}
