#pragma once
// Reads the skeleton JSON format (engine/skeleton/README.md) into SkeletonData.
#include <optional>
#include <string>
#include <string_view>

#include "skeleton/SkeletonData.h"

namespace gust {

// `scale` multiplies every length and position. On a fault returns nullopt and sets `error`
// (when given) to one line naming the first fault.
std::optional<SkeletonData> parseSkeletonJson(std::string_view text, float scale,
                                              std::string* error = nullptr);

}  // namespace gust
