#include "render/PremultipliedCache.h"
#include <algorithm>

#include "render/SpanKernels.h"

namespace gust {

const Image& PremultipliedCache::get(const Image& straight, bool opaque) {
    if (valid_) return opaque_ ? straight : pixels_;
    valid_ = true;
    opaque_ = opaque;
    if (opaque) return straight;
    pixels_ = Image::uninitialized(straight.width(), straight.height());
    const raster::Kernels& k = raster::bestKernels();
    for (int y = 0; y < straight.height(); ++y) {
        uint32_t* out = pixels_.row(y);
        std::copy_n(straight.row(y), straight.width(), out);
        k.premultiply(out, straight.width());
    }
    return pixels_;
}

}  // namespace gust
