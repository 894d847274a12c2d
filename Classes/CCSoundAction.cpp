/*
 * Ties a sound effect to an interval action: starting the action plays the clip and keeps its id,
 * and stopping the action stops that id.
 */
#include "CCSoundAction.h"

#include "audio/SoundEngine.h"

using namespace gust;

CCSoundAction* CCSoundAction::create(const std::string& fileName, float duration) {
    return createAutoreleased<CCSoundAction>(fileName, duration);
}

bool CCSoundAction::init(const std::string& fileName, float duration) {
    if (!initWithDuration(duration)) return false;
    fileName_ = fileName;
    return true;
}

void CCSoundAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Each start replaces the id, so stop() and getID() refer to the latest clip.
    soundId_ = SoundEngine::shared().playEffect(fileName_, false);
}

void CCSoundAction::stop() {
    ActionInterval::stop();
    // Id 0 (never started) and ids already stopped are ignored by the sound engine.
    SoundEngine::shared().stopEffect(soundId_);
}

// The copy starts with soundId_ at 0, so stopping it cannot silence the original's clip.
CCSoundAction* CCSoundAction::clone() const {
    return create(fileName_, duration_);
}

CCSoundAction* CCSoundAction::reverse() const {
    return clone();
}
