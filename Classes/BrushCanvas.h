#pragma once
// A window-sized picture that a soft brush is stamped into, in one of two ways:
//  - a worn snapshot: an opaque copy of what lies beneath (the table, the paper, a guide) whose
//    alpha each stamp wears away, so that the picture under the snapshot shows along the
//    finger's way (the cut, the glue streak);
//  - a paint canvas: transparent, each stamp lays the brush's colour on it (finger paint), and
//    an eraser brush takes paint away in proportion to its alpha.
// The brush is an ordinary sprite of the screen, kept out of sight; the canvas draws it through
// its own transform at each stamp.
#include <initializer_list>
#include <string>

#include "core/Types.h"

namespace gust {
class Node;
class RenderTarget;
class Sprite;
}  // namespace gust

class BrushCanvas {
public:
    enum class Kind { WornSnapshot, PaintCanvas };
    enum class Brush { Eraser, Paint };

    // Makes the canvas (window size, centred in the window) and adds it to `parent` at `z`.
    // False when the canvas cannot be made; every other call is then harmless.
    bool create(gust::Node* parent, int z, Kind kind);
    gust::RenderTarget* target() const { return target_; }
    Kind kind() const { return kind_; }

    // A worn snapshot starts again: opaque black, then `nodes` drawn over it in order.
    void redraw(std::initializer_list<gust::Node*> nodes);
    // Everything transparent (a used-up snapshot, a fresh paint canvas).
    void clear();

    // One stamp of `brush` where it stands. On a worn snapshot only alpha changes.
    void stamp(gust::Node* brush);
    // A run of stamps drawn in one pass; stamp() inside a run does not reopen the canvas.
    void beginStroke();
    void endStroke();

    // A brush sprite from `file`, added to `parent` out of sight at z-order -1. An eraser
    // multiplies what it covers by (1 - its alpha); a paint brush blends normally.
    static gust::Sprite* makeBrush(gust::Node* parent, const std::string& file, Brush kind);

private:
    gust::RenderTarget* target_ = nullptr;
    Kind kind_ = Kind::WornSnapshot;
    bool inStroke_ = false;
};

// Where the stamps of one finger move fall, one point apart along the segment.
enum class StrokeOrder {
    // From `from` towards `to`, i = 0 .. floor(d) - 1 at from + (to - from) * i / d: the brush
    // stops a point or two short of `to`, where the next move takes over.
    ForwardStopShort,
    // From `to` back to `from`, i = floor(d) .. 0 at to + (from - to) * i / d, both ends
    // included (a move of 40 points gives 41 stamps).
    BackwardBothEnds,
};

// Calls `at(point)` for each stamp of a move from `from` to `to`; a move of 1 point or less
// gives none. Returns the number of stamps.
template <class F>
int forEachStamp(gust::Vec2 from, gust::Vec2 to, StrokeOrder order, F&& at) {
    const float d = from.distance(to);
    if (!(d > 1)) return 0;
    const int whole = static_cast<int>(d);
    int n = 0;
    if (order == StrokeOrder::ForwardStopShort) {
        for (int i = 0; i < whole; ++i, ++n) at(from + (to - from) * (static_cast<float>(i) / d));
    } else {
        for (int i = whole; i >= 0; --i, ++n) at(to + (from - to) * (static_cast<float>(i) / d));
    }
    return n;
}
