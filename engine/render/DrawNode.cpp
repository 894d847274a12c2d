/*
 * Shapes pile up in a list in node space, and each draw() replays that list in the order added,
 * applying the node's transform and current opacity.
 */
#include "render/DrawNode.h"

#include "render/Renderer.h"

namespace gust {

DrawNode* DrawNode::create() {
    return createAutoreleased<DrawNode>();
}

void DrawNode::drawDot(const Vec2& pos, float radius, const Color4F& color) {
    // A single point is enough, since draw() takes front() and back() as the segment's ends.
    shapes_.push_back({{pos}, radius, color.toBytes()});
}

void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color) {
    shapes_.push_back({{from, to}, radius, color.toBytes()});
}

void DrawNode::drawPolygon(const Vec2* points, size_t count, const Color4F& fill, float borderWidth,
                           const Color4F& border) {
    if (!points || count < 3) return;
    // The fill goes in before its border, so the outline is drawn over it.
    if (fill.a > 0) shapes_.push_back({{points, points + count}, 0, fill.toBytes()});
    if (borderWidth <= 0 || border.a <= 0) return;
    for (size_t i = 0; i < count; ++i)
        drawSegment(points[i], points[(i + 1) % count], borderWidth, border);
}

void DrawNode::draw(Renderer& renderer, const AffineTransform& transform) {
    uint8_t opacity = getDisplayedOpacity();
    for (const Shape& s : shapes_) {
        Color4B c = s.color;
        // Adding 127 rounds to nearest: 128 at opacity 128 gives 16511 / 255 = 64.
        c.a = uint8_t((c.a * opacity + 127) / 255);
        if (s.points.size() > 2)
            renderer.drawSolidPolygon(s.points, transform, c, blend_);
        else
            renderer.drawSegment(s.points.front(), s.points.back(), s.radius, transform, c, blend_);
    }
}

}  // namespace gust
