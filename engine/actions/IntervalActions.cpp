/*
 * Drives node properties from a progress value t. startWithTarget records the node's current
 * state, and update then computes the property from that record and t, not from the previous
 * frame, so rounding errors do not pile up and frames may be skipped. Relative actions store a
 * change, while absolute ones store a goal and work out the change at start. startWithTarget reads
 * the node directly and so needs a non-null target, and it must come before update.
 */
#include "actions/IntervalActions.h"

#include <algorithm>
#include <cmath>

#include "core/Node.h"

namespace gust {

namespace {
uint8_t lerpByte(uint8_t a, uint8_t b, float t) {
    float v = a + (static_cast<float>(b) - a) * t;
    // Rounds to the nearest value, halves away from zero: 0 to 255 at t = 0.5 is 127.5 and gives
    // 128. The clamp comes before the cast because a value outside a byte would wrap.
    return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}
// From 350 to 10 the plain difference is -340; adding 360 gives a turn of +20. A difference of
// exactly 180 or -180 keeps its direction.
float shortestTurn(float from, float to) {
    float start = std::fmod(from, 360.f);
    float diff = to - start;
    if (diff > 180) diff -= 360;
    if (diff < -180) diff += 360;
    return diff;
}
}  // namespace

// --- move --------------------------------------------------------------------------------
MoveBy* MoveBy::create(float d, const Vec2& delta) {
    return createAutoreleased<MoveBy>(d, delta);
}
bool MoveBy::init(float d, const Vec2& delta) {
    delta_ = delta;
    return initWithDuration(d);
}
MoveBy* MoveBy::clone() const {
    return create(duration_, delta_);
}
MoveBy* MoveBy::reverse() const {
    return create(duration_, -delta_);
}
void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}
void MoveBy::update(float t) {
    // Sets the position outright, so anything else that moves the node during the action is
    // overwritten.
    if (target_) target_->setPosition(start_ + delta_ * t);
}

MoveTo* MoveTo::create(float d, const Vec2& p) {
    return createAutoreleased<MoveTo>(d, p);
}
bool MoveTo::init(float d, const Vec2& p) {
    end_ = p;
    return initWithDuration(d);
}
MoveTo* MoveTo::clone() const {
    return create(duration_, end_);
}
void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // Needs start_, so the base call comes first. From x = 10 to x = 30 the change is 20, and t =
    // 0.5 gives 20. Working it out here lets the action run again from another place.
    delta_ = end_ - start_;
}

// --- scale -------------------------------------------------------------------------------
ScaleTo* ScaleTo::create(float d, float sx, float sy) {
    return createAutoreleased<ScaleTo>(d, sx, sy);
}
bool ScaleTo::init(float d, float sx, float sy) {
    endX_ = sx;
    endY_ = sy;
    return initWithDuration(d);
}
ScaleTo* ScaleTo::clone() const {
    return create(duration_, endX_, endY_);
}
void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
    deltaX_ = endX_ - startX_;
    deltaY_ = endY_ - startY_;
}
void ScaleTo::update(float t) {
    if (!target_) return;
    target_->setScaleX(startX_ + deltaX_ * t);
    target_->setScaleY(startY_ + deltaY_ * t);
}

ScaleBy* ScaleBy::create(float d, float sx, float sy) {
    return createAutoreleased<ScaleBy>(d, sx, sy);
}
ScaleBy* ScaleBy::clone() const {
    return create(duration_, endX_, endY_);
}
ScaleBy* ScaleBy::reverse() const {
    // A factor of 4 reverses to 0.25. A factor of 0 has no inverse, so 0 is used instead of
    // dividing by it.
    return create(duration_, endX_ != 0 ? 1 / endX_ : 0, endY_ != 0 ? 1 / endY_ : 0);
}
void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // Here the end fields hold factors, not final scales, so the changes set by the base class are
    // replaced. Scale 2 with factor 3 gives a change of 2 * 3 - 2 = 4 and ends at 6.
    deltaX_ = startX_ * endX_ - startX_;
    deltaY_ = startY_ * endY_ - startY_;
}

// --- rotate ------------------------------------------------------------------------------
RotateTo* RotateTo::create(float d, float x, float y) {
    return createAutoreleased<RotateTo>(d, x, y);
}
bool RotateTo::init(float d, float x, float y) {
    endX_ = x;
    endY_ = y;
    return initWithDuration(d);
}
RotateTo* RotateTo::clone() const {
    return create(duration_, endX_, endY_);
}
void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Drops whole turns but keeps the sign: 730 becomes 10 and -370 becomes -10. The node takes on
    // the reduced angle at the first update.
    startX_ = std::fmod(target->getRotationX(), 360.f);
    startY_ = std::fmod(target->getRotationY(), 360.f);
    diffX_ = shortestTurn(startX_, endX_);
    diffY_ = shortestTurn(startY_, endY_);
}
void RotateTo::update(float t) {
    if (!target_) return;
    // The final number may differ from the requested angle by a full turn: 350 with a turn of 20
    // ends at 370, which looks the same as 10.
    target_->setRotationX(startX_ + diffX_ * t);
    target_->setRotationY(startY_ + diffY_ * t);
}

