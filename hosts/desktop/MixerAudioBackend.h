#pragma once
// The sound engine's output on the desktop, through SDL_mixer: one music stream and a set of
// effect channels. Each effect remembers the channel it plays on, so it can be stopped by its
// id; a one-shot effect that ends by itself is reported back to the sound engine from poll().
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "audio/AudioBackend.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace desktop {

class MixerAudioBackend : public gust::AudioBackend {
public:
    // Opens the audio device; nullptr (with the reason in `error`) when there is none.
    static std::unique_ptr<MixerAudioBackend> open(std::string& error);
    ~MixerAudioBackend() override;

    void playMusic(const gust::SoundFile& file, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    void setMusicVolume(float volume) override;

    void playEffect(unsigned id, const gust::SoundFile& file, bool loop) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void setEffectsVolume(float volume) override;

    // Once a frame on the game thread: reports effects that have ended.
    void poll();
    // The effect has a channel: it plays (or is paused), or it loops silently.
    bool hasEffect(unsigned id) const { return effectChannel_.count(id) != 0; }

private:
    MixerAudioBackend() = default;
    Mix_Chunk* chunkFor(const gust::SoundFile& file);
    int freeChannel();
    void forgetChannel(int channel);

    struct ChunkDeleter {
        void operator()(Mix_Chunk* c) const;
    };
    std::map<std::string, std::unique_ptr<Mix_Chunk, ChunkDeleter>> chunks_;  // by path
    std::set<std::string> unreadable_;
    Mix_Music* music_ = nullptr;
    std::vector<unsigned> channelEffect_;  // effect id per channel, 0 when free
    std::map<unsigned, int> effectChannel_;
    float effectsVolume_ = 1.f;
};

}  // namespace desktop
