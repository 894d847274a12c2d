#pragma once
// Temporary stand-in for the shared picture type until the render branch lands; only the
// pixel access the text rasterizer needs.
#include <cstdint>
#include <vector>

#include "core/Types.h"

namespace gust {

class Image {
public:
    Image() = default;
    Image(int width, int height)
        : width_(width), height_(height), pixels_(size_t(width) * size_t(height) * 4, 0) {}
    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }
    uint8_t* data() { return pixels_.data(); }
    const uint8_t* data() const { return pixels_.data(); }
    Color4B pixel(int x, int y) const {
        const uint8_t* p = &pixels_[(size_t(y) * width_ + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    void setPixel(int x, int y, Color4B c) {
        uint8_t* p = &pixels_[(size_t(y) * width_ + x) * 4];
        p[0] = c.r; p[1] = c.g; p[2] = c.b; p[3] = c.a;
    }

private:
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_;
};

}  // namespace gust
