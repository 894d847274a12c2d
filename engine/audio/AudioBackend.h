#pragma once
// What a sound output has to do. The sound engine has already found the file and chosen the
// effect id, so a backend only plays, stops and mixes. A backend starts at full volumes; calls
// may come when nothing plays (stop, pause or resume of no music) and must then do nothing.
// All calls come on the game thread.
#include <string>

namespace gust {

struct SoundFile {
    std::string name;  // as the game asked for it ("CLICK.mp3"); for logs
    std::string path;  // where it was found in the pack; "" when it was not found
    // The file found, relative to its search folder ("voices/fr/CLICK.wav"): a localised
    // version or the named one with the pack's extension. "" when it was not found.
    std::string played;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    virtual void playMusic(const SoundFile& file, bool loop) = 0;  // replaces any music
    virtual void stopMusic() = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void setMusicVolume(float volume) = 0;  // 0..1

    // `id` is non-zero and new; stopEffect is only called with ids handed to playEffect.
    virtual void playEffect(unsigned id, const SoundFile& file, bool loop) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void setEffectsVolume(float volume) = 0;  // 0..1
};

}  // namespace gust
