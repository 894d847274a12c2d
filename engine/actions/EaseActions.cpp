/*
 * Feeds a wrapped interval action a reshaped time: update passes t through a curve and hands the
 * result straight to the inner action's update. The curves start at 0 and end at 1, though some
 * leave that range in between. The wrapper retains its inner action, copies its duration and
 * forwards start and stop, so it must be started before the first update. Two macros stamp out the
 * classes that differ just in curve and reverse partner.
 */
#include "actions/EaseActions.h"

#include <cmath>
#include <numbers>

namespace gust {

namespace ease {
constexpr float kOvershoot = 1.70158f;
constexpr float kPi = std::numbers::pi_v<float>;

// Negative until t reaches 1.70158 / 2.70158, about 0.63, with a low near -0.1, so the inner
// action first moves backwards.
float backIn(float t) {
    return t * t * ((kOvershoot + 1) * t - kOvershoot);
}
// Equals 1 - backIn(1 - t), so it runs past 1 and then settles back on it.
float backOut(float t) {
    t -= 1;
    return t * t * ((kOvershoot + 1) * t + kOvershoot) + 1;
}
float elasticOut(float t, float period) {
    // With a period of 0.3 the formula gives about 1.0005 at t = 1, so both ends are returned
    // exactly.
    if (t <= 0 || t >= 1) return t <= 0 ? 0.f : 1.f;
    float s = period / 4;
    return std::pow(2.f, -10 * t) * std::sin((t - s) * 2 * kPi / period) + 1;
}
// Four pieces of one parabola, shifted so that neighbours meet at 1: at t = 1 / 2.75 the first two
// both give 1, because 7.5625 is 2.75 squared.
float bounceOut(float t) {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}
float sineIn(float t) {
    return 1 - std::cos(t * kPi / 2);
}
float sineOut(float t) {
    return std::sin(t * kPi / 2);
}
float sineInOut(float t) {
    return -0.5f * (std::cos(kPi * t) - 1);
}
float rateIn(float t, float rate) {
    return std::pow(t, rate);
}
float rateOut(float t, float rate) {
    return std::pow(t, 1 / rate);
}
// With rate 2, t = 0.25 gives 0.5 * 0.5^2 = 0.125 and t = 0.75 gives 1 - 0.125 = 0.875; the halves
// meet at 0.5.
float rateInOut(float t, float rate) {
    t *= 2;
    if (t < 1) return 0.5f * std::pow(t, rate);
    return 1.0f - 0.5f * std::pow(2 - t, rate);
}
}  // namespace ease

bool ActionEase::init(ActionInterval* inner) {
    if (!inner) return false;
    inner_ = inner;
    inner_->retain();
    return initWithDuration(inner->getDuration());
}

ActionEase::~ActionEase() {
    if (inner_) inner_->release();
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The inner action takes its start values here; update then drives it directly, without going
    // through its step.
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    inner_->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    inner_->update(ease(t));
}

namespace {
template <class E>
E* makeEase(ActionInterval* inner) {
    // A null inner action makes create return null instead of a wrapper with nothing to run.
    if (!inner) return nullptr;
    return createAutoreleased<E>(inner);
}
}  // namespace

// reverse puts the partner curve around the reversed inner action, and gives null when the inner
// action has no reverse.
#define GUST_EASE_IMPL(Name, Reverse, fn)        \
    Name* Name::create(ActionInterval* inner) {  \
        return makeEase<Name>(inner);            \
    }                                            \
    Name* Name::clone() const {                  \
        return create(inner_->clone());          \
    }                                            \
    ActionInterval* Name::reverse() const {      \
        ActionInterval* r = inner_->reverse();   \
        return r ? Reverse::create(r) : nullptr; \
    }                                            \
    float Name::ease(float t) const {            \
        return fn(t);                            \
    }
GUST_EASE_IMPL(EaseBackIn, EaseBackOut, ease::backIn)
GUST_EASE_IMPL(EaseBackOut, EaseBackIn, ease::backOut)
GUST_EASE_IMPL(EaseBounceOut, EaseBounceOut, ease::bounceOut)
GUST_EASE_IMPL(EaseSineIn, EaseSineOut, ease::sineIn)
GUST_EASE_IMPL(EaseSineOut, EaseSineIn, ease::sineOut)
GUST_EASE_IMPL(EaseSineInOut, EaseSineInOut, ease::sineInOut)
#undef GUST_EASE_IMPL

EaseElasticOut* EaseElasticOut::create(ActionInterval* inner, float period) {
    EaseElasticOut* e = makeEase<EaseElasticOut>(inner);
    // Stored after creation, which is early enough because ease first reads it during update.
    if (e) e->period_ = period;
    return e;
}
EaseElasticOut* EaseElasticOut::clone() const {
    return create(inner_->clone(), period_);
}
ActionInterval* EaseElasticOut::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? create(r, period_) : nullptr;
}
float EaseElasticOut::ease(float t) const {
    return ease::elasticOut(t, period_);
}

#define GUST_EASE_RATE_IMPL(Name, Reverse, fn)              \
    Name* Name::create(ActionInterval* inner, float rate) { \
        Name* e = makeEase<Name>(inner);                    \
        if (e) e->rate_ = rate;                             \
        return e;                                           \
    }                                                       \
    Name* Name::clone() const {                             \
        return create(inner_->clone(), rate_);              \
    }                                                       \
    ActionInterval* Name::reverse() const {                 \
        ActionInterval* r = inner_->reverse();              \
        return r ? Reverse::create(r, rate_) : nullptr;     \
    }                                                       \
    float Name::ease(float t) const {                       \
        return fn(t, rate_);                                \
    }
GUST_EASE_RATE_IMPL(EaseIn, EaseOut, ease::rateIn)
GUST_EASE_RATE_IMPL(EaseOut, EaseIn, ease::rateOut)
GUST_EASE_RATE_IMPL(EaseInOut, EaseInOut, ease::rateInOut)
#undef GUST_EASE_RATE_IMPL

}  // namespace gust
