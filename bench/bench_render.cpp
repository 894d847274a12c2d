// The rasterizer against pixman on the frames the game draws: a busy scene, a brush stamp line
// into a render target's alpha, and a full-window clip by destination alpha. One core each.
#include <benchmark/benchmark.h>

#include <cmath>

#include "BenchScenes.h"
#include "render/Rasterizer.h"

#ifdef BENCH_HAVE_PIXMAN
#include <pixman.h>
#endif

using namespace gust;

namespace {

// Times three drawing jobs with gust's Rasterizer and, when BENCH_HAVE_PIXMAN is defined, the same
// jobs with pixman. Both sides take their pictures and placements from one shared set of assets,
// so they draw the same content. Pixman needs its own form of the input: pixels are premultiplied
// and transforms inverted before compositing. Those pixel conversions happen before the timed
// loops, while the transforms are set up inside them for each sprite.
constexpr int kW = 1024, kH = 768;

struct Assets {
    Image background = bench::makeBackground(kW, kH);
    Image sprite = bench::makeSoftDisc(128, {230, 120, 40, 255});
    Image particle = bench::makeSoftDisc(32, {255, 240, 160, 200});
    Image brush = bench::makeSoftDisc(64, {255, 255, 255, 255});
    std::vector<bench::Placement> sprites = bench::busyFramePlacements(kW, kH, 60, true);
    std::vector<bench::Placement> particles = bench::busyFramePlacements(kW, kH, 200, false);
};
// Built on the first call and shared by the benchmarks from then on; callers only read it.
const Assets& assets() {
    static Assets a;
    return a;
}

// Texel space of a size x size picture to screen pixels: centred on p, rotated, scaled.
AffineTransform placementTransform(const bench::Placement& p, int size) {
    float r = degreesToRadians(p.rotationDeg), c = std::cos(r) * p.scale, s = std::sin(r) * p.scale;
    AffineTransform t{c, s, -s, c, p.x, p.y};
    // The shift by half the size is applied first, so rotation and scale turn about the picture's
    // middle. With size 128, texel (64, 64) goes to (0, 0) and then to p.
    return t * AffineTransform::translation(-size / 2.f, -size / 2.f);
}

void drawOurs(Rasterizer& r, const Image& img, const AffineTransform& t, bool opaque) {
    ImageDraw d;
    d.image = &img;
    d.source = {0, 0, img.width(), img.height()};
    d.smooth = true;
    d.opaque = opaque;
    d.toSurface = t;
    r.drawImage(d);
}

// Draws back to front: background, sprites, particles. There is no clear, since the background is
// drawn over the full window at the start of the frame.
void renderBusyFrame(Rasterizer& r) {
    const Assets& a = assets();
    r.setBlendFunc(BlendFunc::ALPHA_NON_PREMULTIPLIED);
    drawOurs(r, a.background, AffineTransform::identity(), true);
    for (auto& p : a.sprites) drawOurs(r, a.sprite, placementTransform(p, 128), false);
    for (auto& p : a.particles) drawOurs(r, a.particle, placementTransform(p, 32), false);
}

void BM_BusyFrame_Ours(benchmark::State& state) {
    Rasterizer::setSimdEnabled(state.range(0) != 0);
    Image surface(kW, kH);
    Rasterizer r(&surface);
    for (auto _ : state) {
        renderBusyFrame(r);
        benchmark::DoNotOptimize(surface.data());
    }
    // The switch is static, shared by all rasterizers, so it is turned back on for the benchmarks
    // that run after this one.
    Rasterizer::setSimdEnabled(true);
}
BENCHMARK(BM_BusyFrame_Ours)->Arg(1)->Arg(0)->ArgName("simd")->Unit(benchmark::kMillisecond);

// Erases along a line: the new alpha is the old one times (1 - brush alpha), and the mask leaves
// the colours alone. The offsets use integer division, so stamps land on whole pixels. The last
// one, i = 499, is at (848, 574) and its 64-pixel square still fits the 1024 x 768 target.
void stampLine(Rasterizer& r, const Image& brush) {
    r.setBlendFunc({BlendFactor::Zero, BlendFactor::OneMinusSrcAlpha});
    r.setColorMask(ColorMask::alphaOnly());
    for (int i = 0; i < 500; ++i)
        drawOurs(r, brush,
                 AffineTransform::translation(float(100 + i * 3 / 2), float(200 + i * 3 / 4)),
                 false);
    r.setColorMask(ColorMask::all());
}

void BM_BrushStampLine_Ours(benchmark::State& state) {
    Image target(kW, kH);
    // Starts with full alpha to erase from. It is not refilled between iterations, and the pixman
    // counterpart keeps its buffer in the same way.
    target.fill({0, 0, 0, 255});
    Rasterizer r(&target);
    for (auto _ : state) {
        stampLine(r, assets().brush);
        benchmark::DoNotOptimize(target.data());
    }
}
BENCHMARK(BM_BrushStampLine_Ours)->Unit(benchmark::kMillisecond);

void BM_FullWindowClip_Ours(benchmark::State& state) {
    // A disc as wide as the window is high, 768, drawn at x = 128 to centre it: (1024 - 768) / 2 =
    // 128.
    Image target = bench::makeSoftDisc(kH, {0, 0, 0, 255});
    Image wide(kW, kH);
    Rasterizer(&wide).clear({0, 0, 0, 0});
    Rasterizer r(&wide);
    drawOurs(r, target, AffineTransform::translation(128, 0), false);
    // The source is scaled by the alpha already in the target. A source alpha of 255 leaves that
    // alpha as it was, so repeated iterations clip by the same disc.
    r.setBlendFunc({BlendFactor::DstAlpha, BlendFactor::Zero});
    for (auto _ : state) {
        drawOurs(r, assets().background, AffineTransform::identity(), true);
        benchmark::DoNotOptimize(wide.data());
    }
}
BENCHMARK(BM_FullWindowClip_Ours)->Unit(benchmark::kMillisecond);

#ifdef BENCH_HAVE_PIXMAN
// pixman wants premultiplied pixels; our byte order r, g, b, a is its a8b8g8r8.
struct PixmanImage {
    // The pixman image points into this vector instead of holding a copy, so the vector must not
    // be resized while the image exists.
    std::vector<uint32_t> pixels;
    pixman_image_t* image = nullptr;
    PixmanImage(const Image& src, pixman_format_code_t format)
        : pixels(size_t(src.width()) * src.height()) {
        for (int y = 0; y < src.height(); ++y)
            for (int x = 0; x < src.width(); ++x) {
                Color4B c = src.pixel(x, y);
                // Adding 127 rounds to nearest: value 40 at alpha 100 gives 4127 / 255 = 16, where
                // plain truncation would give 15.
                auto pm = [&](uint8_t v) { return uint32_t((v * c.a + 127) / 255); };
                pixels[size_t(y) * src.width() + x] =
                    pm(c.r) | pm(c.g) << 8 | pm(c.b) << 16 | uint32_t(c.a) << 24;
            }
        image = pixman_image_create_bits(format, src.width(), src.height(), pixels.data(),
                                         src.width() * 4);
    }
    // The destructor body runs before the members are destroyed, so the image is released while
    // its pixels still exist.
    ~PixmanImage() { pixman_image_unref(image); }
};

void compositeTransformed(pixman_op_t op, PixmanImage& src, pixman_image_t* dst,
                          const AffineTransform& m) {
    // Pixman asks where in the source a destination pixel comes from, the opposite direction to m,
    // so it gets the inverse.
    AffineTransform inv = m.inverse();
    pixman_f_transform_t f{};
    // Pixman's matrix goes row by row, so c sits beside a, and b starts the second row.
    f.m[0][0] = inv.a;
    f.m[0][1] = inv.c;
    f.m[0][2] = inv.tx;
    f.m[1][0] = inv.b;
    f.m[1][1] = inv.d;
    f.m[1][2] = inv.ty;
    f.m[2][2] = 1;
    pixman_transform_t t;
    pixman_transform_from_pixman_f_transform(&t, &f);
    pixman_image_set_transform(src.image, &t);
    pixman_image_set_filter(src.image, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    // Samples outside the source are transparent, so the corners of the box around a rotated
    // sprite leave the target unchanged under OVER.
    pixman_image_set_repeat(src.image, PIXMAN_REPEAT_NONE);
    int w = src.image ? pixman_image_get_width(src.image) : 0,
        h = pixman_image_get_height(src.image);
    Rect box = m.applyToRect({0, 0, float(w), float(h)});
    // Rounds outward to keep partly covered edge pixels, then clips to the window: 10.3 to 20.2
    // becomes 10 to 21.
    int x0 = std::max(0, int(std::floor(box.getMinX()))),
        y0 = std::max(0, int(std::floor(box.getMinY())));
    int x1 = std::min(kW, int(std::ceil(box.getMaxX()))),
        y1 = std::min(kH, int(std::ceil(box.getMaxY())));
    // Skips sprites wholly outside the window. The source origin equals the destination origin
    // because the transform expects window coordinates.
    if (x0 < x1 && y0 < y1)
        pixman_image_composite32(op, src.image, nullptr, dst, x0, y0, 0, 0, x0, y0, x1 - x0,
                                 y1 - y0);
}

void BM_BusyFrame_Pixman(benchmark::State& state) {
    const Assets& a = assets();
    // The x8 format ignores the background's alpha byte and treats it as opaque.
    PixmanImage bg(a.background, PIXMAN_x8b8g8r8), sprite(a.sprite, PIXMAN_a8b8g8r8),
        particle(a.particle, PIXMAN_a8b8g8r8);
    std::vector<uint32_t> fb(size_t(kW) * kH);
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8b8g8r8, kW, kH, fb.data(), kW * 4);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, bg.image, nullptr, dst, 0, 0, 0, 0, 0, 0, kW, kH);
        for (auto& p : a.sprites)
            compositeTransformed(PIXMAN_OP_OVER, sprite, dst, placementTransform(p, 128));
        for (auto& p : a.particles)
            compositeTransformed(PIXMAN_OP_OVER, particle, dst, placementTransform(p, 32));
        benchmark::DoNotOptimize(fb.data());
    }
    pixman_image_unref(dst);
}
BENCHMARK(BM_BusyFrame_Pixman)->Unit(benchmark::kMillisecond);

