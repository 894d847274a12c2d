#pragma once
// Placeholder of the particle layer until the toolkit's own lands: bursts are only counted.
#include "core/Layer.h"

class ParticleSetup : public gust::Layer {
public:
    static ParticleSetup* create() { return gust::createAutoreleased<ParticleSetup>(); }
    void ResetParticle(bool phaseComplete, gust::Vec2 where, float /*delay*/) {
        (phaseComplete ? completeBursts : eventBursts)++;
        lastPosition = where;
    }
    int eventBursts = 0, completeBursts = 0;
    gust::Vec2 lastPosition;
};
