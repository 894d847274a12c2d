#pragma once
// Plane geometry the screens share.
#include "core/Types.h"

namespace Geometry {

// Whether segment ab and segment cd have a point in common (touching ends and overlapping
// collinear segments included).
bool segmentsIntersect(gust::Vec2 a, gust::Vec2 b, gust::Vec2 c, gust::Vec2 d);

// Whether segments ab and cd cross at one point, given in `at` (may be null). Parallel
// segments, in line or not, never cross. The kite strings' duel uses this one.
bool segmentsCross(gust::Vec2 a, gust::Vec2 b, gust::Vec2 c, gust::Vec2 d, gust::Vec2* at);

}  // namespace Geometry
