#include "render/PremultipliedCache.h"

#include <algorithm>

#include "render/SpanKernels.h"

namespace gust {
namespace {

// The rounded mean of four pixels, per channel.
inline uint32_t mean4(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    constexpr uint32_t kEven = 0x00FF00FFu;
    uint32_t even = (a & kEven) + (b & kEven) + (c & kEven) + (d & kEven) + 0x00020002u;
    uint32_t odd = ((a >> 8) & kEven) + ((b >> 8) & kEven) + ((c >> 8) & kEven) +
                   ((d >> 8) & kEven) + 0x00020002u;
    return ((even >> 2) & kEven) | (((odd >> 2) & kEven) << 8);
}

Image halved(const Image& from) {
    int w = (from.width() + 1) / 2, h = (from.height() + 1) / 2;
    Image out = Image::uninitialized(w, h);
    int lastX = from.width() - 1, lastY = from.height() - 1;
    for (int y = 0; y < h; ++y) {
        const uint32_t* top = from.row(2 * y);
        const uint32_t* bottom = from.row(std::min(2 * y + 1, lastY));
        uint32_t* row = out.row(y);
        for (int x = 0; x < w; ++x) {
            int x0 = 2 * x, x1 = std::min(x0 + 1, lastX);
            row[x] = mean4(top[x0], top[x1], bottom[x0], bottom[x1]);
        }
    }
    return out;
}

}  // namespace

const Image& PremultipliedCache::get(const Image& picture, bool selfPremultiplied) {
    if (valid_) return self_ ? picture : pixels_;
    valid_ = true;
    self_ = selfPremultiplied;
    if (self_) return picture;
    pixels_ = Image::uninitialized(picture.width(), picture.height());
    const raster::Kernels& k = raster::bestKernels();
    for (int y = 0; y < picture.height(); ++y) {
        uint32_t* out = pixels_.row(y);
        std::copy_n(picture.row(y), picture.width(), out);
        k.premultiply(out, picture.width());
    }
    return pixels_;
}

const Image& PremultipliedCache::reduced(const Image& picture, bool selfPremultiplied, int level) {
    const Image& base = get(picture, selfPremultiplied);
    level = std::clamp(level, 0, levelCount(picture.width(), picture.height()));
    while (int(levels_.size()) < level)
        levels_.push_back(halved(levels_.empty() ? base : levels_.back()));
    return level == 0 ? base : levels_[size_t(level - 1)];
}

int PremultipliedCache::levelCount(int width, int height) {
    int n = 0;
    for (int side = std::max(width, height); side > 1; side = (side + 1) / 2) ++n;
    return n;
}

}  // namespace gust
