#pragma once
// One PNG with every picture small and labelled, for looking the pack over at a glance.
#include <string>
#include <vector>

#include "Canvas.h"
#include "Pictures.h"

namespace assetgen {

Canvas thumbnail(const Canvas& picture);  // fits a 120 x 90 cell, checkerboard behind
bool writeContactSheet(const std::string& path, const std::vector<Picture>& pics,
                       const std::vector<Canvas>& thumbs);

}  // namespace assetgen