RotateBy* RotateBy::create(float d, float x, float y) {
    return createAutoreleased<RotateBy>(d, x, y);
}
bool RotateBy::init(float d, float x, float y) {
    deltaX_ = x;
    deltaY_ = y;
    return initWithDuration(d);
}
RotateBy* RotateBy::clone() const {
    return create(duration_, deltaX_, deltaY_);
}
RotateBy* RotateBy::reverse() const {
    return create(duration_, -deltaX_, -deltaY_);
}
void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Not reduced to one turn, and the change is used as given, so a delta of 720 really makes two
    // full turns.
    startX_ = target->getRotationX();
    startY_ = target->getRotationY();
}
void RotateBy::update(float t) {
    if (!target_) return;
    target_->setRotationX(startX_ + deltaX_ * t);
    target_->setRotationY(startY_ + deltaY_ * t);
}

// --- fade --------------------------------------------------------------------------------
FadeTo* FadeTo::create(float d, uint8_t o) {
    return createAutoreleased<FadeTo>(d, o);
}
bool FadeTo::init(float d, uint8_t o) {
    to_ = o;
    return initWithDuration(d);
}
FadeTo* FadeTo::clone() const {
    return create(duration_, to_);
}
void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getOpacity();
}
void FadeTo::update(float t) {
    // An easing curve can push t outside 0 to 1. Without this clamp a fade from 100 to 200 would
    // reach 210 at t = 1.1.
    if (target_) target_->setOpacity(lerpByte(from_, to_, std::clamp(t, 0.f, 1.f)));
}

FadeIn* FadeIn::create(float d) {
    return createAutoreleased<FadeIn>(d, 255);
}
FadeIn* FadeIn::clone() const {
    return create(duration_);
}
FadeTo* FadeIn::reverse() const {
    return FadeOut::create(duration_);
}
void FadeIn::startWithTarget(Node* target) {
    FadeTo::startWithTarget(target);
    // Must follow the base call, which stores the node's current opacity in from_. A
    // half-transparent node therefore drops to 0 at t = 0 before it fades in.
    from_ = 0;
}

FadeOut* FadeOut::create(float d) {
    return createAutoreleased<FadeOut>(d, 0);
}
FadeOut* FadeOut::clone() const {
    return create(duration_);
}
FadeTo* FadeOut::reverse() const {
    return FadeIn::create(duration_);
}
void FadeOut::startWithTarget(Node* target) {
    FadeTo::startWithTarget(target);
    // Set after the base call for the same reason as in FadeIn: the fade starts at full opacity.
    from_ = 255;
}

// --- tint --------------------------------------------------------------------------------
TintTo* TintTo::create(float d, uint8_t r, uint8_t g, uint8_t b) {
    return createAutoreleased<TintTo>(d, r, g, b);
}
bool TintTo::init(float d, uint8_t r, uint8_t g, uint8_t b) {
    to_ = {r, g, b};
    return initWithDuration(d);
}
TintTo* TintTo::clone() const {
    return create(duration_, to_.r, to_.g, to_.b);
}
void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getColor();
}
void TintTo::update(float t) {
    if (!target_) return;
    // Keeps an overshooting curve from carrying the colour past its goal.
    t = std::clamp(t, 0.f, 1.f);
    target_->setColor(
        {lerpByte(from_.r, to_.r, t), lerpByte(from_.g, to_.g, t), lerpByte(from_.b, to_.b, t)});
}

TintBy* TintBy::create(float d, int r, int g, int b) {
    return createAutoreleased<TintBy>(d, r, g, b);
}
bool TintBy::init(float d, int r, int g, int b) {
    dr_ = r;
    dg_ = g;
    db_ = b;
    return initWithDuration(d);
}
TintBy* TintBy::clone() const {
    return create(duration_, dr_, dg_, db_);
}
// Undoes the tint exactly only if no channel hit a limit: 200 + 100 stops at 255, and 255 - 100
// then gives 155.
TintBy* TintBy::reverse() const {
    return create(duration_, -dr_, -dg_, -db_);
}
void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getColor();
}
void TintBy::update(float t) {
    if (!target_) return;
    // Here the result is clamped rather than t, so an overshoot shows until a channel reaches 0 or
    // 255. From 200 with a change of 100, t = 0.5 gives 250 and t = 1 gives 255.
    auto ch = [t](uint8_t from, int d) {
        return static_cast<uint8_t>(
            std::clamp(static_cast<int>(std::lround(from + d * t)), 0, 255));
    };
    target_->setColor({ch(from_.r, dr_), ch(from_.g, dg_), ch(from_.b, db_)});
}