void BM_BrushStampLine_Pixman(benchmark::State& state) {
    PixmanImage brush(assets().brush, PIXMAN_a8b8g8r8);
    // Black at full alpha. OUT_REVERSE scales the colours as well as alpha, but zero colours stay
    // zero, so the result matches the alpha-only erase.
    std::vector<uint32_t> fb(size_t(kW) * kH, 0xFF000000u);
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8b8g8r8, kW, kH, fb.data(), kW * 4);
    for (auto _ : state) {
        for (int i = 0; i < 500; ++i)
            pixman_image_composite32(PIXMAN_OP_OUT_REVERSE, brush.image, nullptr, dst, 0, 0, 0, 0,
                                     100 + i * 3 / 2, 200 + i * 3 / 4, 64, 64);
        benchmark::DoNotOptimize(fb.data());
    }
    pixman_image_unref(dst);
}
BENCHMARK(BM_BrushStampLine_Pixman)->Unit(benchmark::kMillisecond);

void BM_FullWindowClip_Pixman(benchmark::State& state) {
    PixmanImage bg(assets().background, PIXMAN_x8b8g8r8);
    Image maskPicture(kW, kH);
    Rasterizer mr(&maskPicture);
    drawOurs(mr, bench::makeSoftDisc(kH, {0, 0, 0, 255}), AffineTransform::translation(128, 0),
             false);
    // The mask is drawn by the rasterizer and converted once; IN then multiplies the background by
    // the target's alpha.
    PixmanImage target(maskPicture, PIXMAN_a8b8g8r8);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_IN, bg.image, nullptr, target.image, 0, 0, 0, 0, 0, 0,
                                 kW, kH);
        benchmark::DoNotOptimize(target.pixels.data());
    }
}
BENCHMARK(BM_FullWindowClip_Pixman)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

BENCHMARK_MAIN();
