/*
 * Turns backend calls into JSON events without making a sound. They pass through one function,
 * which keeps the event in memory and sends it to the log, so the two stay in step.
 */
#include "audio/RecordingAudioBackend.h"

#include "platform/JsonNumber.h"

namespace gust {

void RecordingAudioBackend::record(const char* ev, Json fields) {
    // The kept copy carries the event name as a field; the log gets it as a separate argument.
    Json call = Json::object();
    call["ev"] = ev;
    for (auto it = fields.begin(); it != fields.end(); ++it) call[it.key()] = it.value();
    calls_.push_back(call);
    EventLog::emit(ev, fields);
}

void RecordingAudioBackend::recordVolume(const char* which, float volume) {
    record("volume", {{"which", which}, {"value", shortestDouble(volume)}});
}

void RecordingAudioBackend::playMusic(const SoundFile& file, bool loop) {
    record("music", {{"op", "play"}, {"file", file.name}, {"loop", loop}, {"played", file.played}});
}

void RecordingAudioBackend::playEffect(unsigned id, const SoundFile& file, bool loop) {
    record(
        "sound",
        {{"op", "play"}, {"file", file.name}, {"id", id}, {"loop", loop}, {"played", file.played}});
}

}  // namespace gust
