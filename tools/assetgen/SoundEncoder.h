#pragma once
// The pack's sounds are MP3, as the names the game asks for have it ("CUT.mp3"): every browser,
// SDL_mixer and the phone play it, at a fifth of the size of PCM. Sounds are made as PCM here
// (Wav.h) and encoded by lame; each encoding is kept in a cache under a hash of the PCM and the
// encoder, so a rebuild encodes only the sounds that changed. Without lame the pack holds WAV
// files under the same stems, which the engine's sound lookup finds as well.
#include <atomic>
#include <string>

#include "Wav.h"

namespace assetgen {

class SoundEncoder {
public:
    // `cacheDir` "" keeps no encodings; temporary files go to `scratchDir`.
    SoundEncoder(std::string cacheDir, std::string scratchDir);

    bool encodes() const { return !lame_.empty(); }
    // Writes `s` as `outDir/name` (`name` ends in ".mp3"; a WAV under the same stem without
    // lame) and removes the file of the other format, left by an earlier build. `written` gets
    // the file's name relative to `outDir`. May be called from several threads at once.
    bool write(const std::string& outDir, const std::string& name, const Samples& s,
               std::string* written = nullptr);
    size_t encodedCount() const { return encoded_; }

private:
    bool encode(const std::string& wav, const std::string& mp3) const;

    std::string lame_, version_, cacheDir_, scratchDir_;
    std::atomic<size_t> encoded_{0}, temporaries_{0};
};

}  // namespace assetgen
