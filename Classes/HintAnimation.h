#pragma once
// The hint layer a phase adds over itself: a pointing hand that slides or blinks, a pulsing
// round marker and a pair of alternating blink hands, each parked out of sight until a hint
// shows it, plus scale effects for any node the caller passes. Starting a hint on a picture
// replaces whatever that picture was doing; the four pictures are independent. Positions are
// window points (the caller has applied the layout rule).
#include "core/Layer.h"

namespace gust {
class Scene;
class Sprite;
}  // namespace gust

class HintAnimation : public gust::Layer {
public:
    static gust::Scene* scene();
    static HintAnimation* create();
    bool init() override;
    // Lets go of a scaling target whose delayed pulse never started.
    void cleanup() override;

    // The hand slides from one point to the other, hides, jumps back and slides again.
    // repeats is taken as unsigned: -1 slides practically without end.
    void OneWayHintAnimation(float delay, float fromX, float fromY, float toX, float toY,
                             int repeats, int seconds);
    // The hand slides there and back.
    void TwoWayHintAnimation(float delay, float fromX, float fromY, float toX, float toY,
                             int repeats, int seconds);
    void HideHint();
    // The hand blinks at a point, at its current scale.
    void BlinkHint(gust::Vec2 where);
    // The same, growing from nothing to full size after a delay.
    void BlinkHint(gust::Vec2 where, float delay);
    // The round marker pulses at a point; it turns visible after the delay.
    void RoundHint(gust::Vec2 where, float delay);
    void HideRoundHint();
    // Both blink hands at one point, blinking in turn.
    void RoundBlinkHint(gust::Vec2 where, float delay);
    void HideRoundBlinkHint();

    // A slow endless pulse of any node, at once or after a delay.
    void setScalingEffect(gust::Node* node);
    void setScalingEffect(gust::Node* node, float delay);
    void scale_start(float dt);
    void StopScalingEffect(gust::Node* node);
    // A short squash and stretch when a tool is put down.
    void ToolPut(gust::Node* node);

    gust::Sprite* getRoundBlinkHand() const { return roundBlinkHand_; }
    gust::Sprite* getBlinkHand() const { return blinkHand_; }
    gust::Sprite* getHand() const { return hand_; }
    gust::Sprite* getRoundMarker() const { return roundMarker_; }
    int getHintAngle() const { return hintAngle_; }
    void setHintAngle(int degrees) { hintAngle_ = degrees; }

private:
    static void park(gust::Sprite* sprite);
    void showAt(gust::Sprite* sprite, gust::Vec2 where);
    static void blinkForever(gust::Sprite* sprite, bool startVisible);
    static void growAfter(gust::Sprite* sprite, float delay, float scaleX, float scaleY);
    static void pulseForever(gust::Node* node);

    gust::Sprite* roundBlinkHand_ = nullptr;
    gust::Sprite* blinkHand_ = nullptr;
    gust::Sprite* hand_ = nullptr;
    gust::Sprite* roundMarker_ = nullptr;
    // Held until its delayed pulse starts (or the layer is cleaned up), so that a node freed
    // in the meantime is never touched.
    gust::RefPtr<gust::Node> scalingTarget_;
    int hintAngle_ = 0;
};
