// The GPU renderer against the software one: the same scenes drawn by both and compared, its
// batching, its refresh of changed pictures and a lost context that keeps the child's paint.
// Runs in a hidden window of a display (Xvfb with Mesa's software GL in CI); skipped where no
// GL 3 context can be made.
#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>

#include "Compare.h"
#include "GlContext.h"
#include "core/Director.h"
#include "platform/Log.h"
#include "render/DrawNode.h"
#include "render/RenderTarget.h"
#include "render/Renderer.h"
#include "render/Sprite.h"
#include "render/Texture.h"

using namespace gust;

namespace {

constexpr int kSize = 128;
using Scene = std::function<void(Renderer&)>;

class GlRendererTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Log::setStderr(false);
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            why_ = SDL_GetError();
            return;
        }
        window_ =
            SDL_CreateWindow("gl test", 0, 0, kSize, kSize, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window_) {
            why_ = SDL_GetError();
            return;
        }
        gl_ = desktop::GlContext::open(window_, &why_).release();
    }
    static void TearDownTestSuite() {
        delete gl_;
        gl_ = nullptr;
        if (window_) SDL_DestroyWindow(window_);
        window_ = nullptr;
        SDL_Quit();
        Log::setStderr(true);
    }
    void SetUp() override {
        if (!gl_) GTEST_SKIP() << "no GL 3 context: " << why_;
        Director::getInstance()->reset();
    }
    void TearDown() override { Director::getInstance()->reset(); }

    GlRenderBackend& gpu() { return gl_->backend(); }

    static Image software(const Scene& scene) {
        Image frame(kSize, kSize);
        Renderer r(&frame);
        scene(r);
        r.backend().finish();
        return frame;
    }
    Image gpuDrawn(const Scene& scene) {
        gpu().setFrame(0, 0, kSize, kSize, kSize);
        gpu().clearWindow({0, 0, 0, 255});
        Renderer r(gpu());
        scene(r);
        gpu().finish();
        Image frame = gpu().readFrame();
        gl_->swap();
        return frame;
    }

    static inline SDL_Window* window_ = nullptr;
    static inline desktop::GlContext* gl_ = nullptr;
    static inline std::string why_;
};

