/*
 * Turns finger moves into brush stamps on a canvas layered under a cover with a kite-shaped hole.
 * build() makes the brushes, canvas and cover; startPainting() and chooseColour() then set which
 * brush is on, and stroke() uses those flags. stroke() does not look at drawing_, so that test is
 * left to its caller.
 */
#include "DecorationPaint.h"

#include "CCMask_For_Nail.h"
#include "GameGlobals.h"
#include "ScreenLayout.h"
#include "ScreenNodes.h"
#include "core/Layer.h"
#include "platform/Random.h"
#include "render/RenderTarget.h"
#include "render/Sprite.h"

using namespace gust;

namespace {

constexpr const char* kBrushFile = "Pencil_Brush.png";
constexpr float kBrushScale = 0.3f;
constexpr int kCanvasZ = 2, kCoverZ = 3;

// The paint colour of each choice; choice 1, the eraser, leaves the paint colour alone.
constexpr Color3B kPaintColours[DecorationPaint::kColours] = {
    {0, 0, 0},      {107, 47, 187}, {185, 48, 74}, {132, 70, 26}, {169, 181, 51},
    {187, 115, 35}, {47, 47, 184},  {26, 130, 37}, {185, 43, 43}, {167, 36, 185},
};

Sprite* addBrush(Layer* layer, BrushCanvas::Brush kind, Color3B colour) {
    Sprite* brush = BrushCanvas::makeBrush(layer, kBrushFile, kind);
    ScreenNodes::setDesignScale(brush, kBrushScale);
    brush->setColor(colour);
    return brush;
}

void place(Sprite* brush, Vec2 p) {
    brush->setPosition(p);
    // A random turn keeps the closely spaced stamps from showing the brush's shape as a repeated
    // pattern.
    brush->setRotation(float(Random::shared().range(0, 359)));
}

}  // namespace

void DecorationPaint::build(Layer* layer, Sprite* background, Sprite* kite, Sprite* kiteMask) {
    kiteMask_ = kiteMask;
    // This red is only a starting value: both methods that switch paint on also set another
    // colour.
    paintBrush_ = addBrush(layer, BrushCanvas::Brush::Paint, {255, 0, 0});
    eraserBrush_ = addBrush(layer, BrushCanvas::Brush::Eraser, {255, 255, 255});
    if (canvas_.create(layer, kCanvasZ, BrushCanvas::Kind::PaintCanvas))
        canvas_.target()->setTag(kCanvasTag);
    // The background stands for both drawn nodes, and the kite goes in as the third, which the
    // mask node ignores.
    cover_ = CCMask_For_Nail::createMaskForObject(background, background, kite, kiteMask);
    mask_sprite2 = cover_;
    if (!cover_) return;
    layer->addChild(cover_, kCoverZ);
    // The cover is drawn once here, so kiteMask must already have its final place and size.
    cover_->mask();
}

void DecorationPaint::startPainting() {
    drawing_ = true;
    paintOn_ = true;
    eraseOn_ = false;
    paintBrush_->setColor(kPaintColours[1]);
}

void DecorationPaint::chooseColour(int choice) {
    // A choice out of range leaves the present tool and colour as they are.
    if (choice < 1 || choice > kColours) return;
    drawing_ = true;
    paintOn_ = choice != 1;
    eraseOn_ = choice == 1;
    // The table counts from 0: choice 4 takes entry 3, {132, 70, 26}.
    if (paintOn_) paintBrush_->setColor(kPaintColours[choice - 1]);
}

DecorationPaint::Stamped DecorationPaint::stroke(Vec2 previous, Vec2 current) {
    Stamped first = Stamped::Nothing;
    canvas_.beginStroke();
    forEachStamp(previous, current, StrokeOrder::BackwardBothEnds, [&](Vec2 p) {
        // The brush is placed and turned before the test below, because its bounding box depends
        // on both.
        if (paintOn_) place(paintBrush_, p);
        if (eraseOn_) place(eraserBrush_, p);
        // stampIfOnKite() stands before the test of `first` on purpose: the other way round, the
        // short-circuit would stop the drawing after the first stamp that reached the kite.
        if (paintOn_ && stampIfOnKite(paintBrush_) && first == Stamped::Nothing)
            first = Stamped::Paint;
        if (eraseOn_ && stampIfOnKite(eraserBrush_) && first == Stamped::Nothing)
            first = Stamped::Eraser;
    });
    canvas_.endStroke();
    return first;
}

// The brush's box against the kite's box: a stamp wholly beside the kite is not drawn.
bool DecorationPaint::stampIfOnKite(Sprite* brush) {
    if (!kiteMask_ || !brush->getBoundingBox().intersectsRect(kiteMask_->getBoundingBox()))
        return false;
    canvas_.stamp(brush);
    // Eraser stamps set this too, and it is not cleared again in this class.
    painted_ = true;
    ++stampsDrawn_;
    return true;
}
