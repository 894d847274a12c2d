#pragma once
// Background music and sound effects for the game. Files are asked for by name and found along
// the asset search path (the pack may hold "CLICK.wav" for "CLICK.mp3"); each effect gets a
// non-zero id by which it can be stopped. The sound itself comes from a backend: a recording one
// until a host installs another. Game thread only.
//
// Localised sounds: a game that ships its voices in several languages installs a folder hook
// that names the folder of the language in use ("voices/fr"). Every sound is then looked for in
// that folder first and under its own name after, so that a sound without a localised version
// (an effect, or a voice nobody translated) plays as named. The hook is asked on every play, so a
// change of language is heard from the next sound on.
#include <functional>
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
    // The folder hook stays.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& backend() { return *backend_; }
    void reset();  // setBackend(nullptr), and no folder hook

    // The hook returns the folder of localised sounds now in use, relative to the asset search
    // path; "" (or no hook) looks for sounds under their own names only.
    using LocalisedFolderHook = std::function<std::string()>;
    void setLocalisedFolderHook(LocalisedFolderHook hook) { localisedFolder_ = std::move(hook); }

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
    LocalisedFolderHook localisedFolder_;
    std::set<unsigned> liveEffects_;
    std::set<std::string> reportedMissing_;
    unsigned lastId_ = 0;
    float musicVolume_ = 1.f;
    float effectsVolume_ = 1.f;
    bool musicLoaded_ = false;
    bool musicPaused_ = false;
};

}  // namespace gust
