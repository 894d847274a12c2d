#pragma once
// Where the game's 4:3 picture sits in a window of another shape: the largest rectangle of the
// design's aspect ratio, centred, with black bars on the two other sides; or the whole window
// when the player asks for the plain stretch. Pointers are mapped through the same rectangle,
// so a click lands on the design point drawn under it.
namespace desktop {

inline constexpr float kDesignWidth = 1024, kDesignHeight = 768;

struct Viewport {
    int x = 0, y = 0, width = 0, height = 0;  // window pixels

    // A window pixel to a pixel of the frame drawn in the viewport (outside it in the bars).
    float frameX(float windowX) const { return windowX - static_cast<float>(x); }
    float frameY(float windowY) const { return windowY - static_cast<float>(y); }
    bool operator==(const Viewport&) const = default;
};

Viewport fitViewport(int windowWidth, int windowHeight, bool stretch,
                     float designWidth = kDesignWidth, float designHeight = kDesignHeight);

}  // namespace desktop
