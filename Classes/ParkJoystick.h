#pragma once
// The on-screen joystick of the park run: a base with a ball on its own layer. It is lit (full
// opacity) while the child may run and dimmed otherwise. The ball follows the finger at 0.3 of
// its distance from the centre, but only while the finger is inside the base; only the ball's
// horizontal place decides: far enough right to run, far enough left to stand.
#include "core/Types.h"

namespace gust {
class Layer;
class Sprite;
}  // namespace gust

class ParkJoystick {
public:
    static constexpr int kLayerTag = 124;

    // The joystick layer on `screen` (z-order 1), dimmed, at design point (100, 100).
    void build(gust::Layer* screen);

    void light(bool on);
    bool isLit() const;

    // Points in the joystick layer's space.
    bool holds(const gust::Vec2& finger) const;
    // Moves the ball after the finger when the finger is inside the base and the joystick is
    // lit; true when it moved.
    bool follow(const gust::Vec2& finger);
    // The ball back on the centre.
    void recentre();

    bool asksToRun() const;    // the ball's x at 110 design points or more
    bool asksToStand() const;  // at 90 or less

    gust::Layer* layer() const { return layer_; }
    gust::Sprite* base() const { return base_; }
    gust::Sprite* ball() const { return ball_; }
    gust::Vec2 centre() const { return centre_; }

private:
    gust::Layer* layer_ = nullptr;
    gust::Sprite* base_ = nullptr;
    gust::Sprite* ball_ = nullptr;
    gust::Vec2 centre_;
};
