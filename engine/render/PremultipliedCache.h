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
#include <array>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

#include "render/Image.h"

namespace gust {

class PremultipliedCache {
public:
    PremultipliedCache() = default;
    // Moved with what it holds; the lock is the new one's own.
    PremultipliedCache(PremultipliedCache&& o) noexcept
        : pixels_(std::move(o.pixels_)),
          levels_(std::move(o.levels_)),
          built_(o.built_.load()),
          valid_(o.valid_.load()),
          read_(o.read_.load()),
          self_(o.self_) {}

    // Made on the first call after a change; `picture` must be the picture the cache belongs
    // to. `selfPremultiplied`: the picture is opaque or premultiplied already.
    const Image& get(const Image& picture, bool selfPremultiplied);
    // Reduced copy `level` (0 is get()); a level past the 1 x 1 copy gives that one.
    const Image& reduced(const Image& picture, bool selfPremultiplied, int level);
    // How many halvings a picture of this size has before it is 1 x 1.
    static int levelCount(int width, int height);
    // The reduced copy a smooth draw reads when a surface pixel spans `texelsPerPixel` texels
    // along its longer axis: one halving for each doubling of that, none while it is below two.
    static int levelFor(double texelsPerPixel);
    // Whether a draw that premultiplies `pixels` surface pixels' texels on the way (four a
    // pixel, filtered) should read the twin instead: once the draws since the last change have
    // done together as much work as making the twin (a quarter of the picture's texels in
    // pixels), it pays for itself, and from then on every draw reads it.
    bool worthMaking(double pixels, const Image& picture) {
        if (valid()) return true;
        double texels = double(picture.width()) * picture.height();
        long long add = llround(std::min(pixels, texels));
        return 4 * double(read_.fetch_add(add, std::memory_order_relaxed) + add) >= texels;
    }
    bool valid() const { return valid_.load(std::memory_order_acquire); }
    // On the game thread, while no frame is being drawn in bands.
    void invalidate() {
        std::lock_guard lock(mutex_);
        valid_ = false;
        pixels_ = Image();
        for (int k = 0; k < built_; ++k) levels_[size_t(k)] = Image();
        built_ = 0;
        read_ = 0;
    }

private:
    const Image& getLocked(const Image& picture, bool selfPremultiplied);

    // The bands of one frame (DrawList) may ask for the same copies at once: a
    // copy is made under the lock and published by valid_ or built_, and once made it stays
    // where it is, so readers need no lock.
    static constexpr int kMaxLevels = 32;
    std::mutex mutex_;
    Image pixels_;
    std::array<Image, kMaxLevels> levels_;  // levels_[k - 1] is reduced copy k
    std::atomic<int> built_{0};             // reduced copies made
    std::atomic<bool> valid_{false};
    std::atomic<long long> read_{0};  // pixels drawn from the picture without the twin
    bool self_ = false;
};

}  // namespace gust
