/*
 * Builds the shared motions from scale, rotate and jump actions and starts them on the node at
 * once. Endless ones repeat their steps for ever, one-off ones run through once, and the layout
 * factors are read at the moment of the call.
 */
#include "Motions.h"

#include "ScreenLayout.h"

using namespace gust;

namespace Motions {

// A full turn ends at the angle it began with, so the 1.5 s rounds join without a jump.
void runTurning(Node* button) {
    runForever(button, DelayTime::create(0.5f), RotateBy::create(0.5f, 360),
               DelayTime::create(0.5f));
}

void runPressPulse(Node* button, FiniteTimeAction* then) {
    const float s = POSXY_MEAN();
    auto* grow = ScaleTo::create(0.2f, 1.1f * s);
    auto* back = ScaleTo::create(0.2f, s);
    button->runAction(then ? Sequence::create(grow, back, then) : Sequence::create(grow, back));
}

void runPressDip(Node* button, FiniteTimeAction* then) {
    auto* down = ScaleTo::create(0.1f, 0.9f * POSXY_MEAN());
    // Ends on separate x and y factors, where runPressPulse ends on their mean.
    auto* back = ScaleTo::create(0.1f, POSX(), POSY());
    button->runAction(then ? Sequence::create(down, back, then) : Sequence::create(down, back));
}

Action* runBreathing(Node* node, float seconds, float low, float scale, float delay) {
    const float s = scale * POSXY_MEAN();
    // The delay is inside the loop and returns before every breath.
    if (delay > 0)
        return runForever(node, DelayTime::create(delay), ScaleTo::create(seconds, low * s),
                          ScaleTo::create(seconds, s));
    return runForever(node, ScaleTo::create(seconds, low * s), ScaleTo::create(seconds, s));
}

Action* runGrowIn(Node* node, float delay, float seconds, float scale, bool layoutScaled) {
    const float s = layoutScaled ? scale * POSXY_MEAN() : scale;
    // Set before the delay, so the node stays invisible while it waits.
    node->setScale(0);
    auto* grow = EaseBackOut::create(ScaleTo::create(seconds, s));
    if (delay > 0) return node->runAction(Sequence::create(DelayTime::create(delay), grow));
    return node->runAction(grow);
}

Action* runHopping(Node* node, float seconds, float height, int jumps) {
    return node->runAction(
        RepeatForever::create(JumpBy::create(seconds, Vec2{0, 0}, height, jumps)));
}

Action* runPop(Node* node, float seconds) {
    node->setScale(0);
    return node->runAction(EaseBackOut::create(ScaleTo::create(seconds, POSX(), POSY())));
}

}  // namespace Motions
