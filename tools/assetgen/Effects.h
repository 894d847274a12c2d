#pragma once
#include <string>

namespace assetgen {
// Particle descriptions and skeletal animations (with their atlases) in the engine's formats.
bool writeEffects(const std::string& outDir);
}  // namespace assetgen
