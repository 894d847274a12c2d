#pragma once
// A silent backend that keeps every call, in order, as the event it sends to the event log
// ({"ev":"sound","op":"play","file":..,"id":..,"loop":..,"played":..}, "music", "volume"):
// "file" is the name the game asked for, "played" the pack file found for it ("" if none). Used by
// tests and by the headless host.
#include <vector>

#include "audio/AudioBackend.h"
#include "platform/EventLog.h"

namespace gust {

class RecordingAudioBackend : public AudioBackend {
public:
    void playMusic(const SoundFile& file, bool loop) override;
    void stopMusic() override { record("music", {{"op", "stop"}}); }
    void pauseMusic() override { record("music", {{"op", "pause"}}); }
    void resumeMusic() override { record("music", {{"op", "resume"}}); }
    void setMusicVolume(float volume) override { recordVolume("music", volume); }

    void playEffect(unsigned id, const SoundFile& file, bool loop) override;
    void stopEffect(unsigned id) override { record("sound", {{"op", "stop"}, {"id", id}}); }
    void stopAllEffects() override { record("sound", {{"op", "stopAll"}}); }
    void pauseAllEffects() override { record("sound", {{"op", "pauseAll"}}); }
    void resumeAllEffects() override { record("sound", {{"op", "resumeAll"}}); }
    void setEffectsVolume(float volume) override { recordVolume("effects", volume); }

    const std::vector<Json>& calls() const { return calls_; }
    void clear() { calls_.clear(); }

private:
    void record(const char* ev, Json fields);
    void recordVolume(const char* which, float volume);

    std::vector<Json> calls_;
};

}  // namespace gust
