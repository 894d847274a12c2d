#pragma once
// The one seedable uniform 32-bit random source. Same seed, same sequence, on every machine.
#include <cstdint>
#include <random>

namespace gust {

class Random {
public:
    static Random& shared();
    void seed(uint32_t s) { engine_.seed(s); }
    uint32_t next() { return static_cast<uint32_t>(engine_()); }
    // Whole number in [lo, hi] as lo + value mod (hi - lo + 1).
    int range(int lo, int hi);
    // Fraction in [0, 1].
    float unit() { return static_cast<float>(next() / 4294967295.0); }
    // Fraction in [-1, 1], for particle variances.
    float signedUnit() { return unit() * 2.f - 1.f; }

private:
    std::mt19937 engine_{1};
};

}  // namespace gust
