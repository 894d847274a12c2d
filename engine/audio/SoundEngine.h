#pragma once
// Background music and sound effects for the game. Files are asked for by name and found along
// the asset search path (the pack may hold "CLICK.wav" for "CLICK.mp3"); each effect gets a
// non-zero id by which it can be stopped. The sound itself comes from a backend: a recording one
// until a host installs another. Game thread only.
#include <memory>
#include <set>
#include <string>

#include "audio/AudioBackend.h"

namespace gust {

class SoundEngine {
public:
    static SoundEngine& shared();
    SoundEngine();
    ~SoundEngine();

    // Starts over with this backend (nullptr: a fresh recording one): full volumes, no music,
    // no effect ids in use.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& backend() { return *backend_; }
    void reset();  // setBackend(nullptr)

    void playBackgroundMusic(const std::string& file, bool loop = true);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void setBackgroundMusicVolume(float volume);  // clamped to 0..1
    float getBackgroundMusicVolume() const { return musicVolume_; }
    bool isBackgroundMusicPlaying() const { return musicLoaded_ && !musicPaused_; }

    unsigned playEffect(const std::string& file, bool loop = false);  // never 0
    void stopEffect(unsigned id);  // an id that is 0, unknown or already stopped does nothing
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();
    void setEffectsVolume(float volume);  // clamped to 0..1
    float getEffectsVolume() const { return effectsVolume_; }

    // A backend reports here (on the game thread) that a one-shot effect has ended by itself.
    void effectFinished(unsigned id) { liveEffects_.erase(id); }

private:
    SoundFile resolve(const std::string& name);
    unsigned nextEffectId();

    std::unique_ptr<AudioBackend> backend_;
    std::set<unsigned> liveEffects_;
    std::set<std::string> reportedMissing_;
    unsigned lastId_ = 0;
    float musicVolume_ = 1.f;
    float effectsVolume_ = 1.f;
    bool musicLoaded_ = false;
    bool musicPaused_ = false;
};

}  // namespace gust
