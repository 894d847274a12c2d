/*
 * Keeps the game's view of sound (volumes, music flags, ids of live effects) and passes requests
 * on to the backend. A play request first turns the name into a file, trying the localised folder
 * and then the plain name. The backend is called even when neither is found, so ids and flags do
 * not depend on which files exist.
 */
#include "audio/SoundEngine.h"

#include <algorithm>

#include "audio/RecordingAudioBackend.h"
#include "platform/FileUtils.h"
#include "platform/Log.h"

namespace gust {
namespace {
float clampVolume(float v) {
    // NaN fails this comparison and so takes the 0 branch. Testing v < 0 instead would let it
    // through std::min unchanged.
    return v >= 0.f ? std::min(v, 1.f) : 0.f;
}  // NaN reads as 0
}  // namespace

SoundEngine& SoundEngine::shared() {
    static SoundEngine engine;
    return engine;
}

SoundEngine::SoundEngine() : backend_(std::make_unique<RecordingAudioBackend>()) {}
SoundEngine::~SoundEngine() = default;

void SoundEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    backend_ = backend ? std::move(backend) : std::make_unique<RecordingAudioBackend>();
    liveEffects_.clear();
    reportedMissing_.clear();
    // Ids start again at 1, so an id kept from before the change may later name a different
    // effect.
    lastId_ = 0;
    musicVolume_ = effectsVolume_ = 1.f;
    musicLoaded_ = musicPaused_ = false;
}

void SoundEngine::reset() {
    setBackend(nullptr);
    localisedFolder_ = nullptr;
}

// A missing sound is logged once and otherwise treated like any other: the game goes on and
// the backend is told (with an empty path), so that the game behaves the same with or without
// its sound files.
SoundFile SoundEngine::resolve(const std::string& name) {
    const FileUtils& files = FileUtils::shared();
    SoundFile file{name, "", ""};
    std::string folder = localisedFolder_ ? localisedFolder_() : "";
    // A name that starts with a slash is already a full path and cannot be put under a folder.
    if (!folder.empty() && !name.empty() && name[0] != '/') {
        // "voices/fr" and "CLICK.mp3" become "voices/fr/CLICK.mp3", whether or not the hook ends
        // its folder with a slash.
        if (folder.back() != '/') folder += '/';
        file.path = files.fullPathForSound(folder + name);
    }
    if (file.path.empty()) file.path = files.fullPathForSound(name);
    file.played = files.relativeToSearchPath(file.path);
    if (file.path.empty() && reportedMissing_.insert(name).second)
        log("SoundEngine: sound file %s not found", name.c_str());
    return file;
}

void SoundEngine::playBackgroundMusic(const std::string& file, bool loop) {
    musicLoaded_ = true;
    musicPaused_ = false;
    backend_->playMusic(resolve(file), loop);
}

void SoundEngine::stopBackgroundMusic() {
    musicLoaded_ = musicPaused_ = false;
    backend_->stopMusic();
}

void SoundEngine::pauseBackgroundMusic() {
    // Pausing with no music leaves the flag false, so it cannot carry over to later music.
    musicPaused_ = musicLoaded_;
    backend_->pauseMusic();
}

void SoundEngine::resumeBackgroundMusic() {
    musicPaused_ = false;
    backend_->resumeMusic();
}

void SoundEngine::setBackgroundMusicVolume(float volume) {
    musicVolume_ = clampVolume(volume);
    backend_->setMusicVolume(musicVolume_);
}

unsigned SoundEngine::nextEffectId() {
    // Past the largest unsigned value the counter wraps to 0, which is skipped. Ids still in use
    // are skipped too, so a long loop keeps its id to itself.
    do {
        ++lastId_;
    } while (lastId_ == 0 || liveEffects_.count(lastId_));
    return lastId_;
}

unsigned SoundEngine::playEffect(const std::string& file, bool loop) {
    unsigned id = nextEffectId();
    // Entered before the backend is called, so an effect reported as finished from inside that
    // call is properly taken out again.
    liveEffects_.insert(id);
    backend_->playEffect(id, resolve(file), loop);
    return id;
}

void SoundEngine::stopEffect(unsigned id) {
    if (liveEffects_.erase(id) == 0) return;
    backend_->stopEffect(id);
}

void SoundEngine::stopAllEffects() {
    liveEffects_.clear();
    backend_->stopAllEffects();
}

void SoundEngine::pauseAllEffects() {
    backend_->pauseAllEffects();
}
void SoundEngine::resumeAllEffects() {
    backend_->resumeAllEffects();
}

void SoundEngine::setEffectsVolume(float volume) {
    effectsVolume_ = clampVolume(volume);
    backend_->setEffectsVolume(effectsVolume_);
}

}  // namespace gust
