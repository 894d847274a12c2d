/*
 * Plays hints by running actions on four sprites that init creates fully transparent. A hint first
 * stops the sprite's old actions, then places it, and then starts its movement, blink or pulse;
 * the Hide methods stop everything and park the sprite far outside the window. Actions on one
 * sprite run side by side, so a delay in one does not hold back the others. The delayed scale
 * effect works on a caller's node instead and keeps it in scalingTarget_ until scale_start runs.
 */
#include "HintAnimation.h"

#include "LayerScene.h"
#include "ScreenLayout.h"
#include "actions/Actions.h"
#include "render/Sprite.h"

using namespace gust;

namespace {
constexpr float kFingertipOffset = 50;  // the hand's fingertip lies this far right of its centre
constexpr int kRoundMarkerZ = 100000;
const Vec2 kParked{10000, 100000};

// The layer's child list keeps the sprite alive, so the raw pointers in the members last as long
// as the sprites stay children.
Sprite* makeHidden(Layer* layer, const char* file, float scaleX, float scaleY, Vec2 at) {
    Sprite* s = Sprite::create(file);
    s->setScale(scaleX, scaleY);
    s->setPosition(at);
    s->setOpacity(0);
    layer->addChild(s);
    return s;
}

// Fade in, hold, fade out, rest: the blink of a hand (or the reverse, for its partner).
ActionInterval* blink(bool startVisible) {
    // Both versions last 1.5 s, which keeps a pair started together in opposite phase. From 0.5 to
    // 1.0 s this one is fully visible and its partner gone; by 1.3 s they have changed places.
    if (startVisible)
        return Sequence::create(FadeIn::create(0.5f), DelayTime::create(0.5f),
                                FadeOut::create(0.3f), DelayTime::create(0.2f), nullptr);
    return Sequence::create(FadeOut::create(0.5f), DelayTime::create(0.5f), FadeIn::create(0.3f),
                            DelayTime::create(0.2f), nullptr);
}
}  // namespace

Scene* HintAnimation::scene() {
    return sceneWithOne<HintAnimation>();
}

HintAnimation* HintAnimation::create() {
    return createAutoreleased<HintAnimation>();
}

bool HintAnimation::init() {
    if (!Layer::init()) return false;
    // An ordinary all-touches receiver: it never claims a touch, so the scene beneath gets all.
    setTouchEnabled(true);
    // The blink hands stretch with each axis, while the pointing hand and the round marker use one
    // factor for both and keep their proportions.
    const float px = POSX(), py = POSY(), mean = POSXY_MEAN();
    roundBlinkHand_ = makeHidden(this, "RoundBlinkHand.png", px, py, {100000, 100000});
    blinkHand_ = makeHidden(this, "BlinkHand.png", px, py, {100000, 1000000});
    hand_ = makeHidden(this, "Common_Indication_Hand.png", mean, mean, {1000000, 1000000});
    roundMarker_ = makeHidden(this, "Indication2.png", mean, mean, {1000000, 1000000});
    return true;
}

void HintAnimation::park(Sprite* sprite) {
    // Must come first, or a running move or fade would overwrite the parked position and opacity
    // on the next frame.
    sprite->stopAllActions();
    sprite->setPosition(kParked);
    sprite->setOpacity(0);
}

// Uses the angle set at this moment, so setHintAngle has to be called before the hint. Show is
// needed because a one-way slide may have been stopped while the hand was hidden. It does not
// change the opacity; the caller's fade does that.
void HintAnimation::showAt(Sprite* sprite, Vec2 where) {
    sprite->setRotation(static_cast<float>(hintAngle_));
    sprite->runAction(Show::create());
    sprite->setPosition(where);
}

void HintAnimation::blinkForever(Sprite* sprite, bool startVisible) {
    sprite->runAction(RepeatForever::create(blink(startVisible)));
}

// Stops all actions, so it must run before showAt and blinkForever. The sprite stays at scale 0
// during the delay and then jumps to full size in one step, while a blink started meanwhile runs
// unseen.
void HintAnimation::growAfter(Sprite* sprite, float delay, float scaleX, float scaleY) {
    sprite->setScale(0);
    sprite->stopAllActions();
    sprite->runAction(
        Sequence::create(DelayTime::create(delay), ScaleTo::create(0, scaleX, scaleY), nullptr));
}

void HintAnimation::OneWayHintAnimation(float delay, float fromX, float fromY, float toX, float toY,
                                        int repeats, int seconds) {
    // Shifts the centre so that the fingertip lies on the point: with POSX() at 2 and fromX at
    // 200, the centre is at 300.
    const Vec2 a{fromX + kFingertipOffset * POSX(), fromY};
    const Vec2 b{toX + kFingertipOffset * POSX(), toY};
    hand_->stopAllActions();
    hand_->setRotation(static_cast<float>(hintAngle_));
    hand_->setPosition(a);
    hand_->runAction(Sequence::create(DelayTime::create(delay), Show::create(), nullptr));
    // Each stroke lasts the given seconds plus 0.2, and the jump back happens while the hand is
    // hidden. With 2 seconds and 3 repeats that makes 6.6 s after the delay, and the hand then
    // stays visible at the start.
    ActionInterval* stroke =
        Sequence::create(MoveTo::create(static_cast<float>(seconds), b), Hide::create(),
                         MoveTo::create(0, a), DelayTime::create(0.2f), Show::create(), nullptr);
    hand_->runAction(Sequence::create(DelayTime::create(delay), FadeIn::create(0),
                                      Repeat::create(stroke, static_cast<unsigned>(repeats)),
                                      nullptr));
}

