#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/Random.h"
#include "render/PremultipliedCache.h"
#include "render/Rasterizer.h"
#include "render/SpanKernels.h"

using namespace gust;
using BF = BlendFactor;

namespace {

Image filled(int w, int h, Color4B c) {
    Image img(w, h);
    img.fill(c);
    return img;
}

std::vector<Vec2> rectPoints(float x0, float y0, float x1, float y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// Draws an image with a given transform into `surface`.
void drawImage(Rasterizer& r, const Image& img, const AffineTransform& t, bool smooth,
               Color4B tint = {255, 255, 255, 255}, PremultipliedCache* cache = nullptr,
               bool opaque = false) {
    ImageDraw d;
    d.premultiplied = cache;
    d.opaque = opaque;
    d.image = &img;
    d.source = {0, 0, img.width(), img.height()};
    d.smooth = smooth;
    d.tint = tint;
    d.toSurface = t;
    r.drawImage(d);
}

// Two texels: opaque red, opaque blue.
Image redBlue() {
    Image tex(2, 1);
    tex.setPixel(0, 0, {255, 0, 0, 255});
    tex.setPixel(1, 0, {0, 0, 255, 255});
    return tex;
}

int countNonZero(const Image& img) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) n += img.pixel(x, y).r != 0;
    return n;
}

}  // namespace

// Source (200, 100, 50, 128), premultiplied (100, 50, 25, 128), onto the premultiplied
// destination (40, 80, 120, 200); each term rounded, the source factor SrcAlpha counting as One.
TEST(Rasterizer, EveryBlendFactorPairMatchesHandComputedBytes) {
    struct Case {
        BF src, dst;
        Color4B want;
    } cases[] = {
        {BF::SrcAlpha, BF::OneMinusSrcAlpha, {120, 90, 85, 228}},
        {BF::One, BF::Zero, {100, 50, 25, 128}},
        {BF::Zero, BF::One, {40, 80, 120, 200}},
        {BF::DstAlpha, BF::Zero, {78, 39, 20, 100}},
        {BF::Zero, BF::OneMinusSrcAlpha, {20, 40, 60, 100}},
        {BF::One, BF::One, {140, 130, 145, 255}},
        {BF::OneMinusDstAlpha, BF::DstAlpha, {53, 74, 99, 185}},
        {BF::SrcAlpha, BF::One, {140, 130, 145, 255}},
        {BF::OneMinusSrcAlpha, BF::SrcAlpha, {70, 65, 72, 164}},
        {BF::DstAlpha, BF::OneMinusDstAlpha, {87, 56, 46, 143}},
    };
    Image tex = filled(1, 1, {200, 100, 50, 128});
    for (bool simd : {false, true}) {
        Rasterizer::setSimdEnabled(simd);
        for (auto& c : cases) {
            for (bool textured : {false, true}) {
                Image surface = filled(6, 2, {40, 80, 120, 200});
                Rasterizer r(&surface);
                r.setBlendFunc({c.src, c.dst});
                if (textured)
                    drawImage(r, tex, AffineTransform::scaling(6, 2), false);
                else
                    r.fillPolygon(rectPoints(0, 0, 6, 2), {200, 100, 50, 128});
                for (int x = 0; x < 6; ++x)
                    EXPECT_EQ(surface.pixel(x, 1), c.want)
                        << int(c.src) << "," << int(c.dst) << " simd " << simd << " tex "
                        << textured;
            }
        }
    }
    Rasterizer::setSimdEnabled(true);
}

