#pragma once
// The scenes of the reference measurements the renderer is held against, rebuilt texel for
// texel: a 1024 x 768 sky with hills and clouds, four striped kite sprites of 128 x 128, a
// 32 x 32 glow, a 64 x 64 soft brush, a full-window kite mask, and the placements (60 rotated
// and scaled sprites, 200 glows at sub-pixel positions, 500 brush stamps along a line), all
// from the same formulas and the same seed, so that the pixels match exactly.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "core/Types.h"
#include "render/Image.h"

namespace anchors {

constexpr int kW = 1024, kH = 768;

inline uint8_t clamp8(float v) {
    v = v < 0 ? 0 : (v > 255 ? 255 : v);
    return uint8_t(v + 0.5f);
}
inline float smoothstep(float e0, float e1, float x) {
    float t = std::min(1.f, std::max(0.f, (x - e0) / (e1 - e0)));
    return t * t * (3 - 2 * t);
}
inline void put(gust::Image& im, int x, int y, float r, float g, float b, float a) {
    im.setPixel(x, y, {clamp8(r), clamp8(g), clamp8(b), clamp8(a)});
}

inline gust::Image background() {
    gust::Image im(kW, kH);
    for (int y = 0; y < kH; y++)
        for (int x = 0; x < kW; x++) {
            float t = y / float(kH);
            float r = 90 + 100 * t, g = 160 + 60 * t, b = 250 - 30 * t;
            float hill = 560 + 40 * std::sin(x * 0.008f) + 25 * std::sin(x * 0.021f + 1);
            float k = smoothstep(hill - 1, hill + 1, float(y));
            r = r * (1 - k) + (70 + 20 * std::sin(x * 0.05f)) * k;
            g = g * (1 - k) + 170 * k;
            b = b * (1 - k) + 60 * k;
            for (int c = 0; c < 4; c++) {  // clouds
                float cx = 150 + 240 * c, cy = 120 + 40 * (c % 2);
                float d = std::hypot((x - cx) * 0.6f, y - cy);
                float m = 1 - smoothstep(38, 42, d);
                r += (255 - r) * m;
                g += (255 - g) * m;
                b += (255 - b) * m;
            }
            put(im, x, y, r, g, b, 255);
        }
    return im;
}

// A wide kite diamond with stripes and a dark outline; transparent texels keep the fill colour.
inline gust::Image kiteSprite(int variant) {
    constexpr int S = 128;
    gust::Image im(S, S);
    const float pal[4][3] = {{230, 60, 60}, {250, 200, 40}, {60, 120, 230}, {120, 200, 90}};
    const float* c0 = pal[variant % 4];
    const float* c1 = pal[(variant + 1) % 4];
    for (int y = 0; y < S; y++)
        for (int x = 0; x < S; x++) {
            float yy = y + 0.5f - 50;
            float u = (x + 0.5f - 64) / 50.f, v = yy / (yy < 0 ? 38.f : 72.f);
            float d = std::fabs(u) + std::fabs(v);
            float a = 1 - smoothstep(1 - 1.f / 45, 1 + 1.f / 45, d);
            bool stripe = int(std::floor((u + v) * 3 + 10)) % 2;
            float outline = smoothstep(0.90f, 0.93f, d);
            const float* c = stripe ? c1 : c0;
            put(im, x, y, c[0] * (1 - outline) + 30 * outline, c[1] * (1 - outline) + 30 * outline,
                c[2] * (1 - outline) + 30 * outline, 255 * a);
        }
    return im;
}

inline gust::Image glow() {
    gust::Image im(32, 32);
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++) {
            float d = std::hypot(x + 0.5f - 16, y + 0.5f - 16);
            put(im, x, y, 255, 230, 150, 200 * (1 - smoothstep(2, 15, d)));
        }
    return im;
}

inline gust::Image brush() {
    gust::Image im(64, 64);
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++) {
            float d = std::hypot(x + 0.5f - 32, y + 0.5f - 32);
            put(im, x, y, 255, 255, 255, 255 * (1 - smoothstep(22, 31, d)));
        }
    return im;
}

