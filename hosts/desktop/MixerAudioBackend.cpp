#include "MixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>

#include "audio/SoundEngine.h"
#include "platform/Log.h"

namespace desktop {
namespace {

constexpr int kFirstChannels = 16;
constexpr int kMostChannels = 64;

int mixVolume(float v) {
    return static_cast<int>(std::lround(v * MIX_MAX_VOLUME));
}

}  // namespace

void MixerAudioBackend::ChunkDeleter::operator()(Mix_Chunk* c) const {
    Mix_FreeChunk(c);
}

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // The pack's sounds are MP3; WAV needs no decoder library, OGG is optional.
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        error = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<MixerAudioBackend> backend(new MixerAudioBackend());
    backend->channelEffect_.assign(Mix_AllocateChannels(kFirstChannels), 0);
    Mix_Volume(-1, MIX_MAX_VOLUME);
    Mix_VolumeMusic(MIX_MAX_VOLUME);
    return backend;
}

MixerAudioBackend::~MixerAudioBackend() {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    chunks_.clear();  // after the channels stopped: a playing chunk must not be freed
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// --- music -------------------------------------------------------------------------------

void MixerAudioBackend::playMusic(const gust::SoundFile& file, bool loop) {
    stopMusic();
    if (file.path.empty()) return;  // the sound engine has already said it is missing
    music_ = Mix_LoadMUS(file.path.c_str());
    if (!music_) {
        if (unreadable_.insert(file.path).second)
            gust::log("breezle: cannot play music %s: %s", file.path.c_str(), Mix_GetError());
        return;
    }
    if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0)
        gust::log("breezle: cannot play music %s: %s", file.path.c_str(), Mix_GetError());
}

void MixerAudioBackend::stopMusic() {
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    music_ = nullptr;
}

void MixerAudioBackend::pauseMusic() {
    if (music_) Mix_PauseMusic();
}

void MixerAudioBackend::resumeMusic() {
    if (music_) Mix_ResumeMusic();
}

void MixerAudioBackend::setMusicVolume(float volume) {
    Mix_VolumeMusic(mixVolume(volume));
}

// --- effects -----------------------------------------------------------------------------

Mix_Chunk* MixerAudioBackend::chunkFor(const gust::SoundFile& file) {
    if (file.path.empty()) return nullptr;
    auto it = chunks_.find(file.path);
    if (it != chunks_.end()) return it->second.get();
    if (unreadable_.count(file.path)) return nullptr;
    // The file is opened and closed here rather than by the mixer, which keeps the file
    // handle of a file it cannot decode.
    SDL_RWops* in = SDL_RWFromFile(file.path.c_str(), "rb");
    Mix_Chunk* chunk = in ? Mix_LoadWAV_RW(in, 0) : nullptr;
    if (in) SDL_RWclose(in);
    if (!chunk) {
        unreadable_.insert(file.path);
        gust::log("breezle: cannot read sound %s: %s", file.path.c_str(), Mix_GetError());
        return nullptr;
    }
    chunks_[file.path].reset(chunk);
    return chunk;
}

// A channel that plays nothing; more channels are opened while all are busy, up to a limit.
int MixerAudioBackend::freeChannel() {
    for (size_t ch = 0; ch < channelEffect_.size(); ++ch)
        if (!Mix_Playing(static_cast<int>(ch))) return static_cast<int>(ch);
    int have = static_cast<int>(channelEffect_.size());
    if (have >= kMostChannels) return -1;
    int now = Mix_AllocateChannels(std::min(have * 2, kMostChannels));
    channelEffect_.resize(now, 0);
    for (int ch = have; ch < now; ++ch) Mix_Volume(ch, mixVolume(effectsVolume_));
    return now > have ? have : -1;
}

void MixerAudioBackend::forgetChannel(int channel) {
    unsigned id = channelEffect_[channel];
    if (id == 0) return;
    channelEffect_[channel] = 0;
    effectChannel_.erase(id);
}

void MixerAudioBackend::playEffect(unsigned id, const gust::SoundFile& file, bool loop) {
    Mix_Chunk* chunk = chunkFor(file);
    int channel = chunk ? freeChannel() : -1;
    if (channel < 0) {
        // Nothing to hear: the effect is over as soon as it started (a looping one stays
        // "playing" silently until it is stopped, as the game expects).
        if (!loop) gust::SoundEngine::shared().effectFinished(id);
        return;
    }
    // The channel's last effect has ended by itself without being polled yet.
    if (unsigned old = channelEffect_[channel]) {
        forgetChannel(channel);
        gust::SoundEngine::shared().effectFinished(old);
    }
    Mix_Volume(channel, mixVolume(effectsVolume_));
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
        if (!loop) gust::SoundEngine::shared().effectFinished(id);
        return;
    }
    channelEffect_[channel] = id;
    effectChannel_[id] = channel;
}

void MixerAudioBackend::stopEffect(unsigned id) {
    auto it = effectChannel_.find(id);
    if (it == effectChannel_.end()) return;
    int channel = it->second;
    forgetChannel(channel);
    Mix_HaltChannel(channel);
}

void MixerAudioBackend::stopAllEffects() {
    Mix_HaltChannel(-1);
    for (auto& id : channelEffect_) id = 0;
    effectChannel_.clear();
}

void MixerAudioBackend::pauseAllEffects() {
    Mix_Pause(-1);
}
void MixerAudioBackend::resumeAllEffects() {
    Mix_Resume(-1);
}

void MixerAudioBackend::setEffectsVolume(float volume) {
    effectsVolume_ = volume;
    Mix_Volume(-1, mixVolume(volume));
}

void MixerAudioBackend::poll() {
    for (size_t ch = 0; ch < channelEffect_.size(); ++ch) {
        unsigned id = channelEffect_[ch];
        if (id == 0 || Mix_Playing(static_cast<int>(ch))) continue;
        forgetChannel(static_cast<int>(ch));
        gust::SoundEngine::shared().effectFinished(id);
    }
}

}  // namespace desktop
