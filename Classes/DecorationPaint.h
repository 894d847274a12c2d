#pragma once
// Finger paint on the decoration scene's kite. A soft brush is stamped along the finger's way
// into a window-size canvas that lies over the kite; above the canvas lies a cover, the
// background with a kite-shaped hole, so that paint shows only inside the kite's outline. The
// eraser is the same brush drawn so that it takes paint away in proportion to its alpha.
//
// A stamp is drawn only where the brush's box meets the kite's box; paint outside the outline
// but inside that box stays on the canvas, hidden by the cover.
#include "BrushCanvas.h"
#include "core/Types.h"

namespace gust {
class Layer;
class Sprite;
}  // namespace gust
class CCMask_For_Nail;

class DecorationPaint {
public:
    enum class Stamped { Nothing, Paint, Eraser };
    static constexpr int kCanvasTag = 1;
    static constexpr int kColours = 10;  // choice 1 is the eraser

    // The two brushes (out of sight, z-order -1), the canvas (z-order 2) and the cover
    // (z-order 3, also kept in mask_sprite2) on `layer`. `kiteMask` is the kite's second
    // sprite: the cover's hole and the box the brush must meet.
    void build(gust::Layer* layer, gust::Sprite* background, gust::Sprite* kite,
               gust::Sprite* kiteMask);

    // The paint tool opened: painting in the first colour.
    void startPainting();
    // Choice 1 is the eraser, 2 to 10 the colours.
    void chooseColour(int choice);
    void stopDrawing() { drawing_ = false; }

    // One finger move: stamps one point apart from `current` back to `previous`, each brush
    // turned at random. Tells which brush reached the kite first, if any.
    Stamped stroke(gust::Vec2 previous, gust::Vec2 current);

    bool drawing() const { return drawing_; }
    bool paintOn() const { return paintOn_; }
    bool eraseOn() const { return eraseOn_; }
    bool painted() const { return painted_; }
    int stampsDrawn() const { return stampsDrawn_; }
    BrushCanvas& canvas() { return canvas_; }
    gust::Sprite* paintBrush() const { return paintBrush_; }
    gust::Sprite* eraserBrush() const { return eraserBrush_; }
    CCMask_For_Nail* cover() const { return cover_; }

private:
    bool stampIfOnKite(gust::Sprite* brush);

    BrushCanvas canvas_;
    CCMask_For_Nail* cover_ = nullptr;
    gust::Sprite* kiteMask_ = nullptr;
    gust::Sprite* paintBrush_ = nullptr;
    gust::Sprite* eraserBrush_ = nullptr;
    bool drawing_ = false;
    bool paintOn_ = false;
    bool eraseOn_ = false;
    bool painted_ = false;
    int stampsDrawn_ = 0;
};
