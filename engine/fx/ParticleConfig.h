#pragma once
// How a particle system looks and moves: the values of a particle file (keys documented in
// engine/fx/README.md), already checked and with every default filled in.
#include <optional>
#include <string>
#include <vector>

#include "core/Types.h"

namespace gust {

enum class ParticleBlend { Alpha, Additive };
enum class ParticlePositionType { Free, Relative };

struct ParticleConfig {
    static constexpr int kMaxCapacity = 20000;

    float duration = -1;  // seconds of emission; -1 for ever
    int capacity = 100;   // most particles alive at once
    float rate = 100;     // particles per second
    int burst = 0;        // particles emitted at once at the start (a "total" with duration 0)
    int total = -1;       // most particles emitted in one run of the system; -1 no limit

    float life = 1, lifeSpread = 0;
    Vec2 spawnSpread;
    float speed = 0, speedSpread = 0;
    float direction = 90, directionSpread = 0;  // degrees, counter-clockwise from +x
    Vec2 gravity;
    float radialAccel = 0, radialAccelSpread = 0;
    float tangentAccel = 0, tangentAccelSpread = 0;
    float sizeStart = 16, sizeStartSpread = 0;
    float sizeEnd = -1, sizeEndSpread = 0;  // -1: the start size all life long
    Color4F colorStart{1, 1, 1, 1}, colorStartSpread{0, 0, 0, 0};
    Color4F colorEnd{1, 1, 1, 0}, colorEndSpread{0, 0, 0, 0};
    float spinStart = 0, spinStartSpread = 0;
    float spinEnd = 0, spinEndSpread = 0;  // degrees, clockwise
    std::string texture;                   // empty: the built-in soft dot
    ParticleBlend blend = ParticleBlend::Alpha;
    ParticlePositionType positionType = ParticlePositionType::Free;

    // A config that emits nothing: what a broken file turns into.
    static ParticleConfig empty();
};

// What a particle file is read from: a dictionary of numbers, strings and arrays. The
// property-list value tree and the tests' plain maps both give one.
class ParticleKeySource {
public:
    enum class Kind { Missing, Number, String, Array, Other };
    virtual ~ParticleKeySource() = default;
    virtual Kind kind(const std::string& key) const = 0;
    virtual double number(const std::string& key) const = 0;
    virtual std::string text(const std::string& key) const = 0;
    // The array's items; an item that is not a number is nullopt.
    virtual std::vector<std::optional<double>> numbers(const std::string& key) const = 0;
};

// Reads and checks every key. On a fault returns nullopt and sets `error` (when given) to one
// line that names the key.
std::optional<ParticleConfig> parseParticleConfig(const ParticleKeySource& source,
                                                  std::string* error = nullptr);

}  // namespace gust
