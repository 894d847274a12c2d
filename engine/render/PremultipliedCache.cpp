/*
 * Turns a picture's straight texels into premultiplied pixels and successively halved copies,
 * building each on first request. Readers first test an atomic flag or count without locking; on a
 * miss they take the mutex, test again and build what is lacking. Results are written before the
 * flag or count is stored with release order, so a reader that sees it with acquire order also
 * sees finished pixels.
 */
#include "render/PremultipliedCache.h"

#include <algorithm>
#include <cmath>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "render/SpanKernels.h"

namespace gust {
namespace {

// The rounded mean of four pixels, per channel.
inline uint32_t mean4(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    constexpr uint32_t kEven = 0x00FF00FFu;
    // Two channels are summed per word in 16-bit lanes: four bytes plus the rounding 2 reach at
    // most 1022, so nothing carries into the neighbour. Bytes 255, 0, 0, 255 give 512 >> 2 = 128.
    uint32_t even = (a & kEven) + (b & kEven) + (c & kEven) + (d & kEven) + 0x00020002u;
    uint32_t odd = ((a >> 8) & kEven) + ((b >> 8) & kEven) + ((c >> 8) & kEven) +
                   ((d >> 8) & kEven) + 0x00020002u;
    return ((even >> 2) & kEven) | (((odd >> 2) & kEven) << 8);
}

#if defined(__SSE2__)
// Four texels of a reduced row from the 4 x 2 texels below each, as mean4 gives them: the two
// rows added in 16-bit lanes, then each texel's two columns.
inline __m128i mean4x4(const uint32_t* top, const uint32_t* bottom) {
    const __m128i zero = _mm_setzero_si128(), two = _mm_set1_epi16(2);
    auto half = [&](int i) {
        __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + i));
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + i));
        __m128i first = _mm_add_epi16(_mm_unpacklo_epi8(t, zero), _mm_unpacklo_epi8(b, zero));
        __m128i second = _mm_add_epi16(_mm_unpackhi_epi8(t, zero), _mm_unpackhi_epi8(b, zero));
        // Pairs column 0 with 1 and column 2 with 3, so each half yields two texels.
        __m128i sum =
            _mm_add_epi16(_mm_unpacklo_epi64(first, second), _mm_unpackhi_epi64(first, second));
        return _mm_srli_epi16(_mm_add_epi16(sum, two), 2);
    };
    return _mm_packus_epi16(half(0), half(4));
}
#endif

// Reduced copy 1 of `from`; `premultiply`: from's straight texels premultiplied on the way, two
// rows at a time, which gives the twin's halving without making the twin.
Image halved(const Image& from, bool premultiply) {
    int w = (from.width() + 1) / 2, h = (from.height() + 1) / 2;
    Image out = Image::uninitialized(w, h);
    int lastX = from.width() - 1, lastY = from.height() - 1;
    std::vector<uint32_t> scratch(premultiply ? 2 * size_t(from.width()) : 0);
    // The slot keeps the premultiplied top row from being overwritten by the bottom one.
    auto source = [&](int y, int slot) -> const uint32_t* {
        if (!premultiply) return from.row(y);
        uint32_t* row = scratch.data() + size_t(slot) * from.width();
        std::copy_n(from.row(y), from.width(), row);
        raster::bestKernels().premultiply(row, from.width());
        return row;
    };
    for (int y = 0; y < h; ++y) {
        const uint32_t* top = source(2 * y, 0);
        const uint32_t* bottom = source(std::min(2 * y + 1, lastY), 1);
        uint32_t* row = out.row(y);
        int x = 0;
#if defined(__SSE2__)
        // Each step reads eight source columns, so it stops before passing the row's end; at width
        // 9 the last texel, from column 8 alone, falls to the scalar loop.
        for (; 2 * x + 8 <= from.width(); x += 4)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x),
                             mean4x4(top + 2 * x, bottom + 2 * x));
#endif
        for (; x < w; ++x) {
            int x0 = 2 * x, x1 = std::min(x0 + 1, lastX);
            row[x] = mean4(top[x0], top[x1], bottom[x0], bottom[x1]);
        }
    }
    return out;
}

}  // namespace

const Image& PremultipliedCache::get(const Image& picture, bool selfPremultiplied) {
    if (valid_.load(std::memory_order_acquire)) return self_ ? picture : pixels_;
    std::lock_guard lock(mutex_);
    return getLocked(picture, selfPremultiplied);
}

// The caller must hold mutex_, which is not recursive: reduced() comes here with it already
// locked. The flag passed counts only in the call that builds; later calls follow self_.
const Image& PremultipliedCache::getLocked(const Image& picture, bool selfPremultiplied) {
    if (valid_.load(std::memory_order_relaxed)) return self_ ? picture : pixels_;
    self_ = selfPremultiplied;
    if (!self_) {
        pixels_ = Image::uninitialized(picture.width(), picture.height());
        const raster::Kernels& k = raster::bestKernels();
        for (int y = 0; y < picture.height(); ++y) {
            uint32_t* out = pixels_.row(y);
            std::copy_n(picture.row(y), picture.width(), out);
            k.premultiply(out, picture.width());
        }
    }
    valid_.store(true, std::memory_order_release);
    return self_ ? picture : pixels_;
}

const Image& PremultipliedCache::reduced(const Image& picture, bool selfPremultiplied, int level) {
    // A 5 x 3 picture has 3 halvings, so level 9 becomes 3 and a negative level 0.
    level =
        std::clamp(level, 0, std::min(kMaxLevels, levelCount(picture.width(), picture.height())));
    if (level == 0) return get(picture, selfPremultiplied);
    if (built_.load(std::memory_order_acquire) >= level) return levels_[size_t(level - 1)];
    std::lock_guard lock(mutex_);
    // Copies are made in order because each halves the one before: with one built and level 3
    // asked for, k runs over 1 and 2.
    for (int k = built_.load(std::memory_order_relaxed); k < level; ++k) {
        // A picture drawn only small need not have its full-size twin made.
        bool twin = selfPremultiplied || valid_.load(std::memory_order_relaxed);
        levels_[size_t(k)] = k > 0  ? halved(levels_[size_t(k - 1)], false)
                             : twin ? halved(getLocked(picture, selfPremultiplied), false)
                                    : halved(picture, true);
        // Published one by one, so a reader wanting a smaller level need not wait for the rest.
        built_.store(k + 1, std::memory_order_release);
    }
    return levels_[size_t(level - 1)];
}

int PremultipliedCache::levelCount(int width, int height) {
    int n = 0;
    // Rounds up as halved() does: 5, 3, 2, 1 counts three.
    for (int side = std::max(width, height); side > 1; side = (side + 1) / 2) ++n;
    return n;
}

int PremultipliedCache::levelFor(double texelsPerPixel) {
    if (!std::isfinite(texelsPerPixel) || !(texelsPerPixel >= 2 - 1.0 / 256)) return 0;
    // The small allowance absorbs rounding just under a power of two: 3.99 gives level 2, while 3
    // gives 1.
    return std::max(1, int(std::floor(std::log2(texelsPerPixel) + 1.0 / 256)));
}

}  // namespace gust
