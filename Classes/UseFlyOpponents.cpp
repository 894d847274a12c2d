/*
 * Flies the opponents' kites, numbered from 1, in a cycle. `build` places them and asks the
 * kiteAction hook for a first action, and each manoeuvre ends by asking the hook again. `cut`
 * takes a kite out of the air, leaves a falling copy in its place and sets a timer that relaunches
 * it from below. A kite is a transparent holder that moves and scales, a picture inside it that
 * turns and tumbles, and a separate string, which aimStrings has to stretch to the holder as it
 * moves.
 */
#include "UseFlyOpponents.h"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "Geometry.h"
#include "InputGate.h"
#include "Motions.h"
#include "ScreenLayout.h"
#include "actions/Actions.h"
#include "core/Layer.h"
#include "platform/Random.h"
#include "render/Sprite.h"

using namespace gust;
using UseFlyTables::kOpponentTable;
using UseFlyTables::Motion;

namespace {

constexpr const char* kString = "ph5_thread.png";
constexpr const char* kFallingHolder = "ph5_kite1.png";
constexpr float kFallHop = 30, kFallDrop = 800, kFallSeconds = 15;

std::string kitePicture(int n) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "ph5_kite%d.png", n);
    return buf;
}

Vec2 design(UseFlyTables::Point p) {
    return designPoint(p.x, p.y);
}

}  // namespace

namespace UseFly {

float unitBelowOne() {
    return static_cast<float>(Random::shared().next() / 4294967296.0);
}

// The distance from the string's foot to `to`, in heights of the unscaled string picture: 250 away
// with a picture 100 high gives 2.5. A picture without height gives 0 instead of a division by
// zero.
float reachOf(const Sprite* string, Vec2 to) {
    float height = string->getContentSize().height;
    return height > 0 ? string->getPosition().distance(to) / height : 0;
}

void aimString(Sprite* string, Vec2 to) {
    Vec2 d = to - string->getPosition();
    string->setRotation(0);
    // The arguments are x first, so the angle is measured from straight up and grows clockwise, as
    // node rotation does: an offset of (0, 200) gives 0 degrees, (100, 100) gives 45.
    string->setRotation(std::atan2(d.x, d.y) * 180.f / std::numbers::pi_v<float>);
    string->setScaleY(POSY() * reachOf(string, to));
}

Sprite* pictureIn(Sprite* holder, Texture* texture) {
    Sprite* picture = Sprite::createWithTexture(texture);
    const Size& size = holder->getContentSize();
    picture->setPosition(size.width / 2, size.height / 2);
    holder->addChild(picture);
    return picture;
}

FiniteTimeAction* sway(float seconds, float degrees, float dx, float dy) {
    return Spawn::create(RotateTo::create(seconds, degrees), MoveBy::create(seconds, {dx, dy}));
}

// The height swings between minus and plus half the scale, and a negative height mirrors the
// picture, so the kite seems to turn over. The width takes the picture's vertical scale.
void tumble(Sprite* picture) {
    float s = picture->getScaleY();
    Motions::runForever(picture, ScaleTo::create(0.7f, s, -0.5f * s),
                        ScaleTo::create(0.7f, s, 0.5f * s));
}

}  // namespace UseFly

void UseFlyOpponents::build() {
    for (int i = 1; i <= kCount; ++i) {
        const auto& t = kOpponentTable[i - 1];
        Kite& k = kite(i);
        k.holder = Sprite::create(kitePicture(t.firstPicture));
        k.holder->setOpacity(0);
        hooks_.layer->addChild(k.holder, 0);
        k.picture = UseFly::pictureIn(k.holder, k.holder->getTexture());
        k.string = Sprite::create(kString);
        k.string->setScale(0.15f * POSX(), 0.2f * POSY());
        // Anchored at the middle of its lower edge, the string keeps its foot in place while it
        // turns and stretches.
        k.string->setAnchorPoint({0.5f, 0});
        hooks_.layer->addChild(k.string, 0);
    }
    for (int i = 1; i <= kCount; ++i) {
        const auto& t = kOpponentTable[i - 1];
        kite(i).holder->setPosition(design(t.firstAt));
        kite(i).holder->setScale(t.firstScale * POSXY_MEAN());
        kite(i).string->setPosition(design(t.ground));
    }
    // Runs last, when every kite has its place and scale, because the hook may start moving the
    // holder at once.
    for (int i = 1; i <= kCount; ++i) hooks_.kiteAction(i);
}

