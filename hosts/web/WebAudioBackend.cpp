/*
 * Passes the sound engine's requests to the web page's audio object as a command name with an id,
 * path, loop flag and volume. If the page has no such object the requests are dropped. News
 * travels back one way only: the page reports an effect that has ended, and the engine is told its
 * id.
 */
#include "WebAudioBackend.h"

#include <emscripten.h>

#include "audio/SoundEngine.h"

namespace web {
namespace {

// clang-format off
EM_JS(void, audio_call, (const char* what, int id, const char* path, int loop, double volume), {
    const audio = Module.breezleAudio;
    if (audio) audio.call(UTF8ToString(what), id, path ? UTF8ToString(path) : "", loop !== 0, volume);
});
// clang-format on

void call(const char* what, unsigned id = 0, const char* path = nullptr, bool loop = false,
          double volume = 0) {
    audio_call(what, static_cast<int>(id), path, loop ? 1 : 0, volume);
}

}  // namespace

// The page's sounds outlive this object unless they are told to stop.
WebAudioBackend::~WebAudioBackend() {
    call("stopMusic");
    call("stopAllEffects");
}

void WebAudioBackend::playMusic(const gust::SoundFile& file, bool loop) {
    if (file.path.empty()) {
        call("stopMusic");
        return;
    }
    call("playMusic", 0, file.path.c_str(), loop);
}
void WebAudioBackend::stopMusic() {
    call("stopMusic");
}
void WebAudioBackend::pauseMusic() {
    call("pauseMusic");
}
void WebAudioBackend::resumeMusic() {
    call("resumeMusic");
}
void WebAudioBackend::setMusicVolume(float volume) {
    call("musicVolume", 0, nullptr, false, volume);
}

void WebAudioBackend::playEffect(unsigned id, const gust::SoundFile& file, bool loop) {
    // There is nothing to play, so the page would never report an end; the engine is told at once.
    if (file.path.empty()) {
        gust::SoundEngine::shared().effectFinished(id);
        return;
    }
    call("playEffect", id, file.path.c_str(), loop);
}
void WebAudioBackend::stopEffect(unsigned id) {
    call("stopEffect", id);
}
void WebAudioBackend::stopAllEffects() {
    call("stopAllEffects");
}
void WebAudioBackend::pauseAllEffects() {
    call("pauseAllEffects");
}
void WebAudioBackend::resumeAllEffects() {
    call("resumeAllEffects");
}
void WebAudioBackend::setEffectsVolume(float volume) {
    call("effectsVolume", 0, nullptr, false, volume);
}

}  // namespace web

// A one-shot effect ended by itself; the page calls this between frames.
extern "C" EMSCRIPTEN_KEEPALIVE void web_effect_finished(int id) {
    // Ids that are zero or negative are ignored, so the cast to unsigned cannot wrap.
    if (id > 0) gust::SoundEngine::shared().effectFinished(static_cast<unsigned>(id));
}