// White kite shape over the window, soft-edged, for the clip.
inline gust::Image kiteMask() {
    gust::Image im(kW, kH);
    for (int y = 0; y < kH; y++)
        for (int x = 0; x < kW; x++) {
            float u = (x + 0.5f - 512) / 420.f, v = (y + 0.5f - 330) / (y < 330 ? 300.f : 420.f);
            float d = std::fabs(u) + std::fabs(v);
            put(im, x, y, 255, 255, 255, 255 * (1 - smoothstep(0.995f, 1.005f, d)));
        }
    return im;
}

struct Quad {
    int texture;
    float cx, cy;  // centre in surface pixels
    float angleDeg;
    float scale;
};
struct Scene {
    std::vector<Quad> sprites;    // 60
    std::vector<Quad> particles;  // 200, unrotated, cx/cy is the top-left corner
};

inline Scene scene(unsigned seed = 12345) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> ux(0, kW), uy(0, kH), us(0.5f, 1.5f);
    std::uniform_int_distribution<int> ua(0, 359), ut(0, 3);
    Scene s;
    for (int i = 0; i < 60; i++) {
        // One statement per draw: the order of the calls is the order of the numbers.
        Quad q;
        q.texture = ut(rng);
        q.cx = ux(rng);
        q.cy = uy(rng);
        q.angleDeg = float(ua(rng));
        q.scale = us(rng);
        s.sprites.push_back(q);
    }
    for (int i = 0; i < 200; i++) {
        float x = ux(rng);
        float y = uy(rng);
        s.particles.push_back({0, x, y, 0.f, 1.f});
    }
    return s;
}

// Surface pixel -> texel: u = a x + b y + tx, v = c x + d y + ty (pixel centres at + 0.5).
struct Inverse {
    double a, b, tx, c, d, ty;
};
inline Inverse inverseFor(const Quad& q, int tw, int th) {
    double r = q.angleDeg * M_PI / 180.0, cs = std::cos(r), sn = std::sin(r);
    Inverse m;
    m.a = cs / q.scale;
    m.b = sn / q.scale;
    m.c = -sn / q.scale;
    m.d = cs / q.scale;
    m.tx = tw / 2.0 - m.a * q.cx - m.b * q.cy;
    m.ty = th / 2.0 - m.c * q.cx - m.d * q.cy;
    return m;
}
// The same placement as the engine's texel-to-surface transform.
inline gust::AffineTransform forwardFor(const Quad& q, int tw, int th) {
    double r = q.angleDeg * M_PI / 180.0, cs = std::cos(r) * q.scale, sn = std::sin(r) * q.scale;
    return gust::AffineTransform{float(cs), float(sn), float(-sn), float(cs), q.cx, q.cy} *
           gust::AffineTransform::translation(-tw / 2.f, -th / 2.f);
}
struct Box {
    int x0, y0, x1, y1;  // half-open, clipped to the window
};
inline Box boxFor(const Quad& q, int tw, int th) {
    double r = q.angleDeg * M_PI / 180.0, cs = std::cos(r), sn = std::sin(r);
    double minx = 1e9, miny = 1e9, maxx = -1e9, maxy = -1e9;
    for (int k = 0; k < 4; k++) {
        double u = ((k & 1) ? tw : 0) - tw / 2.0, v = ((k & 2) ? th : 0) - th / 2.0;
        double x = q.cx + q.scale * (cs * u - sn * v), y = q.cy + q.scale * (sn * u + cs * v);
        minx = std::min(minx, x);
        maxx = std::max(maxx, x);
        miny = std::min(miny, y);
        maxy = std::max(maxy, y);
    }
    Box b{int(std::floor(minx)), int(std::floor(miny)), int(std::ceil(maxx)), int(std::ceil(maxy))};
    return {std::max(b.x0, 0), std::max(b.y0, 0), std::min(b.x1, kW), std::min(b.y1, kH)};
}
// A particle's quad from its top-left corner.
inline Quad atTopLeft(float x, float y, int tw, int th) {
    return Quad{0, x + tw / 2.f, y + th / 2.f, 0.f, 1.f};
}

constexpr int kStamps = 500;
// The brush's top-left corner for stamp i, rounded to whole pixels.
inline void stampAt(int i, int& x, int& y) {
    float t = i / float(kStamps - 1);
    x = int(std::round(40 + t * 900.3f));
    y = int(std::round(60 + t * 600.7f));
}

}  // namespace anchors
