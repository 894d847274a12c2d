#pragma once
// The small endless and one-off motions the screens give their buttons, tools and pictures.
// Scales are design scales: they are multiplied by the mean layout factor, as buttons are.
#include "actions/Actions.h"
#include "core/Node.h"

namespace Motions {

// Runs `steps` on `node` for ever, in sequence.
template <class... A>
gust::Action* runForever(gust::Node* node, A... steps) {
    return node->runAction(gust::RepeatForever::create(gust::Sequence::create(steps...)));
}

// The round buttons' idle motion: wait 0.5 s, turn once in 0.5 s, wait 0.5 s, for ever.
void runTurning(gust::Node* button);
// The press pulse of a round button: to 1.1 in 0.2 s and back to 1.0 in 0.2 s, then `then`
// (may be null).
void runPressPulse(gust::Node* button, gust::FiniteTimeAction* then = nullptr);
// The flying scenes' press: down to 0.9 of the mean layout factor in 0.1 s, back to the layout
// factors in 0.1 s, then `then` (may be null).
void runPressDip(gust::Node* button, gust::FiniteTimeAction* then = nullptr);

// Breathing, for ever: (after `delay`) a scale-to of `seconds` to `low` x s, then one back to
// s, where s is `scale` x the mean layout factor. The next buttons and the tools in a dish.
gust::Action* runBreathing(gust::Node* node, float seconds, float low, float scale = 1,
                           float delay = 0);
// Grows in: scale 0 at once, then (after `delay`) a back-out scale-to of `seconds` to `scale`
// x the mean layout factor (or to the exact scale when `layoutScaled` is false).
gust::Action* runGrowIn(gust::Node* node, float delay, float seconds, float scale = 1,
                        bool layoutScaled = true);
// Hops in place, for ever: jumps of `height` points, `jumps` to each `seconds`.
gust::Action* runHopping(gust::Node* node, float seconds, float height, int jumps);
// A quick pop: scale 0, then back-out to the node's layout scale in `seconds`.
gust::Action* runPop(gust::Node* node, float seconds = 0.3f);

}  // namespace Motions
