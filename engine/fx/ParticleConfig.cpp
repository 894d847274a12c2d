/*
 * Builds a checked ParticleConfig from a key source. parseParticleConfig starts with the struct's
 * defaults and passes them, with one KeyReader, through readEmission and then readMotionAndLook. A
 * key that is absent leaves its default in place, while the first bad key is remembered by the
 * reader and turns the remaining reads into no-ops. Order matters within both steps, because some
 * values are derived from keys read earlier: the rate from duration, capacity and life, and the
 * end spin from the start spin.
 */
#include "fx/ParticleConfig.h"

#include <algorithm>
#include <cmath>

namespace gust {

// With capacity, rate and the default burst all 0, ParticleEmitter::reset leaves the emitter
// inactive, and ParticleSystem loads no texture.
ParticleConfig ParticleConfig::empty() {
    ParticleConfig c;
    c.duration = 0;
    c.capacity = 0;
    c.rate = 0;
    return c;
}

namespace {

using Kind = ParticleKeySource::Kind;

// Reads one key after another; the first fault is kept and later reads do nothing.
class KeyReader {
public:
    explicit KeyReader(const ParticleKeySource& s) : src_(s) {}

    bool has(const char* key) const { return src_.kind(key) != Kind::Missing; }
    const std::string& error() const { return error_; }
    bool ok() const { return error_.empty(); }

    // Both bounds are inclusive and are compared as double, before narrowing to float. `out` is
    // written only when every check passes.
    void number(const char* key, float& out, float lo = -1e9f, float hi = 1e9f) {
        if (!ok() || !has(key)) return;
        if (src_.kind(key) != Kind::Number) return fail(key, "is not a number");
        double v = src_.number(key);
        // NaN compares false with both bounds, so the finite test is what catches it.
        if (!std::isfinite(v) || v < lo || v > hi) return fail(key, "is out of range");
        out = static_cast<float>(v);
    }

    // Goes through number(), so the range is checked before rounding: with lo = 0, -0.4 is refused
    // and not rounded to 0, while 2.5 is accepted and becomes 3. When the key is absent or bad,
    // `v` still holds the old value and rounds back to it.
    void integer(const char* key, int& out, int lo, int hi) {
        float v = static_cast<float>(out);
        number(key, v, static_cast<float>(lo), static_cast<float>(hi));
        out = static_cast<int>(std::lround(v));
    }

    void text(const char* key, std::string& out) {
        if (!ok() || !has(key)) return;
        if (src_.kind(key) != Kind::String) return fail(key, "is not a string");
        out = src_.text(key);
    }

    // A fixed-size array of numbers into `out`.
    void numbers(const char* key, float* out, size_t count) {
        if (!ok() || !has(key)) return;
        if (src_.kind(key) != Kind::Array) return fail(key, "is not an array");
        auto items = src_.numbers(key);
        if (items.size() != count) return fail(key, "has the wrong number of items");
        for (size_t i = 0; i < count; ++i) {
            // Every item is checked before the first one is written, so a bad array never leaves
            // `out` half changed.
            if (!items[i] || !std::isfinite(*items[i]))
                return fail(key, "holds something that is not a number");
        }
        for (size_t i = 0; i < count; ++i) out[i] = static_cast<float>(*items[i]);
    }

    void vec(const char* key, Vec2& out) {
        // Seeded with the current value, because it is written back even when the key is absent or
        // bad.
        float v[2] = {out.x, out.y};
        numbers(key, v, 2);
        out = {v[0], v[1]};
    }

    // Channels are not limited to 0..1 here; ParticleEmitter::spreadColor clamps them at birth.
    void color(const char* key, Color4F& out) {
        float v[4] = {out.r, out.g, out.b, out.a};
        numbers(key, v, 4);
        out = {v[0], v[1], v[2], v[3]};
    }

    template <class E>
    void choice(const char* key, E& out, const char* name0, E value0, const char* name1, E value1) {
        std::string s;
        text(key, s);
        // An empty string counts as an absent key and keeps the default.
        if (!ok() || s.empty()) return;
        if (s == name0)
            out = value0;
        else if (s == name1)
            out = value1;
        else
            fail(key, "has an unknown value");
    }

