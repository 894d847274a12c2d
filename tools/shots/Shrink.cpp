/*
 * Scales a picture down by area averaging. The share of each old pixel is worked out once per axis
 * by spans, and shrink multiplies the two shares to get the covered area, so edge pixels count in
 * part.
 */
#include "Shrink.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace shots {
namespace {

// For each new pixel along one axis, the old pixels it covers and their shares of it.
struct Span {
    int first = 0;
    std::vector<double> weights;
};

// From 5 pixels to 2 the step is 2.5: the first span starts at 0 with weights 1, 1, 0.5, the
// second at 2 with 0.5, 1, 1. The limit `from` keeps a rounded-up end inside the picture.
std::vector<Span> spans(int from, int to) {
    std::vector<Span> out(static_cast<size_t>(to));
    const double step = double(from) / to;
    for (int i = 0; i < to; ++i) {
        const double a = i * step, b = (i + 1) * step;
        Span& s = out[size_t(i)];
        s.first = int(std::floor(a));
        for (int k = s.first; k < std::min(from, int(std::ceil(b))); ++k)
            s.weights.push_back(std::min(b, k + 1.0) - std::max(a, double(k)));
    }
    return out;
}

}  // namespace

gust::Image shrink(const gust::Image& from, int width, int height) {
    gust::Image out(width, height);
    if (from.empty() || out.empty()) return out;
    const std::vector<Span> xs = spans(from.width(), width), ys = spans(from.height(), height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            double sum[4] = {0, 0, 0, 0}, area = 0;
            const Span &sy = ys[size_t(y)], &sx = xs[size_t(x)];
            for (size_t j = 0; j < sy.weights.size(); ++j) {
                for (size_t i = 0; i < sx.weights.size(); ++i) {
                    const gust::Color4B c = from.pixel(sx.first + int(i), sy.first + int(j));
                    // Colour is weighted by alpha so that clear pixels do not tint the result:
                    // opaque red and a fully clear pixel in equal parts give pure red with alpha
                    // 128.
                    const double w = sx.weights[i] * sy.weights[j], wa = w * c.a;
                    sum[0] += wa * c.r;
                    sum[1] += wa * c.g;
                    sum[2] += wa * c.b;
                    sum[3] += wa;
                    area += w;
                }
            }
            auto channel = [&](double v) {
                return uint8_t(std::lround(std::clamp(v, 0.0, 255.0)));
            };
            const double a = sum[3];
            // With no alpha in the area there is no colour to divide out, so the pixel becomes
            // clear black.
            out.setPixel(x, y,
                         a > 0 ? gust::Color4B{channel(sum[0] / a), channel(sum[1] / a),
                                               channel(sum[2] / a), channel(a / area)}
                               : gust::Color4B{0, 0, 0, 0});
        }
    }
    return out;
}

}  // namespace shots