// The mask keeps channels of the straight colour; pixels stay premultiplied.
TEST(Rasterizer, ColourMaskKeepsMaskedChannels) {
    Image surface = filled(4, 1, {40, 80, 120, 200});  // straight (51, 102, 153) at 200
    Rasterizer r(&surface);
    // The brush stamp: alpha only, (0, 1 - As): alpha becomes 200 * (1 - 128/255) = 100 and the
    // colour, kept, is scaled with it.
    r.setBlendFunc({BF::Zero, BF::OneMinusSrcAlpha});
    r.setColorMask(ColorMask::alphaOnly());
    r.fillPolygon(rectPoints(0, 0, 2, 1), {255, 255, 255, 128});
    EXPECT_EQ(surface.pixel(0, 0), (Color4B{20, 40, 60, 100}));
    EXPECT_EQ(surface.pixel(2, 0), (Color4B{40, 80, 120, 200}));
    // Red only: straight (200, 102, 153) at alpha 100.
    r.setColorMask({true, false, false, false});
    r.setBlendFunc(BlendFunc::DISABLE);
    r.fillPolygon(rectPoints(0, 0, 4, 1), {200, 2, 3, 255});
    EXPECT_EQ(surface.pixel(0, 0), (Color4B{78, 40, 60, 100}));
    EXPECT_EQ(surface.pixel(3, 0), (Color4B{157, 80, 120, 200}));
    // Clears write their bytes as they are, honouring the mask too.
    r.setColorMask(ColorMask::alphaOnly());
    r.clear({9, 9, 9, 9});
    EXPECT_EQ(surface.pixel(3, 0), (Color4B{157, 80, 120, 9}));
}

TEST(Rasterizer, ScissorLimitsEveryDrawAndClear) {
    Image surface(5, 5);
    Rasterizer r(&surface);
    r.setScissor(IntRect{1, 1, 2, 3});
    r.clear({255, 0, 0, 255});
    r.fillCapsule({2.5f, 2.5f}, {2.5f, 2.5f}, 10, {0, 255, 0, 255});
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) {
            bool inside = x >= 1 && x < 3 && y >= 1 && y < 4;
            EXPECT_EQ(surface.pixel(x, y).g, inside ? 255 : 0) << x << "," << y;
        }
}

