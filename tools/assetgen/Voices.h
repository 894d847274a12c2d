#pragma once
// Spoken prompts in every offered language. The words come from VoiceTable.txt (one row per
// sound, one column per language); espeak-ng speaks them, a prompt the game cuts after a fixed
// time is sped up until it fits, and every take is kept in a cache keyed by a hash of what made
// it, so a rebuild speaks only what changed. English is written under the sound's own name,
// every other language to voices/CODE/NAME.mp3 (SoundEncoder.h); voices/manifest.txt lists each
// file with its language and length.
#include <string>
#include <vector>

#include "SoundEncoder.h"

namespace assetgen {

struct VoicePrompt {
    std::string name;   // as the game asks for it, with ".mp3"
    double maxSeconds;  // the game cuts the clip here; 0 = free
};

struct VoiceOptions {
    std::string outDir, sourceDir;
    std::string cacheDir;  // "" for no cache
    unsigned jobs = 2;
    SoundEncoder& encoder;
};

bool writeVoices(const std::vector<VoicePrompt>& prompts, const VoiceOptions& opt);

}  // namespace assetgen
