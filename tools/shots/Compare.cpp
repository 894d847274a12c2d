/*
 * Measures how much two equally large pictures differ in colour, ignoring alpha. compare first has
 * localRange rate how busy the reference is around each pixel, then goes over both pictures once:
 * every pixel counts towards the noise ratio, but only calm ones towards the largest difference.
 * As only the reference is rated, swapping the pictures can change the flat figures.
 */
#include "Compare.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace shots {
namespace {

// Per pixel, the largest range of one channel over the square of `radius` around it: a
// running minimum and maximum along rows, then along columns.
std::vector<int> localRange(const gust::Image& image, int radius) {
    const int w = image.width(), h = image.height();
    std::vector<int> range(size_t(w) * h, 0);
    std::vector<uint8_t> lo(size_t(w) * h), hi(size_t(w) * h), rowLo(size_t(w) * h),
        rowHi(size_t(w) * h);
    for (int channel = 0; channel < 3; ++channel) {
        auto at = [&](int x, int y) { return image.data()[(size_t(y) * w + x) * 4 + channel]; };
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t mn = 255, mx = 0;
                for (int dx = std::max(0, x - radius); dx <= std::min(w - 1, x + radius); ++dx) {
                    mn = std::min(mn, at(dx, y));
                    mx = std::max(mx, at(dx, y));
                }
                rowLo[size_t(y) * w + x] = mn;
                rowHi[size_t(y) * w + x] = mx;
            }
        // Running over the row results covers the full square with fewer reads: 5 + 5 instead of
        // 25 per channel at radius 2. Both windows are clipped at the border.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t mn = 255, mx = 0;
                for (int dy = std::max(0, y - radius); dy <= std::min(h - 1, y + radius); ++dy) {
                    mn = std::min(mn, rowLo[size_t(dy) * w + x]);
                    mx = std::max(mx, rowHi[size_t(dy) * w + x]);
                }
                // The busiest channel decides: ranges of 10, 30 and 5 give 30, which is above a
                // flatRange of 24.
                int& r = range[size_t(y) * w + x];
                r = std::max(r, int(mx) - int(mn));
            }
    }
    return range;
}

}  // namespace

Difference compare(const gust::Image& reference, const gust::Image& other, int radius,
                   int flatRange) {
    Difference d;
    // Two empty pictures also end here, with sameSize false, so the mean below never divides by
    // zero.
    if (reference.width() != other.width() || reference.height() != other.height() ||
        reference.empty())
        return d;
    d.sameSize = true;
    const std::vector<int> range = localRange(reference, radius);
    double squares = 0;
    const size_t pixels = size_t(reference.width()) * reference.height();
    for (size_t i = 0; i < pixels; ++i) {
        int worst = 0;
        for (int c = 0; c < 3; ++c) {
            int diff = std::abs(int(reference.data()[i * 4 + c]) - int(other.data()[i * 4 + c]));
            squares += double(diff) * diff;
            worst = std::max(worst, diff);
        }
        if (range[i] > flatRange) continue;
        ++d.flatPixels;
        d.flatMaxDiff = std::max(d.flatMaxDiff, worst);
    }
    const double mse = squares / (3.0 * double(pixels));
    // Equal colours would divide by zero, hence the fixed value, which also caps the rest. A mean
    // square error of 1 gives about 48.13 dB.
    d.psnr = mse == 0 ? kIdentical : std::min(kIdentical, 10 * std::log10(255.0 * 255.0 / mse));
    return d;
}

}  // namespace shots
