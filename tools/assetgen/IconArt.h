#pragma once
// The game's icon for desktops and menus: a kite with its tail on a sky square, drawn at each
// size the icon themes and a home screen ask for ("breezle_icon_N.png").
#include <vector>

#include "Pictures.h"

namespace assetgen {

inline constexpr int kIconSizes[] = {16, 32, 48, 64, 128, 192, 256, 512};

std::vector<Picture> iconPictures();

}  // namespace assetgen
