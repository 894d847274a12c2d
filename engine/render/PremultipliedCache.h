#pragma once
// The premultiplied twin of a straight-alpha picture (colour times alpha), made once and kept
// until the picture changes, so that smooth sampling need not premultiply every texel it reads
// on every draw. Opaque pictures are their own twin.
#include "render/Image.h"

namespace gust {

class PremultipliedCache {
public:
    // Made on the first call after a change; `straight` must be the picture the cache belongs to.
    const Image& get(const Image& straight, bool opaque);
    bool valid() const { return valid_; }
    void invalidate() {
        valid_ = false;
        pixels_ = Image();
    }

private:
    Image pixels_;
    bool valid_ = false;
    bool opaque_ = false;
};

}  // namespace gust