void HintAnimation::TwoWayHintAnimation(float delay, float fromX, float fromY, float toX, float toY,
                                        int repeats, int seconds) {
    const Vec2 a{fromX, fromY}, b{toX, toY};
    const float leg = static_cast<float>(seconds);
    hand_->stopAllActions();
    showAt(hand_, a);
    // A round takes twice the given seconds. The points are used as they are, without the
    // fingertip shift, so the hand's centre travels between them.
    ActionInterval* thereAndBack =
        Sequence::create(MoveTo::create(leg, b), MoveTo::create(leg, a), nullptr);
    hand_->runAction(Sequence::create(DelayTime::create(delay), FadeIn::create(0),
                                      Repeat::create(thereAndBack, static_cast<unsigned>(repeats)),
                                      nullptr));
}

void HintAnimation::HideHint() {
    park(hand_);
}

void HintAnimation::BlinkHint(Vec2 where) {
    hand_->stopAllActions();
    showAt(hand_, where);
    blinkForever(hand_, true);
}

void HintAnimation::BlinkHint(Vec2 where, float delay) {
    // Comes first because it clears the old actions. It also sets the hand to the scale of each
    // axis instead of the mean used in init.
    growAfter(hand_, delay, POSX(), POSY());
    showAt(hand_, where);
    blinkForever(hand_, true);
}

void HintAnimation::RoundHint(Vec2 where, float delay) {
    const float s = POSXY_MEAN();
    roundMarker_->setScale(0);
    roundMarker_->stopAllActions();
    roundMarker_->setLocalZOrder(kRoundMarkerZ);
    roundMarker_->runAction(Sequence::create(DelayTime::create(delay), FadeTo::create(0.01f, 255),
                                             ScaleTo::create(0, 0.8f * s), nullptr));
    showAt(roundMarker_, where);
    // The pulse starts at once and does not wait for the delay; a parked marker stays unseen until
    // the fade above raises its opacity. One round lasts 1.02 s.
    roundMarker_->runAction(RepeatForever::create(
        Sequence::create(ScaleTo::create(0.5f, 0.3f * s), DelayTime::create(0.01f),
                         ScaleTo::create(0.5f, 0.8f * s), DelayTime::create(0.01f), nullptr)));
}

void HintAnimation::HideRoundHint() {
    park(roundMarker_);
}

void HintAnimation::RoundBlinkHint(Vec2 where, float delay) {
    for (Sprite* hand : {roundBlinkHand_, blinkHand_}) {
        growAfter(hand, delay, 0.7f * POSX(), 0.7f * POSY());
        showAt(hand, where);
    }
    // Both blinks start in the same call, which is what makes the hands alternate.
    blinkForever(roundBlinkHand_, true);
    blinkForever(blinkHand_, false);
}

void HintAnimation::HideRoundBlinkHint() {
    park(roundBlinkHand_);
    park(blinkHand_);
}

// Expects the node to be at its layout scale already, as both callers see to. A round takes 0.6 s
// and peaks at 110 percent.
void HintAnimation::pulseForever(Node* node) {
    const float px = POSX(), py = POSY();
    node->runAction(RepeatForever::create(Sequence::create(
        ScaleTo::create(0.3f, 1.1f * px, 1.1f * py), ScaleTo::create(0.3f, px, py), nullptr)));
}

void HintAnimation::setScalingEffect(Node* node) {
    if (!node) return;
    // Ends everything the node was doing, not just an earlier pulse, so pulses do not pile up when
    // this is called twice.
    node->stopAllActions();
    node->setScaleX(POSX());
    node->setScaleY(POSY());
    pulseForever(node);
}

void HintAnimation::setScalingEffect(Node* node, float delay) {
    if (!node) return;
    // There is room for one waiting node: a second call before the delay is over replaces the
    // first node, which then gets no pulse.
    scalingTarget_ = node;
    node->stopAllActions();
    node->setScale(POSX(), POSY());
    scheduleOnce(&HintAnimation::scale_start, delay);
}

// A node taken off the scene meanwhile gets no pulse: it would hold the node for ever.
void HintAnimation::scale_start(float) {
    if (scalingTarget_ && scalingTarget_->isRunning()) pulseForever(scalingTarget_.get());
    scalingTarget_ = nullptr;
}

void HintAnimation::cleanup() {
    // Dropped here so that the layer no longer keeps the caller's node alive after leaving the
    // scene.
    scalingTarget_ = nullptr;
    Layer::cleanup();
}

void HintAnimation::StopScalingEffect(Node* node) {
    if (!node) return;
    node->stopAllActions();
    // The pulse may have been stopped anywhere up to 110 percent, so the layout scale is put back.
    node->setScaleY(POSY());
    node->setScaleX(POSX());
}

void HintAnimation::ToolPut(Node* node) {
    if (!node) return;
    const float px = POSX(), py = POSY();
    node->stopAllActions();
    node->setScale(px, py);
    // Three steps of 0.1 s: wide and low, narrow and tall, then normal. A pulse that was running
    // has been stopped above and does not resume.
    node->runAction(Sequence::create(ScaleTo::create(0.1f, 1.1f * px, 0.9f * py),
                                     ScaleTo::create(0.1f, 0.9f * px, 1.1f * py),
                                     ScaleTo::create(0.1f, px, py), nullptr));
}
