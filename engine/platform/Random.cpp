/*
 * Maps raw 32-bit draws from one shared generator onto whole numbers in a range.
 */
#include "platform/Random.h"

namespace gust {

Random& Random::shared() {
    static Random r;
    return r;
}

int Random::range(int lo, int hi) {
    if (hi <= lo) return lo;
    uint32_t span = static_cast<uint32_t>(hi - lo) + 1u;
    return lo + static_cast<int>(next() % span);
}

}  // namespace gust
