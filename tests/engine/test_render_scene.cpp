#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "RenderFixture.h"
#include "core/Transition.h"
#include "core/SceneDrawing.h"
#include "render/DrawNode.h"
#include "render/RenderTarget.h"
#include "render/Sprite.h"

using namespace gust;
using gust::test::RenderTest;

namespace {
Texture* discTexture(const std::string& key, int size, Color4B c) {
    Image img(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float d = std::hypot(x + 0.5f - size / 2.f, y + 0.5f - size / 2.f) / (size / 2.f);
            uint8_t a = uint8_t(std::clamp((1 - d) * 3, 0.f, 1.f) * 255);
            img.setPixel(x, y, {c.r, uint8_t(c.g + (y * 100 / size)), c.b, a});
        }
    return TextureCache::shared().addImage(std::move(img), key);
}
}  // namespace

// A small scene of every kind of drawing, written under the build folder to be looked at, and
// rendered twice to the same bytes.
TEST_F(RenderTest, DemoSceneRendersTheSameBytesEveryTime) {
    for (int i = 0; i < 8; ++i) {
        Sprite* s = Sprite::createWithTexture(discTexture("disc", 96, {230, 80, 40, 255}));
        s->setPosition(120.f + i * 110, 560);
        s->setRotation(i * 40.f);
        s->setScale(0.6f + i * 0.15f, 0.9f);
        s->setOpacity(uint8_t(255 - i * 20));
        scene->addChild(s);
    }
    DrawNode* d = DrawNode::create();
    Vec2 kite[4] = {{512, 120}, {640, 300}, {512, 460}, {384, 300}};
    d->drawPolygon(kite, 4, {0.9f, 0.8f, 0.2f, 1}, 4, {0.3f, 0.1f, 0, 1});
    d->drawSegment({512, 120}, {300, 40}, 2, {1, 1, 1, 1});
    for (int i = 0; i < 6; ++i)
        d->drawDot({700.f + i * 50, 200}, 6.f + i * 3, {0.2f, 0.4f, 1, 0.7f});
    scene->addChild(d);
    RenderTarget* rt = RenderTarget::create(200, 150);
    rt->beginWithClear(0.1f, 0.5f, 0.2f, 1);
    Sprite* inner = Sprite::createWithTexture(discTexture("disc2", 64, {40, 40, 230, 255}));
    inner->setPosition(60, 100);  // upper left of the target
    rt->visitNode(inner);
    rt->end();
    rt->setPosition(150, 150);
    scene->addChild(rt);

    Image a = frame(), b = frame();
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a.savePng(std::string(TEST_BINARY_DIR) + "/demo_scene.png"));
    EXPECT_EQ(a.pixel(512, 768 - 300), (Color4B{230, 204, 51, 255}));  // the kite's middle
    // Fade overlay: half black over everything.
    Renderer r(&a);
    drawFullScreenOverlay(r, {0, 0, 0}, 128);
    EXPECT_EQ(a.pixel(512, 768 - 300), (Color4B{115, 102, 25, 255}));
}

// While a fade shows the outgoing scene, the incoming scene's pictures get the copies their
// draws read (the premultiplied twin of a see-through picture drawn turned, or of a large one
// copied 1:1: its draws would make it a frame or two in, in the frame); the frames after the
// fade are the bytes of the same scene shown at once.
TEST_F(RenderTest, AFadeReadiesTheIncomingPicturesAndTheyDrawTheSameBytes) {
    useDesign(96, 64);
    Director* director = Director::getInstance();
    for (auto [turn, side] : {std::pair{10.0f, 48}, std::pair{0.0f, 1100}}) {
        SCOPED_TRACE(turn);
        auto sceneOf = [turn](Texture* picture) {
            Scene* shown = Scene::create();
            Sprite* sprite = Sprite::createWithTexture(picture);
            sprite->setRotation(turn);
            sprite->setPosition(48, 32);
            shown->addChild(sprite);
            return shown;
        };
        director->replaceScene(sceneOf(discTexture("shown at once", side, {200, 60, 20, 255})));
        director->mainLoop();
        const Image atOnce = frame();

        Texture* incoming = discTexture("after a fade", side, {200, 60, 20, 255});
        director->replaceScene(TransitionFade::create(1.0f, sceneOf(incoming)));
        director->mainLoop();
        frame();  // the outgoing scene, while the incoming one's picture is readied
        for (int i = 0; i < 5000 && !incoming->premultipliedCache()->valid(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));  // a bound against a hang
        EXPECT_TRUE(incoming->premultipliedCache()->valid()) << "made before its first draw";
        for (int i = 0; i < 70; ++i) director->mainLoop();  // the fade is over
        EXPECT_EQ(frame(), atOnce);
    }
}
