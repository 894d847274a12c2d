#include <gtest/gtest.h>

#include <filesystem>

#include "EventRecorder.h"
#include "RenderFixture.h"
#include "platform/FileUtils.h"
#include "render/DrawNode.h"
#include "render/RenderTarget.h"
#include "render/Sprite.h"

using namespace gust;
using gust::test::RenderTest;

namespace {
Sprite* cornerSprite(Texture* t) {
    Sprite* s = Sprite::createWithTexture(t);
    s->setAnchorPoint({0, 0});
    return s;
}
}  // namespace

// A picture with a red top row and a blue bottom row drawn at the target's origin.
TEST_F(RenderTest, TargetOrientationThroughReadBackSaveAndSprites) {
    std::string dir = std::string(TEST_BINARY_DIR) + "/render_target/";
    std::filesystem::remove_all(dir);
    FileUtils::shared().setWritablePath(dir);
    RenderTarget* rt = RenderTarget::create(4, 2);
    rt->beginWithClear(0, 0, 0, 0);
    rt->visitNode(cornerSprite(rowsTexture("rb", 4, {kRed, kBlue})));
    rt->end();

    // Stored bottom-up, like a framebuffer.
    EXPECT_EQ(rt->getTexture()->getImage().pixel(0, 0), kBlue);
    EXPECT_TRUE(rt->getTexture()->isFlippedOrigin());
    // Read back and saved upright.
    Image up = rt->newImage();
    EXPECT_EQ(up.pixel(0, 0), kRed);
    EXPECT_EQ(up.pixel(3, 1), kBlue);
    ASSERT_TRUE(rt->saveToFile("rt.png", true));
    auto saved = Image::loadPng(dir + "rt.png");
    ASSERT_TRUE(saved);
    EXPECT_EQ(*saved, up);

    // On screen: the plain texture is upside down, the flipped sprite upright.
    useDesign(4, 2);
    Sprite* plain = cornerSprite(rt->getTexture());
    scene->addChild(plain);
    EXPECT_EQ(frame().pixel(0, 0), kBlue);
    plain->setFlipY(true);
    EXPECT_EQ(frame().pixel(0, 0), kRed);
    EXPECT_EQ(rt->getSprite()->getTexture(), rt->getTexture());
    EXPECT_TRUE(rt->getSprite()->isFlipY());
}

TEST_F(RenderTest, TargetPlacedInTheSceneShowsUprightAroundItsPosition) {
    useDesign(4, 2);
    RenderTarget* rt = RenderTarget::create(4, 2);
    rt->beginWithClear(0, 0, 0, 0);
    rt->visitNode(cornerSprite(rowsTexture("rb", 4, {kRed, kBlue})));
    rt->end();
    rt->setPosition(2, 1);
    scene->addChild(rt);
    Image img = frame();
    EXPECT_EQ(img.pixel(1, 0), kRed);
    EXPECT_EQ(img.pixel(1, 1), kBlue);
}

// The cutting stamp: a snapshot cleared to opaque black, then a brush drawn with (0, 1 - As)
// into the alpha channel only.
TEST_F(RenderTest, AlphaOnlyStampErasesAlphaAndKeepsColour) {
    RenderTarget* rt = RenderTarget::create(4, 4);
    rt->beginWithClear(0.2f, 0.4f, 0.6f, 1);
    Sprite* brush =
        cornerSprite(rowsTexture("brush", 2, {{255, 255, 255, 255}, {255, 255, 255, 64}}));
    brush->setBlendFunc({BlendFactor::Zero, BlendFactor::OneMinusSrcAlpha});
    rt->setColorMask(ColorMask::alphaOnly());
    rt->visitNode(brush);
    rt->setColorMask(ColorMask::all());
    rt->end();
    Image img = rt->newImage();
    EXPECT_EQ(img.pixel(0, 2), (Color4B{0, 0, 0, 0}));  // under the opaque row: nothing left
    Color4B soft = img.pixel(0, 3);                     // 255 * (1 - 64/255), colour kept
    EXPECT_EQ(soft.a, 191);
    EXPECT_NEAR(soft.r, 51, 1);
    EXPECT_NEAR(soft.g, 102, 1);
    EXPECT_NEAR(soft.b, 153, 1);
    EXPECT_EQ(img.pixel(3, 3), (Color4B{51, 102, 153, 255}));  // outside the brush
}

// The kite clip: the mask drawn with (1, 0), then the picture with (Ad, 0).
TEST_F(RenderTest, ClipByDestinationAlphaKeepsSoftEdges) {
    RenderTarget* rt = RenderTarget::create(2, 1);
    rt->begin();
    Sprite* mask = cornerSprite(rowsTexture("mask", 1, {{0, 0, 0, 128}}));
    mask->setScaleX(2);
    mask->getTexture()->setAliasTexParameters();
    mask->setBlendFunc(BlendFunc::DISABLE);
    rt->visitNode(mask);
    Sprite* picture = cornerSprite(rowsTexture("pic", 2, {{200, 100, 50, 255}}));
    picture->setBlendFunc({BlendFactor::DstAlpha, BlendFactor::Zero});
    rt->visitNode(picture);
    rt->end();
    // The picture's colour at the mask's alpha (straight again, within the rounding).
    EXPECT_EQ(rt->newImage().pixel(1, 0), (Color4B{199, 100, 50, 128}));
}

TEST_F(RenderTest, SaveWithoutAlphaAndRefusedSizes) {
    std::string dir = std::string(TEST_BINARY_DIR) + "/render_target_rgb/";
    FileUtils::shared().setWritablePath(dir);
    RenderTarget* rt = RenderTarget::create(3, 3);
    rt->beginWithClear(1, 0, 0, 0.5f);
    rt->end();
    EventRecorder rec;
    ASSERT_TRUE(rt->saveToFile("rgb.png", false));
    auto back = Image::loadPng(dir + "rgb.png");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pixel(1, 1), kRed);
    EXPECT_FALSE(RenderTarget::create(0, 10));
    EXPECT_FALSE(RenderTarget::create(100000, 100000));
    EXPECT_FALSE(rt->saveToFile("no/such/dir/x.png"));
    // Every save is reported, by the name it was given.
    EXPECT_EQ(rec.dumped(),
              (std::vector<std::string>{
                  R"({"ev":"file","op":"write","name":"rgb.png","ok":true})",
                  R"({"ev":"file","op":"write","name":"no/such/dir/x.png","ok":false})"}));
}

TEST_F(RenderTest, DrawNodeShapesInNodeSpace) {
    useDesign(10, 10);
    DrawNode* d = DrawNode::create();
    d->drawDot({2, 2}, 1.5f, {1, 0, 0, 1});
    d->drawSegment({5, 8.5f}, {9, 8.5f}, 0.5f, {0, 1, 0, 1});
    Vec2 square[4] = {{6, 1}, {9, 1}, {9, 4}, {6, 4}};
    d->drawPolygon(square, 4, {0, 0, 1, 1}, 0, {});
    scene->addChild(d);
    Image img = frame();  // frame row = 9 - design y
    EXPECT_EQ(img.pixel(2, 7), kRed);
    EXPECT_EQ(img.pixel(0, 9), kBlack);
    EXPECT_EQ(img.pixel(7, 1), kGreen);
    EXPECT_EQ(img.pixel(7, 0), kBlack);
    EXPECT_EQ(img.pixel(7, 7), kBlue);
    EXPECT_EQ(img.pixel(9, 7), kBlack);
    d->clear();
    EXPECT_EQ(frame().pixel(7, 7), kBlack);
}