FiniteTimeAction* UseFlyOpponents::stepAction(const UseFlyTables::Step& st, float r,
                                              float q) const {
    // Each of the four values is worked out from the manoeuvre's two random numbers; what they
    // mean depends on the motion.
    const float a = st.a.of(r, q), b = st.b.of(r, q), c = st.c.of(r, q), d = st.d.of(r, q);
    const float fx = POSX(), fy = POSY();
    switch (st.motion) {
        case Motion::RotateTo:
            return RotateTo::create(st.seconds, a);
        case Motion::RotateBy:
            return RotateBy::create(st.seconds, a);
        case Motion::MoveBy:
            return MoveBy::create(st.seconds, {a * fx, b * fy});
        case Motion::Sway:
            return UseFly::sway(st.seconds, a, b, c);
        case Motion::Loop: {
            BezierConfig loop{{a * fx, b * fy}, {c * fx, d * fy}, {0, 0}};
            FiniteTimeAction* path = BezierBy::create(st.seconds, loop);
            if (st.spin == 0) return path;
            return Spawn::create(path, RotateBy::create(st.seconds, st.spin));
        }
    }
    // A motion that no case handles becomes a wait of the same length, so the steps after it keep
    // their timing.
    return DelayTime::create(st.seconds);
}

// A number out of range or a kite that is not built yet is ignored.
void UseFlyOpponents::manoeuvre(int i) {
    if (i < 1 || i > kCount || !kite(i).holder) return;
    const auto& row = UseFlyTables::manoeuvre(i, Random::shared().range(0, 5));
    // `r` and `q` are drawn once per manoeuvre, so all its steps agree on them. With base 10 and
    // span 20, a draw of 0.5 gives 20.
    const float r = row.r.base + row.r.span * UseFly::unitBelowOne();
    const float q = row.q.base + row.q.span * UseFly::unitBelowOne();
    std::vector<FiniteTimeAction*> steps;
    for (const auto& st : row.steps) steps.push_back(stepAction(st, r, q));
    for (const auto& st : row.then) steps.push_back(stepAction(st, r, q));
    // The callback keeps its own copy of the hook and the kite's number.
    auto next = hooks_.kiteAction;
    steps.push_back(CallFunc::create([next, i] { next(i); }));
    kite(i).holder->runAction(Sequence::createWithArray(steps));
}

// A cut kite is left out, so its string keeps the zero height that `cut` gave it.
void UseFlyOpponents::aimStrings() {
    for (Kite& k : kites_)
        if (!k.cut) UseFly::aimString(k.string, k.holder->getPosition());
}

// Tests the stretch from `a` to `b` against the straight line from each holder to its string's
// foot. Kites already marked as crossed are passed over. The lowest number wins, not the nearest
// crossing, and 0 means none.
int UseFlyOpponents::firstCrossing(Vec2 a, Vec2 b, Vec2* at) const {
    for (int i = 1; i <= kCount; ++i) {
        const Kite& k = kite(i);
        if (k.crossed == 0 &&
            Geometry::segmentsCross(a, b, k.holder->getPosition(), k.string->getPosition(), at))
            return i;
    }
    return 0;
}

// Expects a kite that is not cut yet: every call adds one to kitesWaiting_, and the relaunch takes
// off only one.
void UseFlyOpponents::cut(int i) {
    Kite& k = kite(i);
    k.cut = true;
    ++kitesWaiting_;
    k.string->stopAllActions();
    k.string->setVisible(false);
    k.string->setScaleY(0);
    // This also drops the callback at the end of the running manoeuvre, so a cut kite asks for no
    // further action.
    k.holder->stopAllActions();
    k.picture->setRotation(0);
    // Must come before the holder is scaled to 0 below, because the copy takes over its position
    // and scale.
    dropFallingCopy(k);
    // Each cut kite has its own timer: a second cut must not put off the first one's return.
    hooks_.gate->after(static_cast<float>(Random::shared().range(3, 5)),
                       "GenerateKite" + std::to_string(i), [this, i] { relaunch(i); });
    k.holder->setRotation(0);
    k.holder->setScale(0);
}