TEST(Rasterizer, AliasedSamplingPicksWholeTexels) {
    Image tex = redBlue();
    Image surface(4, 1);
    Rasterizer r(&surface);
    drawImage(r, tex, AffineTransform::scaling(2, 1), false);
    EXPECT_EQ(surface.pixel(1, 0), (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(surface.pixel(2, 0), (Color4B{0, 0, 255, 255}));
}

// Two texels stretched to four pixels: centres at u = 0.25, 0.75, 1.25, 1.75 texels.
TEST(Rasterizer, BilinearSamplingBlendsNeighboursAndClampsAtEdges) {
    Image tex = redBlue();
    Image surface(4, 1);
    Rasterizer r(&surface);
    drawImage(r, tex, AffineTransform::scaling(2, 1), true);
    EXPECT_EQ(surface.pixel(0, 0), (Color4B{255, 0, 0, 255}));   // clamped to the edge texel
    EXPECT_EQ(surface.pixel(1, 0), (Color4B{191, 0, 64, 255}));  // 3/4 red, 1/4 blue
    EXPECT_EQ(surface.pixel(2, 0), (Color4B{64, 0, 191, 255}));
    EXPECT_EQ(surface.pixel(3, 0), (Color4B{0, 0, 255, 255}));
}

// Red next to transparent black over white: filtering premultiplied colour keeps the edge red
// instead of darkening it.
TEST(Rasterizer, BilinearEdgesDoNotBleedTransparentBlack) {
    Image tex(2, 1);
    tex.setPixel(0, 0, {255, 0, 0, 255});
    Image surface = filled(4, 1, {255, 255, 255, 255});
    Rasterizer r(&surface);
    drawImage(r, tex, AffineTransform::scaling(2, 1), true);
    // pm = (191, 0, 0, 191) over opaque white: 191 + 255 * 64/255 = 255, and it stays opaque.
    EXPECT_EQ(surface.pixel(1, 0), (Color4B{255, 64, 64, 255}));
}

TEST(Rasterizer, TintAndOpacityMultiplyTheSource) {
    Image tex = filled(1, 1, {200, 100, 255, 255});
    Image surface(1, 1);
    Rasterizer r(&surface);
    r.setBlendFunc(BlendFunc::DISABLE);
    drawImage(r, tex, AffineTransform::identity(), false, {255, 128, 0, 51});
    // (200, 50, 0) at opacity 51, premultiplied.
    EXPECT_EQ(surface.pixel(0, 0), (Color4B{40, 10, 0, 51}));
}

// Skew (u, v) -> (u + v, v) of a 4 x 2 picture: row 0 covers x 0..3, row 1 x 1..4, and the
// pixel centre (x + .5, y + .5) reads texel (x - y, y).
TEST(Rasterizer, SkewedQuadCoversTheRightPixels) {
    Image tex(4, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) tex.setPixel(x, y, {uint8_t(10 + x), uint8_t(20 + y), 0, 255});
    Image surface(6, 2);
    Rasterizer r(&surface);
    drawImage(r, tex, {1, 0, 1, 1, 0, 0}, false);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 6; ++x) {
            bool covered = x - y >= 0 && x - y < 4;
            Color4B want =
                covered ? Color4B{uint8_t(10 + x - y), uint8_t(20 + y), 0, 255} : Color4B{};
            EXPECT_EQ(surface.pixel(x, y), want) << x << "," << y;
        }
}

// A quarter turn of a 2 x 3 picture about the origin, then moved right by 3: texel (u, v)
// lands on pixel (2 - v, u).
TEST(Rasterizer, RotatedQuadMovesEveryTexel) {
    Image tex(2, 3);
    for (int v = 0; v < 3; ++v)
        for (int u = 0; u < 2; ++u) tex.setPixel(u, v, {uint8_t(u * 3 + v + 1), 0, 0, 255});
    Image surface(3, 2);
    Rasterizer r(&surface);
    drawImage(r, tex, {0, 1, -1, 0, 3, 0}, false);
    for (int v = 0; v < 3; ++v)
        for (int u = 0; u < 2; ++u) EXPECT_EQ(surface.pixel(2 - v, u).r, u * 3 + v + 1);
}

// Quads sharing an edge, added with (1, 1) at 1 per cover: no pixel is covered twice and the
// union is exactly the coverage of the whole shape.
TEST(Rasterizer, SharedEdgesNeitherGapNorDoubleCover) {
    Random rng;
    rng.seed(7);
    auto frand = [&](float lo, float hi) {
        return lo + (hi - lo) * float(rng.next() % 10000) / 10000.f;
    };
    for (int trial = 0; trial < 50; ++trial) {
        Vec2 a{frand(0, 8), frand(0, 8)}, b{frand(24, 32), frand(0, 8)};
        Vec2 c{frand(24, 32), frand(24, 32)}, d{frand(0, 8), frand(24, 32)};
        Vec2 m1 = Vec2::lerp(a, b, frand(0.2f, 0.8f)), m2 = Vec2::lerp(d, c, frand(0.2f, 0.8f));
        Image pair(32, 32), whole(32, 32);
        Rasterizer rp(&pair), rw(&whole);
        rp.setBlendFunc({BF::One, BF::One});
        rw.setBlendFunc({BF::One, BF::One});
        std::vector<Vec2> left{a, m1, m2, d}, right{m1, b, c, m2}, all{a, m1, b, c, m2, d};
        rp.fillPolygon(left, {1, 0, 0, 0});
        rp.fillPolygon(right, {1, 0, 0, 0});
        rw.fillPolygon(all, {1, 0, 0, 0});
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                ASSERT_EQ(pair.pixel(x, y).r, whole.pixel(x, y).r) << trial << " " << x << "," << y;
    }
    // Two rotated pictures side by side: their quads meet along a slanted edge.
    Image tex = filled(10, 10, {1, 0, 0, 255});
    Image surface(40, 40);
    Rasterizer r(&surface);
    r.setBlendFunc({BF::One, BF::One});
    float ang = 0.4f, cs = std::cos(ang), sn = std::sin(ang);
    AffineTransform rot{cs * 1.7f, sn * 1.7f, -sn * 1.7f, cs * 1.7f, 12.3f, 3.1f};
    drawImage(r, tex, rot, true);
    drawImage(r, tex, rot * AffineTransform::translation(10, 0), true);
    int doubled = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) doubled += surface.pixel(x, y).r > 1;
    EXPECT_EQ(doubled, 0);
    EXPECT_NEAR(countNonZero(surface), 2 * 17 * 17, 20);
}

