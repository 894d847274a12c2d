/*
 * Declares actions that own another interval action and decide how fast its time runs. ActionEase
 * holds the shared plumbing for start, stop and update, and a concrete class supplies the curve
 * through ease, plus its own clone and reverse. The free functions in the ease namespace are the
 * bare curves and can be used without an action.
 */
#pragma once
// Easing wrappers: they run the inner action with a reshaped time.
#include "actions/Action.h"

namespace gust {

namespace ease {
float backIn(float t);
float backOut(float t);
float elasticOut(float t, float period);
float bounceOut(float t);
float sineIn(float t);
float sineOut(float t);
float sineInOut(float t);
float rateIn(float t, float rate);
float rateOut(float t, float rate);
float rateInOut(float t, float rate);
}  // namespace ease

// Base of the wrappers. init must succeed before any other call, since start, stop and update use
// the inner action without a null check.
class ActionEase : public ActionInterval {
public:
    bool init(ActionInterval* inner);
    ~ActionEase() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionInterval* getInnerAction() const { return inner_; }

protected:
    // Maps linear progress to the progress the inner action sees. The result may fall below 0 or
    // rise above 1, so an inner action must cope with such values or clamp them.
    virtual float ease(float t) const = 0;
    // Retained by init and released by the destructor.
    ActionInterval* inner_ = nullptr;
};

#define GUST_EASE(Name)                             \
    class Name : public ActionEase {                \
    public:                                         \
        static Name* create(ActionInterval* inner); \
        Name* clone() const override;               \
        ActionInterval* reverse() const override;   \
                                                    \
    protected:                                      \
        float ease(float t) const override;         \
    };
GUST_EASE(EaseBackIn)
GUST_EASE(EaseBackOut)
GUST_EASE(EaseBounceOut)
GUST_EASE(EaseSineIn)
GUST_EASE(EaseSineOut)
GUST_EASE(EaseSineInOut)
#undef GUST_EASE

class EaseElasticOut : public ActionEase {
public:
    static EaseElasticOut* create(ActionInterval* inner, float period = 0.3f);
    EaseElasticOut* clone() const override;
    ActionInterval* reverse() const override;

protected:
    float ease(float t) const override;
    // Length of one swing as a share of the whole duration: 0.3 gives a little over three swings.
    float period_ = 0.3f;
};

// t^rate (in), t^(1/rate) (out), and the two halves joined (in-out).
class EaseRateAction : public ActionEase {
public:
    float getRate() const { return rate_; }

protected:
    // Exponent of the curve; clone and reverse pass it on. A rate of 1 leaves the time linear.
    float rate_ = 2;
};

#define GUST_EASE_RATE(Name)                                    \
    class Name : public EaseRateAction {                        \
    public:                                                     \
        static Name* create(ActionInterval* inner, float rate); \
        Name* clone() const override;                           \
        ActionInterval* reverse() const override;               \
                                                                \
    protected:                                                  \
        float ease(float t) const override;                     \
    };
GUST_EASE_RATE(EaseIn)
GUST_EASE_RATE(EaseOut)
GUST_EASE_RATE(EaseInOut)
#undef GUST_EASE_RATE

}  // namespace gust