// Left half blue, right half red, top row brighter: sampling that strays out of a half, or
// rows that come out upside down, show.
Texture* halves() {
    Image img(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            img.setPixel(x, y,
                         x < 4 ? Color4B{0, 0, uint8_t(y == 0 ? 255 : 160), 255}
                               : Color4B{uint8_t(y == 0 ? 255 : 160), 0, 0, 255});
    return Texture::createWithImage(std::move(img));
}

// A see-through disc on a square: every alpha from 0 to 255 is drawn.
Texture* softDisc() {
    Image img(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            float dx = x - 15.5f, dy = y - 15.5f, d = std::sqrt(dx * dx + dy * dy) / 16.f;
            img.setPixel(x, y,
                         {255, uint8_t(x * 8), 40, uint8_t(std::clamp(1 - d, 0.f, 1.f) * 255)});
        }
    return Texture::createWithImage(std::move(img));
}

void background(Renderer& r) {
    r.fillSurface({40, 90, 160, 255}, BlendFunc::DISABLE);
    Vec2 band[4] = {{0, 0}, {kSize, 0}, {kSize, 40}, {0, 40}};
    r.drawSolidPolygon(band, {}, {230, 200, 60, 255}, BlendFunc::DISABLE);
}

AffineTransform placed(float x, float y, float scale = 1, float degrees = 0) {
    float a = degreesToRadians(degrees), c = std::cos(a) * scale, s = std::sin(a) * scale;
    return {c, s, -s, c, x, y};
}

struct SceneCase {
    const char* name;
    Scene draw;
};

const SceneCase kScenes[] = {
    // The blends whose colour does not hang on the frame's alpha (a window may keep none);
    // all five against the compositing rules are checked below.
    {"blends",
     [](Renderer& r) {
         background(r);
         RefPtr<Texture> disc = softDisc();
         const BlendFunc blends[] = {BlendFunc::ALPHA_NON_PREMULTIPLIED,
                                     BlendFunc::ADDITIVE,
                                     {BlendFactor::Zero, BlendFactor::OneMinusSrcAlpha}};
         for (int i = 0; i < 3; ++i)
             r.drawTexture(*disc, {0, 0, 32, 32}, placed(4.f + 36 * i, 20 + 16 * (i % 2)),
                           blends[i], {255, 255, 255, uint8_t(255 - 60 * i)});
         r.drawTexture(*disc, {0, 0, 32, 32}, placed(40, 80), BlendFunc::ALPHA_NON_PREMULTIPLIED,
                       {90, 255, 120, 200});
     }},
    {"shapes",
     [](Renderer& r) {
         background(r);
         Vec2 ell[6] = {{10, 10}, {60, 10}, {60, 30}, {30, 30}, {30, 70}, {10, 70}};
         r.drawSolidPolygon(ell, {}, {250, 250, 250, 255}, BlendFunc::ALPHA_NON_PREMULTIPLIED);
         Vec2 star[10];
         for (int i = 0; i < 10; ++i) {
             float a = degreesToRadians(36.f * i), radius = i % 2 ? 12.f : 30.f;
             star[i] = {90 + radius * std::sin(a), 90 - radius * std::cos(a)};
         }
         r.drawSolidPolygon(star, {}, {200, 30, 90, 180}, BlendFunc::ALPHA_NON_PREMULTIPLIED);
         r.drawSegment({20, 100}, {110, 120}, 5, {}, {20, 220, 20, 255},
                       BlendFunc::ALPHA_NON_PREMULTIPLIED);
         r.drawSegment({100, 30}, {100, 30}, 9, {}, {255, 255, 255, 128}, BlendFunc::ADDITIVE);
     }},
    {"sprites",
     [](Renderer& r) {
         background(r);
         RefPtr<Texture> t = halves();
         r.drawTexture(*t, {0, 0, 8, 8}, placed(10, 10, 5), BlendFunc::ALPHA_NON_PREMULTIPLIED);
         r.drawTexture(*t, {0, 0, 8, 8}, placed(80, 20, 4, 30), BlendFunc::ALPHA_NON_PREMULTIPLIED,
                       {255, 255, 255, 180}, true, false);
         t->setAliasTexParameters();
         r.drawTexture(*t, {0, 0, 8, 8}, placed(20, 70, 6, -15), BlendFunc::ALPHA_NON_PREMULTIPLIED,
                       {200, 255, 255, 255}, false, true);
     }},
    {"scissor and mask",
     [](Renderer& r) {
         background(r);
         r.setScissor(IntRect{20, 30, 60, 50});
         r.fillSurface({255, 255, 255, 200});
         r.setScissor(std::nullopt);
         r.setColorMask({true, false, false, true});
         r.drawSolidRect({60, 60, 50, 50}, {}, {255, 255, 255, 255}, BlendFunc::DISABLE);
         r.setColorMask(ColorMask::all());
     }},
};

TEST_F(GlRendererTest, ScenesMatchTheSoftwareRenderer) {
    for (const SceneCase& c : kScenes) {
        SCOPED_TRACE(c.name);
        Image reference = software(c.draw), drawn = gpuDrawn(c.draw);
        shots::Difference d = shots::compare(reference, drawn);
        ASSERT_TRUE(d.sameSize);
        EXPECT_GE(d.psnr, 35.0);
        EXPECT_LE(d.flatMaxDiff, 8);
    }
}

// Each blend the game names, on premultiplied colour over an opaque frame: source S is the
// texel premultiplied and times the tint, destination D the frame.
TEST_F(GlRendererTest, BlendsFollowTheCompositingRules) {
    const Color4B texel{200, 100, 50, 128}, frame{10, 120, 240, 255};
    Image img(4, 4);
    img.fill(texel);
    RefPtr<Texture> t = Texture::createWithImage(std::move(img));
    const double as = texel.a / 255.0;
    auto premultiplied = [&](int c) { return c * as; };
    struct Case {
        BlendFunc blend;
        std::function<double(int s, int d)> expected;  // one colour channel, in bytes
    };
    const Case cases[] = {
        {BlendFunc::ALPHA_NON_PREMULTIPLIED,
         [&](int s, int d) { return premultiplied(s) + d * (1 - as); }},
        {BlendFunc::ADDITIVE, [&](int s, int d) { return std::min(255.0, premultiplied(s) + d); }},
        {{BlendFactor::Zero, BlendFactor::OneMinusSrcAlpha},
         [&](int, int d) { return d * (1 - as); }},
        {{BlendFactor::DstAlpha, BlendFactor::Zero}, [&](int s, int) { return premultiplied(s); }},
        {BlendFunc::DISABLE, [&](int s, int) { return premultiplied(s); }},
    };
    for (const Case& c : cases) {
        Image drawn = gpuDrawn([&](Renderer& r) {
            r.fillSurface(frame, BlendFunc::DISABLE);
            r.drawTexture(*t, {0, 0, 4, 4}, placed(10, 10, 4), c.blend);
        });
        Color4B got = drawn.pixel(16, 16);
        SCOPED_TRACE(testing::Message() << "blend " << int(c.blend.src) << "," << int(c.blend.dst));
        EXPECT_NEAR(got.r, c.expected(texel.r, frame.r), 2);
        EXPECT_NEAR(got.g, c.expected(texel.g, frame.g), 2);
        EXPECT_NEAR(got.b, c.expected(texel.b, frame.b), 2);
    }
}

// Half of an atlas magnified: the other half never bleeds in, and the top row is at the top.
TEST_F(GlRendererTest, SourceRectangleIsClampedAndUpright) {
    RefPtr<Texture> t = halves();
    Image drawn = gpuDrawn([&](Renderer& r) {
        r.fillSurface({0, 0, 0, 255}, BlendFunc::DISABLE);
        r.drawTexture(*t, {0, 0, 4, 8},
                      Renderer::frameTransform({kSize, kSize}, kSize, kSize) * placed(0, 0, 16),
                      BlendFunc::DISABLE);
    });
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < 64; ++x) ASSERT_EQ(drawn.pixel(x, y).r, 0) << x << "," << y;
    EXPECT_EQ(drawn.pixel(30, 2).b, 255);  // the top row, brighter
    EXPECT_EQ(drawn.pixel(30, 100).b, 160);
}