TEST(Rasterizer, DotsAndSegmentsCoverPixelCentresWithinTheRadius) {
    Image surface(9, 9);
    Rasterizer r(&surface);
    r.fillCapsule({4.5f, 4.5f}, {4.5f, 4.5f}, 2.0f, {255, 0, 0, 255});
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) {
            float dx = x - 4.f, dy = y - 4.f;
            EXPECT_EQ(surface.pixel(x, y).r, dx * dx + dy * dy < 4 ? 255 : 0) << x << "," << y;
        }
    Image line(12, 5);
    Rasterizer rl(&line);
    rl.fillCapsule({2, 2.5f}, {10, 2.5f}, 1.0f, {0, 255, 0, 255});
    EXPECT_EQ(line.pixel(5, 2).g, 255);
    EXPECT_EQ(line.pixel(5, 1).g, 0);  // centre 1 away: on the edge, outside
    EXPECT_EQ(line.pixel(10, 2).g, 255);
    EXPECT_EQ(line.pixel(11, 2).g, 0);
}

TEST(Rasterizer, DegenerateAndFarAwayInputDrawsNothingAndDoesNotCrash) {
    Image surface(4, 4);
    Rasterizer r(&surface);
    Image tex = filled(2, 2, {255, 255, 255, 255});
    drawImage(r, tex, AffineTransform::scaling(0, 3), true);
    drawImage(r, tex, AffineTransform::translation(10000, 10000), true);
    drawImage(r, tex, AffineTransform::scaling(1e9f, 1e9f), true);
    r.fillPolygon(std::vector<Vec2>{{0, 0}, {NAN, 1}, {3, 3}}, {255, 0, 0, 255});
    r.fillCapsule({1, 1}, {2, 2}, -1, {255, 0, 0, 255});
    Rasterizer none(nullptr);
    none.fillPolygon(rectPoints(0, 0, 1, 1), {255, 0, 0, 255});
    int lit = 0;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) lit += surface.pixel(x, y).a != 0;
    EXPECT_EQ(lit, 16);  // only the huge picture, which covers everything
}

