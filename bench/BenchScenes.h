#pragma once
// Pictures and draw lists shared by the rendering benchmarks, made from a fixed seed so that
// both sides of each comparison draw exactly the same thing.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/Random.h"
#include "render/Image.h"

namespace bench {

inline gust::Image makeBackground(int w, int h) {
    gust::Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, {uint8_t(90 + y * 100 / h), uint8_t(150 + y * 80 / h), 250, 255});
    // A few hills so that the picture is not a pure gradient.
    for (int x = 0; x < w; ++x) {
        int top = int(h * 0.7 + std::sin(x * 0.01) * 40 + std::sin(x * 0.037) * 15);
        for (int y = std::max(0, top); y < h; ++y)
            img.setPixel(x, y,
                         {uint8_t(60 + (x * 7 + y * 3) % 20), uint8_t(160 - y / 10), 70, 255});
    }
    return img;
}

// A soft-edged disc with a coloured pattern inside, transparent outside.
inline gust::Image makeSoftDisc(int size, gust::Color4B color) {
    gust::Image img(size, size);
    float c = size / 2.f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float d = std::hypot(x + 0.5f - c, y + 0.5f - c) / c;
            float a = std::clamp((1.f - d) * 4.f, 0.f, 1.f);
            uint8_t stripe = uint8_t(((x / 8 + y / 8) % 2) * 40);
            img.setPixel(x, y,
                         {uint8_t(std::min(255, color.r + stripe)), color.g,
                          uint8_t(std::max(0, color.b - stripe)), uint8_t(a * color.a)});
        }
    return img;
}

struct Placement {
    float x, y, rotationDeg, scale;
};

// 60 sprites at random rotation 0-359 and scale 0.5-1.5, then 200 unrotated particles.
inline std::vector<Placement> busyFramePlacements(int w, int h, int count, bool rotate) {
    gust::Random rng;
    rng.seed(rotate ? 2024 : 77);
    std::vector<Placement> out;
    for (int i = 0; i < count; ++i) {
        Placement p;
        p.x = float(rng.range(0, w - 1));
        p.y = float(rng.range(0, h - 1));
        p.rotationDeg = rotate ? float(rng.range(0, 359)) : 0.f;
        p.scale = 0.5f + float(rng.range(0, 1000)) / 1000.f;
        out.push_back(p);
    }
    return out;
}

}  // namespace bench
