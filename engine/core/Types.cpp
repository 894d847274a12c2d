/*
 * Holds the colour constants and the longer arithmetic of the value types: joining rectangles,
 * rounding colours, inverting a transform and bounding a transformed rectangle.
 */
#include "core/Types.h"

#include <algorithm>

namespace gust {

const Color3B Color3B::WHITE{255, 255, 255};
const Color3B Color3B::BLACK{0, 0, 0};
const Color3B Color3B::RED{255, 0, 0};
const Color3B Color3B::GREEN{0, 255, 0};
const Color3B Color3B::BLUE{0, 0, 255};
const Color3B Color3B::YELLOW{255, 255, 0};
const Color3B Color3B::ORANGE{255, 127, 0};
const Color3B Color3B::GRAY{166, 166, 166};

// An empty rectangle still counts with its origin: a default Rect joined with {10, 10, 5, 5} gives
// {0, 0, 15, 15}.
Rect Rect::unionWith(const Rect& r) const {
    float x0 = std::min(getMinX(), r.getMinX()), y0 = std::min(getMinY(), r.getMinY());
    float x1 = std::max(getMaxX(), r.getMaxX()), y1 = std::max(getMaxY(), r.getMaxY());
    return {x0, y0, x1 - x0, y1 - y0};
}

Color4B Color4F::toBytes() const {
    // Clamping first keeps the cast in range; adding 0.5 rounds to the nearest byte, so 0.5
    // becomes 128.
    auto q = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
    return {q(r), q(g), q(b), q(a)};
}

AffineTransform AffineTransform::inverse() const {
    if (!isInvertible()) return identity();
    float inv = 1.f / (a * d - b * c);
    return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
}

// Takes the box around all four moved corners, since a rotation or flip can make another corner
// the lowest: scaling(-1, 1) turns {0, 0, 2, 1} into {-2, 0, 2, 1}.
Rect AffineTransform::applyToRect(const Rect& r) const {
    Vec2 p[4] = {apply({r.getMinX(), r.getMinY()}), apply({r.getMaxX(), r.getMinY()}),
                 apply({r.getMinX(), r.getMaxY()}), apply({r.getMaxX(), r.getMaxY()})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (auto& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace gust
