#pragma once
// The particle simulation without any drawing: emission over time, motion, size, colour and
// spin of every living particle. Deterministic: the only randomness is the given source.
#include <vector>

#include "core/Types.h"
#include "fx/ParticleConfig.h"
#include "platform/Random.h"

namespace gust {

struct Particle {
    Vec2 pos;     // from the emission point, in the emitter's space
    Vec2 origin;  // where the emitter's origin was at birth (for free particles)
    Vec2 velocity;
    float radialAccel = 0, tangentAccel = 0;
    Color4F color, colorPerSecond;
    float size = 0, sizePerSecond = 0;
    float spin = 0, spinPerSecond = 0;
    float timeLeft = 0;
};

class ParticleEmitter {
public:
    explicit ParticleEmitter(ParticleConfig config = ParticleConfig::empty(),
                             Random* random = nullptr);

    void setConfig(const ParticleConfig& config);
    const ParticleConfig& config() const { return config_; }
    void setRandom(Random* random) { random_ = random ? random : &Random::shared(); }

    // Removes every particle and starts emitting from the beginning of the duration.
    void reset();
    // Ends emission; living particles live on.
    void stop();
    // Advances by dt seconds; `origin` is where the emitter is now (stored in new particles).
    void update(float dt, Vec2 origin);

    bool isActive() const { return active_; }
    // Nothing left to emit and nothing alive.
    bool isSpent() const { return !active_ && particles_.empty(); }
    float elapsed() const { return elapsed_; }
    const std::vector<Particle>& particles() const { return particles_; }
    size_t count() const { return particles_.size(); }

private:
    void emit(int n, Vec2 origin);
    bool emitOne(Vec2 origin);
    void advance(float dt);
    float spread(float base, float spread);
    Color4F spreadColor(const Color4F& base, const Color4F& spread);

    ParticleConfig config_;
    Random* random_;
    std::vector<Particle> particles_;
    bool active_ = false;
    bool burstDone_ = false;
    float elapsed_ = 0;
    float emitCounter_ = 0;
    long emittedThisRun_ = 0;
};

}  // namespace gust
