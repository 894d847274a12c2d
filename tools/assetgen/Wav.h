#pragma once
// Sounds as they are made: 22050 Hz, 16-bit mono PCM WAV (the pack holds them encoded, see
// SoundEncoder.h). Samples are floats in [-1, 1].
#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

inline constexpr int kSampleRate = 22050;
using Samples = std::vector<float>;

std::vector<uint8_t> wavBytes(const Samples& s);
bool writeWav(const std::string& path, const Samples& s);
// Reads the PCM of a 16-bit mono WAV (what espeak-ng writes, and what writeWav writes).
bool readWav(const std::string& path, Samples& out);

}  // namespace assetgen
