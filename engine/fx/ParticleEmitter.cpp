/*
 * Runs the particle simulation one time step at a time. setConfig clears the particles and leaves
 * the emitter idle, reset starts a run, and each update first emits new particles and then
 * advances all living ones. Emission ends by time, by count or through stop, after which updates
 * only age the survivors. The capacity bounds the particle list at every birth.
 */
#include "fx/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

namespace gust {

// The emitter is idle until reset() is called. The random source is not owned and has to outlive
// its use here.
ParticleEmitter::ParticleEmitter(ParticleConfig config, Random* random)
    : config_(std::move(config)), random_(random ? random : &Random::shared()) {
    particles_.reserve(static_cast<size_t>(config_.capacity));
}

void ParticleEmitter::setConfig(const ParticleConfig& config) {
    config_ = config;
    particles_.clear();
    particles_.reserve(static_cast<size_t>(config_.capacity));
    active_ = false;
}

void ParticleEmitter::reset() {
    particles_.clear();
    // With nothing to emit the run never starts, so isSpent() is true at once.
    active_ = config_.capacity > 0 && (config_.rate > 0 || config_.burst > 0);
    burstDone_ = false;
    elapsed_ = 0;
    emitCounter_ = 0;
    emittedThisRun_ = 0;
}

void ParticleEmitter::stop() {
    active_ = false;
    // Drops the fraction of a particle still owed.
    emitCounter_ = 0;
}

void ParticleEmitter::update(float dt, Vec2 origin) {
    if (dt < 0) dt = 0;
    if (active_) {
        // The burst comes with the first update after a reset, even when dt is 0.
        if (!burstDone_) {
            burstDone_ = true;
            emit(config_.burst, origin);
        }
        if (config_.rate > 0) {
            // The fraction carries over between frames: at rate 100 and dt 0.016 the counter
            // reaches 1.6, emits 1 and keeps 0.6; the next frame reaches 2.2 and emits 2.
            emitCounter_ += config_.rate * dt;
            int n = static_cast<int>(emitCounter_);
            emitCounter_ -= static_cast<float>(n);
            emit(n, origin);
            // A full system does not save up particles to spray out later.
            if (particles_.size() >= static_cast<size_t>(config_.capacity))
                emitCounter_ = std::min(emitCounter_, 1.f);
        }
        // Time is checked after emitting, so a run with duration 0 still gets its burst out before
        // it stops.
        elapsed_ += dt;
        bool outOfTime = config_.duration >= 0 && elapsed_ >= config_.duration;
        bool outOfCount = config_.total >= 0 && emittedThisRun_ >= config_.total;
        if (outOfTime || outOfCount) stop();
    }
    // Particles born in this update also move and age by the full dt.
    advance(dt);
}

void ParticleEmitter::emit(int n, Vec2 origin) {
    for (int i = 0; i < n; ++i) {
        if (particles_.size() >= static_cast<size_t>(config_.capacity)) return;
        if (config_.total >= 0 && emittedThisRun_ >= config_.total) return;
        // A particle refused for having no life uses up one of the `n` tries but does not count
        // towards the total.
        if (emitOne(origin)) ++emittedThisRun_;
    }
}

float ParticleEmitter::spread(float base, float s) {
    // Always draw, so that the sequence does not depend on which spreads are zero.
    return base + s * random_->signedUnit();
}

Color4F ParticleEmitter::spreadColor(const Color4F& base, const Color4F& s) {
    auto one = [&](float b, float v) { return std::clamp(spread(b, v), 0.f, 1.f); };
    // Separate initialisers run left to right, which fixes the order of the draws as r, g, b, a.
    float r = one(base.r, s.r), g = one(base.g, s.g), b = one(base.b, s.b), a = one(base.a, s.a);
    return {r, g, b, a};
}

// The random values are drawn in one fixed order, so a seed always gives the same particles.
bool ParticleEmitter::emitOne(Vec2 origin) {
    const ParticleConfig& c = config_;
    Particle p;
    p.timeLeft = spread(c.life, c.lifeSpread);
    float sx = c.spawnSpread.x * random_->signedUnit();
    float sy = c.spawnSpread.y * random_->signedUnit();
    p.pos = {sx, sy};
    p.origin = origin;
    float speed = spread(c.speed, c.speedSpread);
    float angle = degreesToRadians(spread(c.direction, c.directionSpread));
    p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
    p.radialAccel = spread(c.radialAccel, c.radialAccelSpread);
    p.tangentAccel = spread(c.tangentAccel, c.tangentAccelSpread);

    float sizeStart = std::max(0.f, spread(c.sizeStart, c.sizeStartSpread));
    // A negative end size skips its draw. That depends on the config alone, so the same seed and
    // config still repeat.
    float sizeEnd = c.sizeEnd < 0 ? sizeStart : std::max(0.f, spread(c.sizeEnd, c.sizeEndSpread));
    Color4F colorStart = spreadColor(c.colorStart, c.colorStartSpread);
    Color4F colorEnd = spreadColor(c.colorEnd, c.colorEndSpread);
    float spinStart = spread(c.spinStart, c.spinStartSpread);
    float spinEnd = spread(c.spinEnd, c.spinEndSpread);
    // Tested after all the draws, so a refused particle uses as many random values as an accepted
    // one. It also keeps the division below away from zero.
    if (p.timeLeft <= 0) return false;

    // Turns start and end values into steady rates: size 16 to 0 over a life of 2 seconds is -8
    // per second.
    float perSecond = 1.f / p.timeLeft;
    p.size = sizeStart;
    p.sizePerSecond = (sizeEnd - sizeStart) * perSecond;
    p.color = colorStart;
    p.colorPerSecond = {
        (colorEnd.r - colorStart.r) * perSecond, (colorEnd.g - colorStart.g) * perSecond,
        (colorEnd.b - colorStart.b) * perSecond, (colorEnd.a - colorStart.a) * perSecond};
    p.spin = spinStart;
    p.spinPerSecond = (spinEnd - spinStart) * perSecond;
    particles_.push_back(p);
    return true;
}

void ParticleEmitter::advance(float dt) {
    const Vec2 gravity = config_.gravity;
    for (Particle& p : particles_) {
        p.timeLeft -= dt;
        if (p.timeLeft <= 0) continue;
        Vec2 radial = p.pos.normalized();
        // The radial direction turned a quarter counter-clockwise: (1, 0) gives (0, 1).
        Vec2 tangent{-radial.y, radial.x};
        Vec2 accel = radial * p.radialAccel + tangent * p.tangentAccel + gravity;
        // Velocity changes first, so the position step already uses the new velocity.
        p.velocity += accel * dt;
        p.pos += p.velocity * dt;
        p.color.r += p.colorPerSecond.r * dt;
        p.color.g += p.colorPerSecond.g * dt;
        p.color.b += p.colorPerSecond.b * dt;
        p.color.a += p.colorPerSecond.a * dt;
        p.size = std::max(0.f, p.size + p.sizePerSecond * dt);
        p.spin += p.spinPerSecond * dt;
    }
    // The survivors keep their order: the drawing order stays stable from frame to frame.
    std::erase_if(particles_, [](const Particle& p) { return p.timeLeft <= 0; });
}

}  // namespace gust