// The cut kite tumbles down and shrinks away; once it has shrunk to nothing it asks for the
// relaunch once more and leaves the scene.
void UseFlyOpponents::dropFallingCopy(const Kite& k) {
    Sprite* copy = Sprite::create(kFallingHolder);
    copy->setOpacity(0);
    copy->setPosition(k.holder->getPosition());
    copy->setScale(k.holder->getScaleX(), k.holder->getScaleY());
    hooks_.layer->addChild(copy, 0, kFallingTag);
    Sprite* picture = UseFly::pictureIn(copy, k.picture->getTexture());
    picture->setScale(k.picture->getScaleY());
    UseFly::tumble(picture);

    const float fy = POSY();
    auto generate = hooks_.generateKite;
    // Both tracks last 15.5 s: a hop of 0.5 s and a fall of 15 s, beside a wait of 0.5 s and 15 s
    // of shrinking. The copy removes itself last, after the hook has been called.
    copy->runAction(Spawn::create(
        Sequence::create(JumpBy::create(0.5f, {0, 0}, kFallHop * fy, 1),
                         MoveBy::create(kFallSeconds, {0, -kFallDrop * fy})),
        Sequence::create(DelayTime::create(0.5f), ScaleTo::create(kFallSeconds, 0),
                         CallFunc::create([generate] { generate(); }), RemoveSelf::create())));
}

// Each comparison adds 1 for a child with the falling tag and 0 for any other.
int UseFlyOpponents::fallingCopies() const {
    int n = 0;
    for (Node* child : hooks_.layer->getChildren()) n += child->getTag() == kFallingTag;
    return n;
}

// Brings back every kite that is still cut and stops early once none is waiting.
void UseFlyOpponents::relaunch() {
    for (int i = 1; i <= kCount && kitesWaiting_ > 0; ++i)
        if (kite(i).cut) relaunchOne(i);
}

// A kite that is already back is left alone, so a timer that fires after another relaunch changes
// nothing.
void UseFlyOpponents::relaunch(int i) {
    if (i >= 1 && i <= kCount && kite(i).cut) relaunchOne(i);
}

void UseFlyOpponents::relaunchOne(int i) {
    const auto& t = kOpponentTable[i - 1];
    Kite& k = kite(i);
    // The counter and the flag change together, which keeps kitesWaiting_ equal to the number of
    // cut kites.
    --kitesWaiting_;
    k.cut = false;
    const float rise = t.riseBase + t.riseSpan * UseFly::unitBelowOne();
    const float wait = 2 * UseFly::unitBelowOne();
    const float x = static_cast<float>(Random::shared().range(t.relaunchFromX, t.relaunchToX));

    const float m = POSXY_MEAN();
    k.holder->stopAllActions();
    // The kite starts at 0.02 to 0.03 of the mean layout factor and grows to between 0.05 and 0.07
    // while it climbs, as if it came nearer.
    k.holder->setScale(m * (0.02f + 0.01f * UseFly::unitBelowOne()));
    auto next = hooks_.kiteAction;
    hooks_.gate->after(rise, "KiteAction" + std::to_string(i), [next, i] { next(i); });
    // The holder starts 40 design points below the string's foot, which stands at height 0 under
    // the same x.
    k.holder->setPosition(designPoint(x, -40));
    k.string->setPosition(designPoint(x, 0));
    const float size = m * (0.05f + 0.02f * UseFly::unitBelowOne());
    k.holder->runAction(Sequence::create(
        DelayTime::create(wait), Spawn::create(MoveTo::create(rise, designPoint(x, t.cruisingY)),
                                               ScaleTo::create(rise, size))));

    k.picture->setTexture(kitePicture(Random::shared().range(2, 4)));
    // From here on firstCrossing takes this kite into account again.
    k.crossed = 0;
    // Clears any turn or scale left on the picture, so that the new one starts upright at its own
    // size.
    k.picture->stopAllActions();
    k.picture->setRotation(0);
    k.picture->setScale(1);
    // The string still has the zero height from `cut`; the next aimStrings stretches it to the
    // holder.
    k.string->setVisible(true);
}
