#pragma once
// Particle files: property-list dictionaries with the keys of engine/fx/README.md.
#include <optional>
#include <string>

#include "fx/ParticleConfig.h"

namespace gust {

class Value;

// nullopt and a one-line `error` (when given) when the value is not a dictionary or a key is
// wrong.
std::optional<ParticleConfig> particleConfigFromValue(const Value& dict,
                                                      std::string* error = nullptr);
// The config of a particle file; a missing or malformed file logs one line naming the file
// and gives ParticleConfig::empty().
ParticleConfig loadParticleFile(const std::string& fileName);

}  // namespace gust
