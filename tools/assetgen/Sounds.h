#pragma once
// Every sound the game plays. The game asks for "NAME.mp3"; the pack holds "NAME.wav" (22050 Hz,
// 16-bit mono) and the engine's sound lookup tries the same stem with the pack's extension.
// Effects are synthesised here; voice prompts and praise are spoken in every offered language
// (Voices.h, words in VoiceTable.txt).
#include <string>

namespace assetgen {

struct SoundSpec {
    std::string name;    // as the game asks for it, with ".mp3"
    std::string effect;  // recipe of the synthesised effect
};

struct SoundOptions {
    std::string outDir, sourceDir;
    std::string cacheDir;  // spoken takes are kept here between builds; "" for none
    unsigned jobs = 2;
};
bool writeSounds(const SoundOptions& opt);

}  // namespace assetgen