// Random draws of every kind: the SSE2 kernels give the scalar kernels' bytes, and the same
// calls always give the same bytes.
TEST(Rasterizer, SimdAndScalarPathsGiveIdenticalBytes) {
    // A see-through picture, and an opaque one (drawn as such: copied where it covers) as wide
    // as the window, so that the widest texel reads run up to its rows' ends.
    Image tex(23, 17), solid(64, 9);
    Random texRng;
    texRng.seed(3);
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 23; ++x) {
            uint32_t v = texRng.next();
            uint8_t a = (v >> 24) % 3 == 0 ? 0 : (v >> 24) % 3 == 1 ? 255 : uint8_t(v >> 24);
            tex.setPixel(x, y, {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), a});
        }
    for (int y = 0; y < solid.height(); ++y)
        for (int x = 0; x < solid.width(); ++x) {
            uint32_t v = texRng.next();
            solid.setPixel(x, y, {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), 255});
        }
    auto render = [&](bool simd) {
        Rasterizer::setSimdEnabled(simd);
        Image surface = filled(64, 48, {30, 60, 90, 180});
        Rasterizer r(&surface);
        PremultipliedCache cache, solidCache;
        Random rng;
        rng.seed(11);
        for (int i = 0; i < 300; ++i) {
            uint32_t k = rng.next();
            r.setBlendFunc({BF(k % 6), BF((k / 6) % 6)});
            r.setColorMask({(k & 64) != 0 || (k & 512) != 0, (k & 128) != 0 || (k & 512) != 0, true,
                            (k & 256) != 0 || (k & 512) != 0});
            float ang = float(rng.next() % 360) * 0.01745f,
                  s = 0.3f + float(rng.next() % 300) / 100.f;
            AffineTransform t{std::cos(ang) * s, std::sin(ang) * s,      -std::sin(ang) * s,
                              std::cos(ang) * s, float(rng.next() % 64), float(rng.next() % 48)};
            Color4B tint{uint8_t(rng.next()), uint8_t(rng.next()), uint8_t(rng.next()),
                         uint8_t(rng.next())};
            if (k % 5 == 0) tint = {255, 255, 255, 255};
            if (k % 7 == 0)
                t = AffineTransform::translation(float(rng.next() % 50), float(rng.next() % 40));
            if (k % 11 == 0)  // scaled, not rotated, at sub-pixel positions
                t = {s,
                     0,
                     0,
                     0.2f + s * 0.7f,
                     float(rng.next() % 640) / 10.f,
                     float(rng.next() % 480) / 10.f};
            if (k % 13 == 0)
                drawImage(r, solid, t, (k & 1024) != 0, tint, (k & 2048) ? &solidCache : nullptr,
                          true);
            else
                drawImage(r, tex, t, (k & 1024) != 0, tint, (k & 2048) ? &cache : nullptr);
            if (k % 3 == 0)
                r.fillCapsule({float(rng.next() % 64), float(rng.next() % 48)},
                              {float(rng.next() % 64), float(rng.next() % 48)}, 3.5f, tint);
        }
        return surface;
    };
    Image scalar = render(false), simd = render(true), again = render(true);
    EXPECT_TRUE(scalar == simd);
    EXPECT_TRUE(simd == again);
    Rasterizer::setSimdEnabled(true);
}

// The fast paths give the bytes of the general one: the texture's cached premultiplied texels,
// and a transform a hair away from a translation (rounding in a parent's rotation) taking the
// copy path.
TEST(Rasterizer, CachedTexelsAndNearTranslationsKeepTheBytes) {
    Image tex(9, 7);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x)
            tex.setPixel(x, y, {uint8_t(x * 30), uint8_t(y * 40), 200, uint8_t(x * y * 6)});
    auto draw = [&](const AffineTransform& t, PremultipliedCache* cache) {
        Image surface = filled(20, 16, {30, 60, 90, 180});
        Rasterizer r(&surface);
        drawImage(r, tex, t, true, {255, 255, 255, 255}, cache);
        return surface;
    };
    PremultipliedCache cache;
    AffineTransform rotated{0.8f, 0.5f, -0.5f, 0.8f, 8, 2}, scaled{1.7f, 0, 0, 1.3f, 2.3f, 1.6f},
        moved = AffineTransform::translation(5, 4), flipped{1, 0, 0, -1, 2, 9};
    for (const AffineTransform& t : {rotated, scaled, moved, flipped}) {
        EXPECT_TRUE(draw(t, nullptr) == draw(t, &cache));
        EXPECT_TRUE(cache.valid());
    }
    AffineTransform hair{1, -1.1e-6f, 1.1e-6f, 1, 3, 2};
    EXPECT_TRUE(draw(hair, &cache) == draw(AffineTransform::translation(3, 2), &cache));
}

