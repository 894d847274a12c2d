#pragma once
// The child's kite in the park sky: an invisible holder that carries its position, turn and
// sway, the picture inside it, and its string from the ground point (512, 0). Swipes steer it
// by the steering table; the sky keeps it in with one correction a frame; once it is cut it
// tumbles down and is left to fall.
#include <string>

#include "UseFlyTables.h"
#include "core/Types.h"

namespace gust {
class FiniteTimeAction;
class Layer;
class Sprite;
}  // namespace gust

class UseFlyPlayerKite {
public:
    // The holder, its picture (`picture`: a file name or a full path) and the string.
    void build(gust::Layer* layer, const std::string& picture);
    // The sway of the opening (legs of 0.5 s), or the idle one after a move (legs of 1 s, with
    // two small hops on the last).
    void sway(bool idle);
    // Puts the kite back on the border it has crossed; true when it had to.
    bool keepInSky();
    // The string aimed at the kite and stretched to it; the picture smaller the higher the
    // kite flies, when `shrink`.
    void follow(bool shrink);
    // One steering move and its turns, `then` at the end. False (nothing done) when the kite
    // is too near the border it would move towards.
    bool steer(const UseFlyTables::Steering& how, float distance, float speed,
               gust::FiniteTimeAction* then);
    // Cut: the string fades, the picture tumbles, the kite hops and falls away.
    void fall();

    gust::Sprite* holder() const { return holder_; }
    gust::Sprite* picture() const { return picture_; }
    gust::Sprite* string() const { return string_; }
    // Design point of the kite.
    gust::Vec2 at() const;

private:
    gust::Sprite* holder_ = nullptr;
    gust::Sprite* picture_ = nullptr;
    gust::Sprite* string_ = nullptr;
};
