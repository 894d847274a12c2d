/*
 * Flies the kite through a holder sprite that the actions move and turn, with the picture as its
 * child and the string as a separate sprite beside it. build must come first, since the other
 * methods use the sprites it makes. The sway runs on the holder until steer or fall stops it.
 * follow reads the holder's position, so a correction by keepInSky shows in the string only when
 * it is made before follow.
 */
#include "UseFlyPlayerKite.h"

#include <algorithm>
#include <string>

#include "ScreenLayout.h"
#include "ScreenNodes.h"
#include "UseFlyOpponents.h"
#include "actions/Actions.h"
#include "core/Layer.h"
#include "platform/Log.h"
#include "render/Sprite.h"

using namespace gust;
using namespace UseFlyTables;

void UseFlyPlayerKite::build(Layer* layer, const std::string& picture) {
    holder_ = Sprite::create(picture);
    holder_->setOpacity(0);
    holder_->setPosition(designPoint(512, 184));
    ScreenNodes::setDesignScale(holder_, 0.1f);
    layer->addChild(holder_, 0);
    picture_ = UseFly::pictureIn(holder_, holder_->getTexture());

    string_ = Sprite::create("ph5_thread.png");
    // Anchored at the foot, so stretching and turning leave the ground end in place.
    string_->setAnchorPoint({0.5f, 0});
    string_->setPosition(designPoint(512, 0));
    ScreenNodes::setDesignScale(string_, 0.2f, 0.5f);
    layer->addChild(string_, 0);
}

Vec2 UseFlyPlayerKite::at() const {
    Vec2 p = holder_->getPosition();
    return {p.x / POSX(), p.y / POSY()};
}

void UseFlyPlayerKite::sway(bool idle) {
    const float s = idle ? 1.0f : 0.5f;
    FiniteTimeAction* last = UseFly::sway(s, -10, -10, -10);
    if (idle)
        last =
            Spawn::create(last, EaseSineOut::create(JumpBy::create(1.2f, {0, 0}, 5 * POSY(), 2)));
    // The four offsets add up to zero, so the kite does not drift however long it sways. The idle
    // hops take 1.2 s and so lengthen the last leg beyond its 1 s.
    Motions::runForever(holder_, UseFly::sway(s, 10, 10, -10), UseFly::sway(s, -10, -10, 10),
                        UseFly::sway(s, 10, 10, 10), last);
}

bool UseFlyPlayerKite::keepInSky() {
    const Vec2 k = at();
    // Both axes at once: a kite held on one border must not slip out over the other meanwhile.
    const Vec2 in{std::clamp(k.x, kSkyLeft, kSkyRight), std::clamp(k.y, kSkyBottom, kSkyTop)};
    // An inside coordinate comes back from clamp unchanged, so exact comparison works. A kite at
    // (1010, 20) is put at (1000, 50).
    if (in == k) return false;
    holder_->setPosition(designPoint(in.x, in.y));
    return true;
}

void UseFlyPlayerKite::follow(bool shrink) {
    const Vec2 k = holder_->getPosition();
    UseFly::aimString(string_, k);
    // A reach of 0.5 gives scale 0.6, a reach of 1 gives 0.2.
    if (shrink) picture_->setScale(1 - 0.8f * UseFly::reachOf(string_, k));
}

bool UseFlyPlayerKite::steer(const Steering& how, float distance, float speed,
                             FiniteTimeAction* then) {
    const Vec2 k = at();
    const float coordinate = how.rejectAxis == 'x' ? k.x : k.y;
    // Tested before anything is stopped, so a refused swipe leaves the current flight running.
    // Exactly on the border still counts as allowed.
    if (how.rejectAbove ? coordinate > how.border : coordinate < how.border) return false;
    log("%s", how.log);
    holder_->stopAllActions();
    // A swipe of 70 moves the kite 70 in the "LEFT" row, but min(70, 50) x 3 = 150 in the "UP"
    // row.
    const float reach = std::min(distance, how.reach) * how.stretch;
    holder_->runAction(
        MoveBy::create(speed * how.secondsPerSpeed, {how.unit.x * reach, how.unit.y * reach}));
    // Runs beside the move, and `then` waits for these turns only. For "LEFT" at speed 1 they take
    // 0.1 + 0.5 + 0.1 = 0.7 s, the move 0.5 s.
    holder_->runAction(Sequence::create(RotateTo::create(how.firstTurnSeconds, how.firstTurnTo),
                                        DelayTime::create(speed / 2),
                                        RotateTo::create(kLastTurnSeconds, how.lastTurnTo), then));
    return true;
}

void UseFlyPlayerKite::fall() {
    string_->runAction(FadeTo::create(0.2f, 0));
    holder_->stopAllActions();
    UseFly::tumble(picture_);
    holder_->setRotation(0);
    const float fx = POSX(), fy = POSY();
    // Between -20 and just under 20 design points sideways.
    const float drift = -20 * fx + 40 * fx * UseFly::unitBelowOne();
    // The shrinking waits out the 0.5 s hop, so it starts and ends together with the long drop.
    holder_->runAction(
        Spawn::create(Sequence::create(JumpBy::create(0.5f, {0, 0}, 30 * fy, 1),
                                       MoveBy::create(25, {drift, -800 * fy})),
                      Sequence::create(DelayTime::create(0.5f), ScaleTo::create(25, 0))));
}