// Draws of a small part of a big picture premultiply the texels they read, until together they
// have done the work of making the twin; from then on they read it, with the same bytes.
TEST(Rasterizer, SmallPartsOfAPictureComeToReadItsTwin) {
    Image sheet(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            sheet.setPixel(x, y, {uint8_t(x * 4), uint8_t(y * 4), 90, uint8_t((x + y) * 2)});
    PremultipliedCache cache;
    auto draw = [&](PremultipliedCache* c) {
        Image surface = filled(16, 16, {30, 60, 90, 180});
        Rasterizer r(&surface);
        ImageDraw d;
        d.image = &sheet;
        d.source = {8, 16, 8, 8};
        d.premultiplied = c;
        d.toSurface = {1.2f, 0.4f, -0.4f, 1.2f, 4.5f, 0.5f};
        r.drawImage(d);
        return surface;
    };
    int draws = 0;
    for (; draws < 100 && !cache.valid(); ++draws) EXPECT_TRUE(draw(&cache) == draw(nullptr));
    EXPECT_GT(draws, 1);
    EXPECT_TRUE(cache.valid());
    EXPECT_TRUE(draw(&cache) == draw(nullptr));
}

// Each texel of a reduced copy is the rounded mean of the 2 x 2 below it, an odd last column or
// row counting twice, at every width (the wide rows go four texels at a time).
TEST(PremultipliedCacheReduced, TexelsAreTheRoundedMeansOfTheTexelsBelow) {
    Random rng;
    rng.seed(5);
    for (Vec2 size : {Vec2{21, 7}, Vec2{16, 4}, Vec2{3, 3}, Vec2{1, 9}}) {
        Image picture(int(size.x), int(size.y));
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                uint32_t v = rng.next();
                picture.setPixel(x, y, {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), 255});
            }
        PremultipliedCache cache;
        const Image& half = cache.reduced(picture, true, 1);
        ASSERT_EQ(half.width(), (picture.width() + 1) / 2);
        ASSERT_EQ(half.height(), (picture.height() + 1) / 2);
        for (int y = 0; y < half.height(); ++y)
            for (int x = 0; x < half.width(); ++x) {
                int x1 = std::min(2 * x + 1, picture.width() - 1),
                    y1 = std::min(2 * y + 1, picture.height() - 1);
                Color4B a = picture.pixel(2 * x, 2 * y), b = picture.pixel(x1, 2 * y),
                        c = picture.pixel(2 * x, y1), d = picture.pixel(x1, y1);
                auto mean = [](int p, int q, int r, int s) {
                    return uint8_t((p + q + r + s + 2) / 4);
                };
                Color4B want{mean(a.r, b.r, c.r, d.r), mean(a.g, b.g, c.g, d.g),
                             mean(a.b, b.b, c.b, d.b), mean(a.a, b.a, c.a, d.a)};
                ASSERT_EQ(half.pixel(x, y), want) << size.x << " x " << size.y << " at " << x;
            }
    }
    // A see-through picture reduced before its twin is made: the twin's halvings all the same.
    Image picture(19, 11);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            uint32_t v = rng.next();
            picture.setPixel(x, y,
                             {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)});
        }
    PremultipliedCache first, twinFirst;
    twinFirst.get(picture, false);
    for (int level = 1; level <= 3; ++level)
        EXPECT_TRUE(first.reduced(picture, false, level) ==
                    twinFirst.reduced(picture, false, level));
}

// Straight colour back from premultiplied, for every colour byte and alpha: the rounded
// quotient, capped at 255, and transparent black for alpha 0.
TEST(Rasterizer, UnpremultiplyGivesTheRoundedQuotientForEveryByte) {
    std::vector<uint32_t> pixels;
    for (uint32_t a = 0; a < 256; ++a)
        for (uint32_t c = 0; c < 256; ++c)
            pixels.push_back(c | (255 - c) << 8 | c / 2 << 16 | a << 24);
    std::vector<uint32_t> straight = pixels;
    raster::unpremultiply(straight.data(), int(straight.size()));
    for (size_t i = 0; i < pixels.size(); ++i) {
        uint32_t a = pixels[i] >> 24, want = a == 0 ? 0 : pixels[i] & 0xFF000000u;
        for (int k = 0; a != 0 && k < 3; ++k) {
            uint32_t c = (pixels[i] >> (8 * k)) & 0xFF;
            want |= (a == 255 ? c : std::min<uint32_t>(255, (c * 255 + a / 2) / a)) << (8 * k);
        }
        ASSERT_EQ(straight[i], want) << "pixel " << std::hex << pixels[i];
    }
}