// --- jump --------------------------------------------------------------------------------
JumpBy* JumpBy::create(float d, const Vec2& delta, float h, int jumps) {
    return createAutoreleased<JumpBy>(d, delta, h, jumps);
}
bool JumpBy::init(float d, const Vec2& delta, float h, int jumps) {
    delta_ = delta;
    height_ = h;
    // Zero or negative counts become one hop.
    jumps_ = std::max(1, jumps);
    return initWithDuration(d);
}
JumpBy* JumpBy::clone() const {
    return create(duration_, delta_, height_, jumps_);
}
// Only the travel is negated; the hops still go up.
JumpBy* JumpBy::reverse() const {
    return create(duration_, -delta_, height_, jumps_);
}
void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}
void JumpBy::update(float t) {
    if (!target_) return;
    // Each hop is a parabola 4h * f * (1 - f) over its share of the time.
    float f = std::fmod(t * jumps_, 1.0f);
    // Puts the node on the ground at the end, even if an easing curve carries t past 1.
    if (t >= 1.f) f = 0;
    // With 2 jumps, t = 0.25 gives f = 0.5 and y = height_ * 4 * 0.25, the full height at the
    // middle of the first hop.
    float y = height_ * 4 * f * (1 - f);
    target_->setPosition(start_ + Vec2{delta_.x * t, delta_.y * t + y});
}

JumpTo* JumpTo::create(float d, const Vec2& p, float h, int jumps) {
    return createAutoreleased<JumpTo>(d, p, h, jumps);
}
bool JumpTo::init(float d, const Vec2& p, float h, int jumps) {
    end_ = p;
    // The absolute point passed as the delta is a placeholder that startWithTarget replaces before
    // any movement.
    return JumpBy::init(d, p, h, jumps);
}
JumpTo* JumpTo::clone() const {
    return create(duration_, end_, height_, jumps_);
}
void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    // Uses the start position that the base call has just recorded.
    delta_ = end_ - start_;
}

// --- bezier ------------------------------------------------------------------------------
namespace {
// One coordinate of a cubic Bezier. The four weights add up to 1; at t = 0.5 they are 1/8, 3/8,
// 3/8 and 1/8.
float bezierAt(float a, float b, float c, float d, float t) {
    float u = 1 - t;
    return u * u * u * a + 3 * t * u * u * b + 3 * t * t * u * c + t * t * t * d;
}
}  // namespace

BezierBy* BezierBy::create(float d, const BezierConfig& c) {
    return createAutoreleased<BezierBy>(d, c);
}
bool BezierBy::init(float d, const BezierConfig& c) {
    config_ = c;
    return initWithDuration(d);
}
BezierBy* BezierBy::clone() const {
    return create(duration_, config_);
}
BezierBy* BezierBy::reverse() const {
    BezierConfig r;
    // The way back starts at the old end, so points are measured from there and the control points
    // swap. With end (100, 0) and controls (20, 50) and (80, 50), the result is controls (-20, 50)
    // and (-80, 50) and end (-100, 0).
    r.controlPoint_1 = config_.controlPoint_2 - config_.endPosition;
    r.controlPoint_2 = config_.controlPoint_1 - config_.endPosition;
    r.endPosition = -config_.endPosition;
    return create(duration_, r);
}
void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}
void BezierBy::update(float t) {
    if (!target_) return;
    const BezierConfig& c = config_;
    // The first point is 0 because the curve is relative; start_ is added afterwards.
    Vec2 p{bezierAt(0, c.controlPoint_1.x, c.controlPoint_2.x, c.endPosition.x, t),
           bezierAt(0, c.controlPoint_1.y, c.controlPoint_2.y, c.endPosition.y, t)};
    target_->setPosition(start_ + p);
}

BezierTo* BezierTo::create(float d, const BezierConfig& c) {
    return createAutoreleased<BezierTo>(d, c);
}
bool BezierTo::init(float d, const BezierConfig& c) {
    absolute_ = c;
    return BezierBy::init(d, c);
}
BezierTo* BezierTo::clone() const {
    // Copies the absolute points, since config_ holds offsets from one particular start once the
    // action has run.
    return create(duration_, absolute_);
}
void BezierTo::startWithTarget(Node* target) {
    BezierBy::startWithTarget(target);
    // Rebuilt from absolute_ at each start, so a second run from elsewhere still ends at the same
    // point.
    config_.controlPoint_1 = absolute_.controlPoint_1 - start_;
    config_.controlPoint_2 = absolute_.controlPoint_2 - start_;
    config_.endPosition = absolute_.endPosition - start_;
}

// --- delay -------------------------------------------------------------------------------
DelayTime* DelayTime::create(float d) {
    // There is no init of its own to call, so the inherited initWithDuration is named explicitly.
    return createAutoreleasedWith<DelayTime>(&DelayTime::initWithDuration, d);
}
DelayTime* DelayTime::clone() const {
    return create(duration_);
}
DelayTime* DelayTime::reverse() const {
    return create(duration_);
}

}  // namespace gust
