#pragma once
// Every sound the game plays, under the name the game asks for ("NAME.mp3", SoundEncoder.h).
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
