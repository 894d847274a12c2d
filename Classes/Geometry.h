#pragma once
// Plane geometry the screens share.
#include "core/Types.h"

namespace Geometry {

// Whether segment ab and segment cd have a point in common (touching ends and overlapping
// collinear segments included).
bool segmentsIntersect(gust::Vec2 a, gust::Vec2 b, gust::Vec2 c, gust::Vec2 d);

}  // namespace Geometry
