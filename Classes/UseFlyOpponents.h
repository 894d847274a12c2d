#pragma once
// The four other kites of the park sky: each an invisible holder that carries the flight, its
// picture and its string from a fixed ground point. They fly endless chains of random
// manoeuvres from the first frame on; a cut one tumbles down as a falling copy and a new kite
// rises in its place later.
#include <array>
#include <functional>

#include "UseFlyTables.h"
#include "core/Types.h"

namespace gust {
class FiniteTimeAction;
class Layer;
class Sprite;
class Texture;
}  // namespace gust
class InputGate;

class UseFlyOpponents {
public:
    static constexpr int kCount = UseFlyTables::kOpponents;

    struct Kite {
        gust::Sprite* holder = nullptr;
        gust::Sprite* picture = nullptr;
        gust::Sprite* string = nullptr;
        int crossed = 0;  // its string and the child's crossed since it was launched
        bool cut = false;
    };

    // What the screen lends: its layer, its gate for timers, and the screen's own callbacks
    // (the manoeuvre operation of opponent i, and the relaunch).
    struct Hooks {
        gust::Layer* layer = nullptr;
        InputGate* gate = nullptr;
        std::function<void(int)> kiteAction;
        std::function<void()> generateKite;
    };

    explicit UseFlyOpponents(Hooks hooks) : hooks_(std::move(hooks)) {}

    // Holders, pictures and strings at their first places, in opponent order.
    void build();
    // One random manoeuvre of opponent i (1 to 4), followed by its own manoeuvre operation.
    void manoeuvre(int i);
    // Aims and stretches the string of every kite that is not cut.
    void aimStrings();
    // The lowest-numbered opponent whose string crosses the segment a-b and has not crossed
    // since it was launched (0: none), with the crossing point.
    int firstCrossing(gust::Vec2 a, gust::Vec2 b, gust::Vec2* at) const;
    // Opponent i is cut: its string goes, a falling copy tumbles down, its relaunch is armed.
    void cut(int i);
    // Launches every cut opponent again, rising from below the sky.
    void relaunch();
    // Launches opponent i again if it is still cut.
    void relaunch(int i);

    const Kite& kite(int i) const { return kites_[i - 1]; }
    Kite& kite(int i) { return kites_[i - 1]; }
    int kitesWaiting() const { return kitesWaiting_; }
    // Falling copies still in the scene.
    int fallingCopies() const;

    static constexpr int kFallingTag = 5301;

private:
    gust::FiniteTimeAction* stepAction(const UseFlyTables::Step& step, float r, float q) const;
    void dropFallingCopy(const Kite& k);
    void relaunchOne(int i);

    Hooks hooks_;
    std::array<Kite, kCount> kites_{};
    int kitesWaiting_ = 0;
};

// Helpers the screen shares with its opponents.
namespace UseFly {
// u uniform in [0, 1).
float unitBelowOne();
// Stands `string` (anchored at its foot) on its ground point and stretches it to `to`.
void aimString(gust::Sprite* string, gust::Vec2 to);
// Length of `string` from its foot to `to`, as a share of its picture's height.
float reachOf(const gust::Sprite* string, gust::Vec2 to);
// Endless tumbling of a falling kite's picture: flips over and back, 0.7 s each way.
void tumble(gust::Sprite* picture);
// A picture sprite inside an invisible holder, at the holder's centre.
gust::Sprite* pictureIn(gust::Sprite* holder, gust::Texture* texture);
// Turns to `degrees` while moving by (dx, dy) window points, in `seconds`.
gust::FiniteTimeAction* sway(float seconds, float degrees, float dx, float dy);
}  // namespace UseFly
