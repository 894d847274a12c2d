#pragma once
// A transparent layer over a scene that makes particle bursts with their sounds on request,
// after a delay: a small sparkle at a given point for an event, a big celebration at the top
// of the screen when a whole phase is done. One request waits at a time: a second one made
// while the first waits changes what will burst, not when. Spent bursts stay until the scene
// is left.
#include "core/Layer.h"

namespace gust {
class Scene;
}

class ParticleSetup : public gust::Layer {
public:
    static ParticleSetup* create();
    static gust::Scene* scene();
    bool init() override;

    // phaseComplete: the celebration (its position is the top centre, `position` is ignored);
    // otherwise the sparkle at `position` (window points). Bursts `delay` seconds from now.
    void ResetParticle(bool phaseComplete, gust::Vec2 position, float delay);
    // Makes the burst that was asked for.
    void ResetTimer(float dt = 0);

    bool isBurstPending() const;

private:
    bool phaseComplete_ = false;
    gust::Vec2 burstPosition_;
};