// An opaque picture drawn over at full opacity is copied, whatever the path: the bytes are those
// of blending it.
TEST(Rasterizer, OpaquePicturesCopyTheBytesTheyWouldBlend) {
    Image tex(12, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x)
            tex.setPixel(x, y, {uint8_t(x * 20), uint8_t(y * 25), uint8_t(x * y), 255});
    const AffineTransform transforms[] = {AffineTransform::translation(3, 2),
                                          {2.5f, 0, 0, 1.5f, 1.3f, 0.6f},
                                          {0.9f, 0.6f, -0.6f, 0.9f, 12, 1},
                                          {0.3f, 0, 0, 0.4f, 2, 2}};
    const Color4B tints[] = {{255, 255, 255, 255}, {200, 120, 255, 255}};
    for (bool smooth : {true, false})
        for (const AffineTransform& t : transforms)
            for (Color4B tint : tints) {
                auto draw = [&](bool opaque) {
                    Image surface = filled(32, 24, {30, 60, 90, 180});
                    Rasterizer r(&surface);
                    PremultipliedCache cache;
                    drawImage(r, tex, t, smooth, tint, &cache, opaque);
                    return surface;
                };
                EXPECT_TRUE(draw(true) == draw(false));
            }
}

// A deferred clear is dropped under a picture that replaces every pixel, and done otherwise.
TEST(Rasterizer, DeferredClearIsSkippedOnlyUnderAFullOpaquePicture) {
    Image opaque = filled(8, 6, {10, 200, 30, 255});
    struct Case {
        const char* name;
        AffineTransform t;
        BlendFunc blend;
        Color4B corner;  // pixel (7, 5) afterwards
    } cases[] = {
        {"covers",
         AffineTransform::identity(),
         BlendFunc::ALPHA_NON_PREMULTIPLIED,
         {10, 200, 30, 255}},
        {"covers, scaled up", {2, 0, 0, 2, -2, -3}, BlendFunc::DISABLE, {10, 200, 30, 255}},
        {"leaves a corner",
         AffineTransform::translation(-1, -1),
         BlendFunc::DISABLE,
         {0, 0, 0, 255}},
        {"sees through", AffineTransform::identity(), BlendFunc::ADDITIVE, {10, 200, 30, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image surface = filled(8, 6, {99, 99, 99, 99});
        Rasterizer r(&surface);
        r.clearDeferred({0, 0, 0, 255});
        r.setBlendFunc(c.blend);
        drawImage(r, opaque, c.t, true);
        r.flushClear();
        EXPECT_EQ(surface.pixel(7, 5), c.corner);
    }
    Image surface = filled(8, 6, {99, 99, 99, 99});
    Rasterizer r(&surface);
    r.clearDeferred({1, 2, 3, 4});
    r.flushClear();
    EXPECT_EQ(surface.pixel(4, 3), (Color4B{1, 2, 3, 4}));
}

// Each blend the game names is the Porter-Duff operator on premultiplied pixels, all four
// channels alike: partial alpha over partial alpha, against the formula in real numbers.
TEST(Rasterizer, NamedBlendsArePorterDuffOperatorsOnPremultipliedPixels) {
    using Op = double (*)(double s, double sa, double d, double da);
    struct Case {
        const char* name;
        BlendFunc blend;
        Op op;
    } cases[] = {
        {"over", BlendFunc::ALPHA_NON_PREMULTIPLIED,
         [](double s, double sa, double d, double) { return s + d * (1 - sa); }},
        {"plus", BlendFunc::ADDITIVE,
         [](double s, double, double d, double) { return std::min(1.0, s + d); }},
        {"source", BlendFunc::DISABLE, [](double s, double, double, double) { return s; }},
        {"destination out",
         {BF::Zero, BF::OneMinusSrcAlpha},
         [](double, double sa, double d, double) { return d * (1 - sa); }},
        {"source in",
         {BF::DstAlpha, BF::Zero},
         [](double s, double, double, double da) { return s * da; }},
    };
    // Premultiplied pixels: every colour channel at most the alpha.
    const Color4B pixels[] = {{0, 0, 0, 0},         {1, 0, 1, 1},       {30, 60, 77, 77},
                              {100, 50, 25, 128},   {200, 10, 90, 200}, {254, 3, 128, 254},
                              {255, 255, 255, 255}, {12, 200, 40, 255}};
    for (bool simd : {false, true}) {
        Rasterizer::setSimdEnabled(simd);
        for (const Case& c : cases)
            for (Color4B s : pixels)
                for (Color4B d : pixels) {
                    Image src = filled(1, 1, s), surface = filled(5, 1, d);
                    Rasterizer r(&surface);
                    r.setBlendFunc(c.blend);
                    ImageDraw draw;
                    draw.image = &src;
                    draw.source = {0, 0, 1, 1};
                    draw.smooth = false;
                    draw.premultipliedTexels = true;
                    draw.toSurface = AffineTransform::scaling(5, 1);
                    r.drawImage(draw);
                    const uint8_t sc[4] = {s.r, s.g, s.b, s.a}, dc[4] = {d.r, d.g, d.b, d.a};
                    const Color4B got = surface.pixel(3, 0);
                    const uint8_t gc[4] = {got.r, got.g, got.b, got.a};
                    for (int ch = 0; ch < 4; ++ch) {
                        double want =
                            255 * c.op(sc[ch] / 255.0, s.a / 255.0, dc[ch] / 255.0, d.a / 255.0);
                        ASSERT_NEAR(gc[ch], want, 1.01)
                            << c.name << " channel " << ch << " simd " << simd;
                    }
                }
    }
    Rasterizer::setSimdEnabled(true);
}

// A one-texel black and white checkerboard drawn small is an even grey, turned or not, odd
// size or even: the draw reads the board's reduced copies instead of picking texels.
TEST(Rasterizer, ACheckerboardDrawnSmallIsAnEvenGrey) {
    for (int side : {64, 63}) {
        Image board(side, side);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                board.setPixel(x, y,
                               (x + y) % 2 ? Color4B{255, 255, 255, 255} : Color4B{0, 0, 0, 255});
        for (float scale : {0.5f, 0.25f, 0.1f})
            for (float degrees : {0.f, 30.f}) {
                SCOPED_TRACE(testing::Message() << side << " at " << scale << ", " << degrees);
                PremultipliedCache cache;
                Image surface = filled(64, 64, {255, 0, 0, 255});
                Rasterizer r(&surface);
                float a = degrees * 3.14159265f / 180, cs = std::cos(a) * scale,
                      sn = std::sin(a) * scale, half = side / 2.f;
                // About the board's centre, placed at the surface's centre.
                AffineTransform t = AffineTransform{cs, sn, -sn, cs, 32, 32} *
                                    AffineTransform::translation(-half, -half);
                ImageDraw d;
                d.image = &board;
                d.source = {0, 0, side, side};
                d.opaque = true;
                d.premultiplied = &cache;
                d.toSurface = t;
                r.drawImage(d);
                const int reach = std::max(1, int(side * scale * 0.35f));
                int greys = 0;
                for (int y = 32 - reach; y < 32 + reach; ++y)
                    for (int x = 32 - reach; x < 32 + reach; ++x) {
                        Color4B p = surface.pixel(x, y);
                        EXPECT_NEAR(p.r, 128, 3) << x << "," << y;
                        EXPECT_EQ(p.r, p.g);
                        greys += std::abs(p.r - 128) <= 3;
                    }
                EXPECT_GT(greys, 0);
            }
    }
}
