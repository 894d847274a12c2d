#pragma once
// A layer that turns raw touches into taps, double taps, long taps and swipes. One finger at a
// time: the one that began the touch (GestureFinger); fingers that come down meanwhile are not
// looked at. Each touch is judged when it ends, from how long it lasted and the straight line
// between its first and last point. Subclasses override the gestures they care about.
#include <cstdint>
#include <vector>

#include "GestureFinger.h"
#include "core/Layer.h"

class XTLayer : public gust::Layer {
public:
    // How the finger moved on the screen (y up).
    enum XTTouchDirection {
        XTTouchDirectionRight = 0,
        XTTouchDirectionLeft = 1,
        XTTouchDirectionDown = 2,
        XTTouchDirectionUp = 3,
    };

    void ccTouchesBegan(const gust::TouchSet& touches) override;
    void ccTouchesMoved(const gust::TouchSet& touches) override;
    void ccTouchesEnded(const gust::TouchSet& touches) override;
    // A touch taken away by the system is no gesture.
    void ccTouchesCancelled(const gust::TouchSet& touches) override;

    // The gesture's touch as a set of one, handed on after the layer has taken what it needs.
    virtual void xtTouchesBegan(const gust::TouchSet& /*touches*/) {}
    virtual void xtTouchesMoved(const gust::TouchSet& /*touches*/) {}
    virtual void xtTouchesEnded(const gust::TouchSet& /*touches*/) {}
    // The gesture's touch's point in this layer's space.
    virtual void xtTouchesBegan(gust::Vec2 /*position*/) {}
    virtual void xtTouchesMoved(gust::Vec2 /*position*/) {}
    virtual void xtTouchesEnded(gust::Vec2 /*position*/) {}
    virtual void xtTapGesture(gust::Vec2 /*position*/) {}
    virtual void xtDoubleTapGesture(gust::Vec2 /*position*/) {}
    virtual void xtLongTapGesture(gust::Vec2 /*position*/) {}
    // distance in points, speed in points per millisecond.
    virtual void xtSwipeGesture(XTTouchDirection /*direction*/, float /*distance*/,
                                float /*speed*/) {}

    // Time of day in milliseconds, wrapped to 32 bits; only differences are meaningful.
    static int32_t millisecondNow();
    // The touches of a set in the set's order.
    static std::vector<gust::Touch*> xtAllTouchextromSet(const gust::TouchSet& touches);
    // Decides between a tap and a double tap once the tap wait is over.
    void tapHandler(float dt);

    XTTouchDirection getDirection() const { return direction; }
    int getTapCount() const { return tapCount; }

protected:
    XTTouchDirection direction = XTTouchDirectionRight;
    float swipeThresholdPercent = 10;  // share of the window's width or height
    float swipeTimeLimitMs = 500;
    float longTapTimeMs = 2000;
    float tapWaitMs = 250;
    gust::Vec2 beginPoint;
    gust::Vec2 endPoint;
    bool moved = false;
    int32_t beginTime = 0;
    int tapCount = 0;

private:
    gust::Vec2 pointOf(const gust::Touch* touch) const;
    bool recogniseSwipe(int32_t dt);

    GestureFinger gesture_;
};
