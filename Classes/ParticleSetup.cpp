/*
 * Keeps the latest burst request in two fields and lets a one-shot timer carry it out, choosing
 * sound, particles and place when it fires. The scheduler itself tells whether a request waits, so
 * there is no flag to keep in step. A sparkle asked for in 1 s and a celebration asked for 0.4 s
 * later give one celebration, 0.6 s after the second request.
 */
#include "ParticleSetup.h"

#include "GameGlobals.h"
#include "LayerScene.h"
#include "ScreenLayout.h"
#include "audio/SoundEngine.h"
#include "fx/ParticleSystem.h"

using namespace gust;

namespace {
struct Burst {
    const char* sound;
    const char* particles;
    int zOrder;
};
constexpr Burst kEventBurst{"particle 1.mp3", "eventPartical1.plist", 10000};
constexpr Burst kPhaseCompleteBurst{"particle 2.mp3", "PhaseCompleteParticle.plist", 9990};
}  // namespace

ParticleSetup* ParticleSetup::create() {
    return createAutoreleased<ParticleSetup>();
}

Scene* ParticleSetup::scene() {
    return sceneWithOne<ParticleSetup>();
}

bool ParticleSetup::init() {
    return Layer::init();
}

bool ParticleSetup::isBurstPending() const {
    return isScheduled(&ParticleSetup::ResetTimer);
}

void ParticleSetup::ResetParticle(bool phaseComplete, Vec2 position, float delay) {
    phaseComplete_ = phaseComplete;
    burstPosition_ = position;
    // Scheduling the same callback again would move its time; the waiting one keeps it.
    if (!isBurstPending()) scheduleOnce(&ParticleSetup::ResetTimer, delay);
}

void ParticleSetup::ResetTimer(float) {
    const Size win = My_ScreenSize;
    const Burst& burst = phaseComplete_ ? kPhaseCompleteBurst : kEventBurst;
    SoundEngine::shared().playEffect(burst.sound, false);
    ParticleSystem* particles = ParticleSystem::create(burst.particles);
    // The sound has already started by now, so a particle file that fails to load costs the
    // picture alone.
    if (!particles) return;
    particles->setScale(POSX(win), POSY(win));
    particles->setPosition(phaseComplete_ ? Vec2{win.width / 2, win.height} : burstPosition_);
    addChild(particles, burst.zOrder);
}
