#pragma once
// The finger a drag, trace or swipe follows: the one that began it. Young children rest a palm
// or a second finger on the glass; such a finger must neither move, end nor spoil the gesture
// another finger is making. A screen keeps one of these per gesture and asks it, at every touch
// set, which touch of the set it should listen to:
//
//     void ccTouchesBegan(const TouchSet& touches) {
//         const Touch* t = gesture_.began(touches);   // null: a gesture is running
//         if (t && startsADrag(t)) gesture_.follow(t);
//     }
//     void ccTouchesMoved(const TouchSet& touches) {
//         if (const Touch* t = gesture_.moved(touches)) drag(t);
//     }
//     void ccTouchesEnded(const TouchSet& touches) {
//         if (const Touch* t = gesture_.ended(touches)) dragEnded(t);
//     }
//
// While a finger is followed, only it is heard; a finger that comes down meanwhile is kept out
// until it lifts, even when the gesture ends before it does, so that it cannot take a finished
// gesture over. While none is followed, a set is heard through its first touch that is not kept
// out, as it always was: one finger alone is heard exactly as before, including a finger that
// went down while the screen took no touches.
#include <optional>
#include <vector>

#include "core/Touch.h"

class GestureFinger {
public:
    // A set of fingers that came down: the first of them when no gesture runs (the screen
    // follows it if it begins one), else null, and they are all kept out.
    gust::Touch* began(const gust::TouchSet& touches);
    // began(), following the finger it gives: for a gesture that any touch begins.
    gust::Touch* beginGesture(const gust::TouchSet& touches);
    // The gesture now follows `touch` (one of the set just given to began()).
    void follow(const gust::Touch* touch);
    // The touch of a set of moves to listen to: the followed finger (null when it did not
    // move), or with no gesture running the first touch that is not kept out.
    gust::Touch* moved(const gust::TouchSet& touches);
    // The same for a set of lifts or cancels. The followed finger's lift ends the gesture;
    // fingers that were kept out and lift are forgotten.
    gust::Touch* ended(const gust::TouchSet& touches);

    // The screen has finished the gesture before its finger lifted (a tool put back, a line
    // wiped, the run over): the next finger that comes down may begin another. The finger that
    // made it is heard again like any other while no gesture runs.
    void release() { followed_.reset(); }

    bool following() const { return followed_.has_value(); }

private:
    gust::Touch* heard(const gust::TouchSet& touches) const;
    bool keptOut(int id) const;
    // Fingers whose lift the screen missed (it took no touches then) are forgotten: they are
    // no longer down, or down again as new touches in `began`.
    void forgetLifted(const gust::TouchSet& began = {});

    std::optional<int> followed_;
    std::vector<int> keptOut_;
};
