#pragma once
// Sound through the page's Web Audio graph (breezle-page.js): the pack's MP3 files are read
// from the in-memory pack, decoded once and played through a music and an effects gain. The
// browser lets sound start only after the player's first tap; until then plays are silent.
#include "audio/AudioBackend.h"

namespace web {

class WebAudioBackend : public gust::AudioBackend {
public:
    ~WebAudioBackend() override;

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
};

}  // namespace web
