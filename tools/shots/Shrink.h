#pragma once
// A picture made smaller by averaging: each new pixel is the mean of the old pixels it covers,
// each weighted by how much of it lies inside and by its alpha. The same input always gives the
// same bytes.
#include "render/Image.h"

namespace shots {

gust::Image shrink(const gust::Image& from, int width, int height);

}  // namespace shots
