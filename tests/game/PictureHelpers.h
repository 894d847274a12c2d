#pragma once
// Small pictures made in code for the snapshot and mask tests, and a look into saved PNGs.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "render/Image.h"
#include "render/Sprite.h"
#include "render/TextureCache.h"

namespace pictures {

// A sprite of one colour, or of a picture drawn by `paint(x, y)` (x right, y down from the top).
template <class Paint>
gust::Sprite* sprite(const std::string& key, int w, int h, Paint paint) {
    gust::Image image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.setPixel(x, y, paint(x, y));
    return gust::Sprite::createWithTexture(
        gust::TextureCache::shared().addImage(std::move(image), key));
}
inline gust::Sprite* solid(const std::string& key, int w, int h, gust::Color4B c) {
    return sprite(key, w, h, [c](int, int) { return c; });
}
// White, its alpha rising from 0 at the left column to 255 at the right one.
inline uint8_t rampAlpha(int x, int w) {
    return uint8_t(x * 255 / (w - 1));
}
inline gust::Sprite* softMask(const std::string& key, int w, int h) {
    return sprite(key, w, h, [w](int x, int) {
        return gust::Color4B{255, 255, 255, rampAlpha(x, w)};
    });
}

struct PngHeader {
    int width = 0, height = 0, colorType = -1;  // 6: RGBA, 2: RGB
};
inline PngHeader pngHeader(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> b(26);
    if (!in.read(reinterpret_cast<char*>(b.data()), 26)) return {};
    auto be = [&](int at) {
        return (b[at] << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3];
    };
    return {be(16), be(20), b[25]};
}
inline std::vector<char> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
// How far a straight colour channel read back from premultiplied pixels of alpha `a` may stray
// from what was drawn: the premultiplied byte holds it to within 255 / a.
inline int straightTolerance(uint8_t a) {
    return a == 0 ? 255 : 1 + 255 / a;
}
// A pixel of an upright picture at a design point (y up).
inline gust::Color4B at(const gust::Image& image, float x, float y) {
    return image.pixel(int(x), image.height() - 1 - int(y));
}

}  // namespace pictures
