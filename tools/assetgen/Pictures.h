#pragma once
// The one table of pictures: every file name with its size in pixels and what it shows.
#include <functional>
#include <string>
#include <vector>

#include "Canvas.h"

namespace assetgen {

struct Picture {
    std::string name;
    int w = 0, h = 0;
    std::string what;  // a few words for the contact sheet and the README
    std::function<void(Canvas&)> draw;
};

const std::vector<Picture>& pictureTable();

}  // namespace assetgen