// A one-texel checkerboard drawn at a quarter of its size is grey: the reduced copy is read,
// not every fourth texel.
TEST_F(GlRendererTest, ReducedDrawsSampleTheReducedCopy) {
    Image img(256, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            img.setPixel(x, y, (x + y) % 2 ? Color4B{255, 255, 255, 255} : Color4B{0, 0, 0, 255});
    RefPtr<Texture> t = Texture::createWithImage(std::move(img));
    Image drawn = gpuDrawn([&](Renderer& r) {
        r.drawTexture(*t, {0, 0, 256, 256}, placed(0, 0, 0.25f), BlendFunc::DISABLE);
    });
    for (int y = 2; y < 62; ++y)
        for (int x = 2; x < 62; ++x) ASSERT_NEAR(drawn.pixel(x, y).g, 128, 8) << x << "," << y;
}

// Draws of one blend go out together, up to a draw call's texture units; a change of blend
// starts a new draw call.
TEST_F(GlRendererTest, DrawsAreBatchedByBlendAcrossTextures) {
    std::vector<RefPtr<Texture>> textures;
    for (int i = 0; i <= GlRenderBackend::kTextureUnits; ++i) textures.push_back(halves());
    auto count = [&](auto&& scene) {
        gpuDrawn([&](Renderer& r) {
            gpu().takeDrawCount();
            scene(r);
        });
        return gpu().takeDrawCount();
    };
    auto sprite = [&](Renderer& r, int texture, int i, BlendFunc blend) {
        r.drawTexture(*textures[size_t(texture)], {0, 0, 8, 8},
                      placed(float(i % 100), float(i / 3)), blend);
    };
    const BlendFunc over = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    EXPECT_EQ(count([&](Renderer& r) {
                  for (int i = 0; i < 300; ++i) sprite(r, i % 2, i, over);
                  r.drawSolidRect({0, 0, 10, 10}, {}, {255, 0, 0, 255}, over);
              }),
              1);
    EXPECT_EQ(count([&](Renderer& r) {
                  for (int i = 0; i <= GlRenderBackend::kTextureUnits; ++i) sprite(r, i, i, over);
              }),
              2);
    EXPECT_EQ(count([&](Renderer& r) {
                  for (int i = 0; i < 10; ++i) sprite(r, 0, i, i % 2 ? BlendFunc::ADDITIVE : over);
              }),
              10);
}

// Pictures changed in memory (a render target drawn into again) show their new pixels.
TEST_F(GlRendererTest, ChangedPicturesAreUploadedAgain) {
    RefPtr<RenderTarget> canvas = RenderTarget::create(kSize, kSize);
    canvas->setPosition({kSize / 2.f, kSize / 2.f});
    auto paint = [&](Color4F c) {
        canvas->beginWithClear(c.r, c.g, c.b, c.a);
        canvas->end();
    };
    auto show = [&](Renderer& r) {
        r.fillSurface({0, 0, 0, 255}, BlendFunc::DISABLE);
        canvas->visit(r, Renderer::frameTransform({kSize, kSize}, kSize, kSize));
    };
    paint({1, 0, 0, 1});
    EXPECT_EQ(gpuDrawn(show).pixel(64, 64), (Color4B{255, 0, 0, 255}));
    paint({0, 1, 0, 1});
    EXPECT_EQ(gpuDrawn(show).pixel(64, 64), (Color4B{0, 255, 0, 255}));
}

// A lost context comes back with the paint: brush strokes live in the canvas in memory and
// are uploaded again, so the picture after the loss is the one before it.
TEST_F(GlRendererTest, LostContextKeepsThePaint) {
    RefPtr<RenderTarget> canvas = RenderTarget::create(kSize, kSize);
    canvas->setPosition({kSize / 2.f, kSize / 2.f});
    canvas->getSprite()->setBlendFunc(BlendFunc::ALPHA_NON_PREMULTIPLIED);
    RefPtr<DrawNode> stroke = DrawNode::create();
    stroke->drawSegment({10, 10}, {110, 90}, 6, {0.9f, 0.2f, 0.6f, 1});
    canvas->beginWithClear(0, 0, 0, 0);
    canvas->visitNode(stroke.get());
    canvas->end();
    RefPtr<Texture> disc = softDisc();
    Scene show = [&](Renderer& r) {
        background(r);
        r.drawTexture(*disc, {0, 0, 32, 32}, placed(70, 20, 1.5f),
                      BlendFunc::ALPHA_NON_PREMULTIPLIED);
        canvas->visit(r, Renderer::frameTransform({kSize, kSize}, kSize, kSize));
    };
    Image before = gpuDrawn(show);
    ASSERT_GT(gpu().residentTextures(), 0u);

    std::string why;
    ASSERT_TRUE(gl_->recreate(&why)) << why;
    Image after = gpuDrawn(show);
    EXPECT_TRUE(after == before);
    EXPECT_GE(shots::compare(software(show), after).psnr, 35.0);
}

}  // namespace
