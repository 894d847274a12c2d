#pragma once
// How far apart two drawings of the same picture are (the software and the GPU renderer's):
// the peak signal-to-noise ratio over the colour channels, and the largest difference of one
// channel among the pixels away from edges, where small shifts of a shape's outline or of a
// picture's sampling cannot show.
#include "render/Image.h"

namespace shots {

struct Difference {
    double psnr = 0;        // dB over r, g, b; kIdentical when the colours are the same
    int flatMaxDiff = 0;    // the largest channel difference at flat pixels
    long flatPixels = 0;    // how many pixels count as away from edges
    bool sameSize = false;  // false: nothing else was compared
};
inline constexpr double kIdentical = 99.0;

// A pixel is away from edges when, in `reference`, no channel varies by more than
// `flatRange` within `radius` pixels of it.
Difference compare(const gust::Image& reference, const gust::Image& other, int radius = 2,
                   int flatRange = 24);

}  // namespace shots
