/*
 * Declares the timed actions for position, scale, rotation, opacity and colour, plus a plain wait.
 * Their create methods take the duration first, startWithTarget captures where the node stands,
 * and update places it for a given progress. Some absolute variants derive from the relative one
 * and convert their goal into a change at start; they return null from reverse, because the way
 * back is unknown before a start. Callers of reverse must therefore check the result.
 */
#pragma once
// Interval actions that change one property of their target over time.
#include "actions/Action.h"
#include "core/Types.h"

namespace gust {

// Moves by an offset from wherever the node stands at start, so repeated runs add up.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    bool init(float duration, const Vec2& delta);
    MoveBy* clone() const override;
    MoveBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    // The offset is fixed at init here but recomputed at each start in MoveTo; start_ is valid
    // only after startWithTarget.
    Vec2 delta_, start_;
};

class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Vec2& position);
    bool init(float duration, const Vec2& position);
    MoveTo* clone() const override;
    // Overridden because the inherited version would hand back a relative move with whatever
    // offset is stored at that moment.
    MoveTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;

private:
    Vec2 end_;
};

// Scales to fixed values on both axes; the form with one number uses it for both.
class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float s) { return create(duration, s, s); }
    static ScaleTo* create(float duration, float sx, float sy);
    bool init(float duration, float sx, float sy);
    ScaleTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    // In ScaleTo the end values are final scales, in ScaleBy they are factors. update uses just
    // the start and delta values, which lets both classes share it.
    float startX_ = 1, startY_ = 1, endX_ = 1, endY_ = 1, deltaX_ = 0, deltaY_ = 0;
};

// Multiplies the scale found at start. A factor of 1 changes nothing, and a scale of 0 stays 0.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float s) { return create(duration, s, s); }
    static ScaleBy* create(float duration, float sx, float sy);
    ScaleBy* clone() const override;
    ScaleBy* reverse() const override;
    void startWithTarget(Node* target) override;
};

// Turns by the shortest way to an absolute angle (degrees, clockwise).
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float deg) { return create(duration, deg, deg); }
    static RotateTo* create(float duration, float degX, float degY);
    bool init(float duration, float degX, float degY);
    RotateTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    // The diff values are signed turns worked out at start, not angles.
    float endX_ = 0, endY_ = 0, startX_ = 0, startY_ = 0, diffX_ = 0, diffY_ = 0;
};

// Turns by a signed amount on top of the current rotation, including more than a full turn.
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float deg) { return create(duration, deg, deg); }
    static RotateBy* create(float duration, float degX, float degY);
    bool init(float duration, float degX, float degY);
    RotateBy* clone() const override;
    RotateBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float deltaX_ = 0, deltaY_ = 0, startX_ = 0, startY_ = 0;
};

// Fades from the target's opacity at start to a fixed opacity.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    bool init(float duration, uint8_t opacity);
    FadeTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    // FadeTo reads from_ off the node at start; FadeIn and FadeOut then overwrite it with a fixed
    // value.
    uint8_t to_ = 255, from_ = 255;
};

// Fade in runs from transparent to opaque, fade out from opaque to transparent, whatever the
// opacity was before.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override;
    FadeTo* reverse() const override;
    void startWithTarget(Node* target) override;
};

// Has a fixed goal of 0, so create takes just a duration; its reverse is a FadeIn of the same
// length.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override;
    FadeTo* reverse() const override;
    void startWithTarget(Node* target) override;
};

// Blends each channel from the node's colour at start to a fixed colour.
class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, uint8_t r, uint8_t g, uint8_t b);
    bool init(float duration, uint8_t r, uint8_t g, uint8_t b);
    TintTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Color3B to_, from_;
};

// Adds a signed amount to each channel of the colour found at start.
class TintBy : public ActionInterval {
public:
    static TintBy* create(float duration, int dr, int dg, int db);
    bool init(float duration, int dr, int dg, int db);
    TintBy* clone() const override;
    TintBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    // Wider than a byte, so that a change can be negative or as large as -255 to 255.
    int dr_ = 0, dg_ = 0, db_ = 0;
    Color3B from_;
};

// Travels along a straight line while adding a number of equal hops on top of it.
class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float duration, const Vec2& delta, float height, int jumps);
    bool init(float duration, const Vec2& delta, float height, int jumps);
    JumpBy* clone() const override;
    JumpBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 delta_, start_;
    float height_ = 0;
    // At least 1 after init.
    int jumps_ = 1;
};

class JumpTo : public JumpBy {
public:
    static JumpTo* create(float duration, const Vec2& position, float height, int jumps);
    bool init(float duration, const Vec2& position, float height, int jumps);
    JumpTo* clone() const override;
    // Null, since the start point that a return jump would need is not known beforehand.
    JumpTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;

private:
    Vec2 end_;
};

// Its points are offsets from the start in BezierBy and absolute positions in BezierTo.
struct BezierConfig {
    Vec2 controlPoint_1, controlPoint_2, endPosition;
};

// A cubic Bezier from the start position; control points are relative to it.
class BezierBy : public ActionInterval {
public:
    static BezierBy* create(float duration, const BezierConfig& config);
    bool init(float duration, const BezierConfig& config);
    BezierBy* clone() const override;
    BezierBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    // In BezierTo this holds the absolute points until startWithTarget turns them into offsets.
    BezierConfig config_;
    Vec2 start_;
};

// The same with absolute control and end points.
class BezierTo : public BezierBy {
public:
    static BezierTo* create(float duration, const BezierConfig& config);
    bool init(float duration, const BezierConfig& config);
    BezierTo* clone() const override;
    BezierTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;

private:
    // Kept unchanged through a run, as the source for clones and for later starts.
    BezierConfig absolute_;
};

// Takes up time without changing the node, for example as a pause between the steps of a sequence.
// Its reverse is a wait of the same length.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    DelayTime* clone() const override;
    DelayTime* reverse() const override;
};

}  // namespace gust
