#pragma once
// Every sound the game plays. The game asks for "NAME.mp3"; the pack holds "NAME.wav" (22050 Hz,
// 16-bit mono) and the engine's sound lookup tries the same stem with the pack's extension.
// Effects are synthesised; voice prompts are spoken by espeak-ng when it is installed (a gentle
// chime stands in otherwise).
#include <string>
#include <vector>

namespace assetgen {

struct SoundSpec {
    std::string name;    // as the game asks for it, with ".mp3"
    std::string voice;   // words to speak; empty for a synthesised effect
    std::string effect;  // recipe of a synthesised effect
    double maxSeconds;   // a voice is sped up until it fits (the game cuts clips at this length); 0
                         // = free
};

const std::vector<SoundSpec>& soundTable();
bool writeSounds(const std::string& outDir, unsigned jobs);

}  // namespace assetgen