    void fail(const char* key, const char* what) {
        // An empty error_ means "no fault so far", so the first message must not be overwritten.
        if (ok()) error_ = std::string("key \"") + key + "\" " + what;
    }

private:
    // Held by reference: the source has to outlive the reader.
    const ParticleKeySource& src_;
    std::string error_;
};

// Particles per second, given or worked out from a total or a life: a tiny duration or life
// must not give a rate no frame could emit.
constexpr float kMaxRate = 1e7f;

// Settles how many particles come and when. Duration, capacity and life must be read before the
// rate is worked out from them.
void readEmission(KeyReader& r, ParticleConfig& c) {
    r.number("duration", c.duration, -1, 1e6f);
    // The range above lets -0.5 through, but -1 is the one negative value with a meaning.
    if (c.duration < 0 && c.duration != -1) r.fail("duration", "must be -1 or at least 0");
    r.integer("capacity", c.capacity, 0, ParticleConfig::kMaxCapacity);
    r.number("life", c.life, 0, 1e6f);
    r.number("lifeSpread", c.lifeSpread, 0, 1e6f);

    bool hasRate = r.has("rate");
    r.number("rate", c.rate, 0, kMaxRate);
    // A file cannot supply -1, as the range starts at 0, so it marks an absent total.
    int total = -1;
    r.integer("total", total, 0, 100000000);
    // A given rate wins: "total" is still checked, but it is not stored and sets no limit.
    if (hasRate) return;
    // Spreads the total over the duration: total 300 in 3 seconds gives a rate of 100. With
    // duration 0 the division is impossible, so the whole total becomes the burst. An endless
    // duration ignores the total and takes the branch below.
    if (total >= 0 && c.duration >= 0) {
        c.total = total;
        if (c.duration == 0) {
            c.burst = total;
            c.rate = 0;
        } else {
            c.rate = std::min(static_cast<float>(total) / c.duration, kMaxRate);
        }
    } else {
        // Replaces particles as fast as they die, so the system stays about full: capacity 100 and
        // life 2 give 50 per second. A life of 0 gives rate 0 instead of a division by zero.
        c.rate = c.life > 0 ? std::min(static_cast<float>(c.capacity) / c.life, kMaxRate) : 0;
    }
}

// The plain number keys: name, field, and the range a value must lie in.
struct NumberKey {
    const char* key;
    float ParticleConfig::*field;
    float lo, hi;
};
constexpr float kBig = 1e9f;
// "sizeEnd" may go down to -1 because the emitter takes a negative end size as "keep the start
// size". "spinEnd" is left out, since its default depends on another key.
constexpr NumberKey kNumberKeys[] = {
    {"speed", &ParticleConfig::speed, -kBig, kBig},
    {"speedSpread", &ParticleConfig::speedSpread, -kBig, kBig},
    {"direction", &ParticleConfig::direction, -kBig, kBig},
    {"directionSpread", &ParticleConfig::directionSpread, -kBig, kBig},
    {"radialAccel", &ParticleConfig::radialAccel, -kBig, kBig},
    {"radialAccelSpread", &ParticleConfig::radialAccelSpread, -kBig, kBig},
    {"tangentAccel", &ParticleConfig::tangentAccel, -kBig, kBig},
    {"tangentAccelSpread", &ParticleConfig::tangentAccelSpread, -kBig, kBig},
    {"sizeStart", &ParticleConfig::sizeStart, 0, 1e5f},
    {"sizeStartSpread", &ParticleConfig::sizeStartSpread, 0, 1e5f},
    {"sizeEnd", &ParticleConfig::sizeEnd, -1, 1e5f},
    {"sizeEndSpread", &ParticleConfig::sizeEndSpread, 0, 1e5f},
    {"spinStart", &ParticleConfig::spinStart, -kBig, kBig},
    {"spinStartSpread", &ParticleConfig::spinStartSpread, -kBig, kBig},
    {"spinEndSpread", &ParticleConfig::spinEndSpread, -kBig, kBig},
};

struct ColorKey {
    const char* key;
    Color4F ParticleConfig::*field;
};
constexpr ColorKey kColorKeys[] = {
    {"colorStart", &ParticleConfig::colorStart},
    {"colorStartSpread", &ParticleConfig::colorStartSpread},
    {"colorEnd", &ParticleConfig::colorEnd},
    {"colorEndSpread", &ParticleConfig::colorEndSpread},
};

void readMotionAndLook(KeyReader& r, ParticleConfig& c) {
    for (const NumberKey& k : kNumberKeys) r.number(k.key, c.*k.field, k.lo, k.hi);
    for (const ColorKey& k : kColorKeys) r.color(k.key, c.*k.field);
    r.vec("spawnSpread", c.spawnSpread);
    r.vec("gravity", c.gravity);
    // Needs the table loop to have run: without "spinEnd", a spinStart of 45 also ends at 45 and,
    // spreads aside, the particle does not turn.
    c.spinEnd = c.spinStart;
    r.number("spinEnd", c.spinEnd);
    r.text("texture", c.texture);
    r.choice("blend", c.blend, "alpha", ParticleBlend::Alpha, "additive", ParticleBlend::Additive);
    r.choice("positionType", c.positionType, "free", ParticlePositionType::Free, "relative",
             ParticlePositionType::Relative);
}

}  // namespace

std::optional<ParticleConfig> parseParticleConfig(const ParticleKeySource& source,
                                                  std::string* error) {
    ParticleConfig c;
    KeyReader r(source);
    readEmission(r, c);
    readMotionAndLook(r, c);
    // One check at the end is enough, since the reader keeps the first fault; the partly filled
    // config is dropped.
    if (!r.ok()) {
        if (error) *error = r.error();
        return std::nullopt;
    }
    return c;
}

}  // namespace gust
