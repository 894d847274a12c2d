#pragma once
// A node that emits and draws particles as described by a particle file (engine/fx/README.md).
#include <string>

#include "core/Node.h"
#include "fx/ParticleEmitter.h"
#include "render/BlendFunc.h"

namespace gust {

class Texture;
class Value;

class ParticleSystem : public Node {
public:
    // A missing or malformed file gives an empty system that draws nothing (and one log line).
    static ParticleSystem* create(const std::string& plistFile);
    // From an in-memory property-list dictionary; malformed gives an empty system too.
    static ParticleSystem* createWithValue(const Value& dict);
    static ParticleSystem* createWithConfig(const ParticleConfig& config);
    ~ParticleSystem() override;

    bool initWithConfig(const ParticleConfig& config);

    // Removes every particle and starts emitting again from the start of the duration.
    void resetSystem();
    // Ends emission; living particles finish their lives.
    void stopSystem();
    bool isActive() const { return emitter_.isActive(); }
    // Emission over and every particle dead.
    bool isSpent() const { return emitter_.isSpent(); }
    size_t getParticleCount() const { return emitter_.count(); }
    const ParticleEmitter& emitter() const { return emitter_; }

    // Off by default: a spent system stays in the tree (drawing nothing) until removed.
    void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
    bool isAutoRemoveOnFinish() const { return autoRemove_; }

    void setPositionType(ParticlePositionType t) { positionType_ = t; }
    ParticlePositionType getPositionType() const { return positionType_; }

    void setTexture(Texture* texture);
    Texture* getTexture() const { return texture_; }
    void setBlendFunc(BlendFunc f) { blend_ = f; }
    BlendFunc getBlendFunc() const { return blend_; }
    // Random values for new particles (default: the engine's shared source).
    void setRandom(Random* random) { emitter_.setRandom(random); }

    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& transform) override;

protected:
    friend struct RefFactory;
    ParticleSystem() = default;

private:
    void drawParticle(Renderer& renderer, const AffineTransform& toSurface, const Particle& p,
                      Vec2 shift) const;

    ParticleEmitter emitter_;
    ParticlePositionType positionType_ = ParticlePositionType::Free;
    Texture* texture_ = nullptr;  // retained
    BlendFunc blend_ = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    bool autoRemove_ = false;
};

}  // namespace gust
