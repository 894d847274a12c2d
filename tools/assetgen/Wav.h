#pragma once
// The pack's sound format: 22050 Hz, 16-bit mono PCM WAV. Samples are floats in [-1, 1].
#include <string>
#include <vector>

namespace assetgen {

inline constexpr int kSampleRate = 22050;
using Samples = std::vector<float>;

bool writeWav(const std::string& path, const Samples& s);
// Reads the PCM of a 16-bit mono WAV (what espeak-ng writes, and what writeWav writes).
bool readWav(const std::string& path, Samples& out);

}  // namespace assetgen
