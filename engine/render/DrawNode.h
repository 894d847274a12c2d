#pragma once
// Dots, segments and polygons in the node's own space, kept until clear().
#include <vector>

#include "core/Node.h"
#include "render/BlendFunc.h"

namespace gust {

class DrawNode : public Node {
public:
    static DrawNode* create();

    void drawDot(const Vec2& pos, float radius, const Color4F& color);
    // A line with round ends, `radius` wide on each side.
    void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color);
    // Filled polygon with an outline of round-ended segments `borderWidth` wide on each side
    // of every edge (no outline when the width is 0).
    void drawPolygon(const Vec2* points, size_t count, const Color4F& fill, float borderWidth,
                     const Color4F& border);
    void clear() { shapes_.clear(); }
    size_t shapeCount() const { return shapes_.size(); }

    void setBlendFunc(BlendFunc f) { blend_ = f; }
    BlendFunc getBlendFunc() const { return blend_; }

    void draw(Renderer& renderer, const AffineTransform& transform) override;

protected:
    friend struct RefFactory;
    DrawNode() = default;

private:
    struct Shape {
        std::vector<Vec2> points;  // 1 or 2 points: a segment; more: a polygon
        float radius = 0;
        Color4B color;
    };
    std::vector<Shape> shapes_;
    BlendFunc blend_;
};

}  // namespace gust
