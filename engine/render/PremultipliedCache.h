#pragma once
// What smooth drawing reads of a picture, made once and kept until the picture changes: its
// premultiplied twin (colour times alpha), so that filtering never darkens an edge and need not
// premultiply every texel it reads on every draw, and its reduced copies, so that a picture
// drawn small is filtered over all the texels it covers instead of shimmering.
//
// The twin of an opaque picture, or of one whose pixels are premultiplied already (a render
// target's), is the picture itself. Reduced copy k is 2^k times smaller on each side (sides
// rounded up, down to 1 x 1); each texel is the rounded mean of the 2 x 2 texels below it (an
// odd last column or row counts twice), so a one-texel checkerboard becomes an even grey.
#include <vector>

#include "render/Image.h"

namespace gust {

class PremultipliedCache {
public:
    // Made on the first call after a change; `picture` must be the picture the cache belongs
    // to. `selfPremultiplied`: the picture is opaque or premultiplied already.
    const Image& get(const Image& picture, bool selfPremultiplied);
    // Reduced copy `level` (0 is get()); a level past the 1 x 1 copy gives that one.
    const Image& reduced(const Image& picture, bool selfPremultiplied, int level);
    // How many halvings a picture of this size has before it is 1 x 1.
    static int levelCount(int width, int height);
    bool valid() const { return valid_; }
    void invalidate() {
        valid_ = false;
        pixels_ = Image();
        levels_.clear();
    }

private:
    Image pixels_;
    std::vector<Image> levels_;  // levels_[k - 1] is reduced copy k
    bool valid_ = false;
    bool self_ = false;
};

}  // namespace gust
