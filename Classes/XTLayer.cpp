#include "XTLayer.h"

#include <algorithm>
#include <cmath>

#include "core/Director.h"
#include "platform/Clock.h"

using namespace gust;

int32_t XTLayer::millisecondNow() {
    TimeOfDay t = Clock::shared().now();
    return static_cast<int32_t>(static_cast<uint32_t>(t.seconds * 1000 + t.microseconds / 1000));
}

std::vector<Touch*> XTLayer::xtAllTouchextromSet(const TouchSet& touches) {
    return {touches.begin(), touches.end()};
}

// Touch locations arrive as design points with y up; the layer may sit anywhere in the tree.
Vec2 XTLayer::pointOf(const Touch* touch) const {
    return convertToNodeSpace(touch->getLocation());
}

void XTLayer::ccTouchesBegan(const TouchSet& touches) {
    Touch* touch = gesture_.beginGesture(touches);
    if (!touch) return;
    moved = false;
    beginTime = millisecondNow();
    Vec2 p = pointOf(touch);
    beginPoint = p;
    xtTouchesBegan(p);
    xtTouchesBegan(TouchSet{touch});
}

void XTLayer::ccTouchesMoved(const TouchSet& touches) {
    Touch* touch = gesture_.moved(touches);
    if (!touch) return;
    moved = true;
    Vec2 p = pointOf(touch);
    xtTouchesMoved(p);
    xtTouchesMoved(TouchSet{touch});
}

void XTLayer::ccTouchesEnded(const TouchSet& touches) {
    Touch* touch = gesture_.ended(touches);
    if (!touch) return;
    // Wrapping subtraction keeps the difference right across the 32-bit boundary.
    int32_t dt = static_cast<int32_t>(static_cast<uint32_t>(millisecondNow()) -
                                      static_cast<uint32_t>(beginTime));
    Vec2 p = pointOf(touch);
    endPoint = p;
    if (!recogniseSwipe(dt)) {
        if (dt >= longTapTimeMs) {
            xtLongTapGesture(p);
        } else {
            if (tapCount == 0) schedule(&XTLayer::tapHandler, tapWaitMs / 1000.f, 1, 0);
            ++tapCount;
        }
    }
    xtTouchesEnded(p);
    xtTouchesEnded(TouchSet{touch});
}

void XTLayer::ccTouchesCancelled(const TouchSet& touches) {
    gesture_.ended(touches);
}

// A swipe is mostly along one axis, long enough for that axis and quick enough. A candidate
// that fails on its own axis is not tried on the other.
bool XTLayer::recogniseSwipe(int32_t dt) {
    float dx = beginPoint.x - endPoint.x;
    float dy = beginPoint.y - endPoint.y;
    Size win = Director::getInstance()->getWinSize();
    // A flick that began and ended within the same millisecond still gets a finite speed.
    double ms = std::max<int32_t>(dt, 1);
    if (std::fabs(dx) > std::fabs(dy)) {
        if (std::fabs(dx) / win.width * 100 <= swipeThresholdPercent || dt >= swipeTimeLimitMs)
            return false;
        direction = dx < 0 ? XTTouchDirectionRight : XTTouchDirectionLeft;
        xtSwipeGesture(direction, std::fabs(dx), static_cast<float>(std::fabs(dx) / ms));
        return true;
    }
    if (std::fabs(dx) < std::fabs(dy)) {
        if (std::fabs(dy) / win.height * 100 <= swipeThresholdPercent || dt >= swipeTimeLimitMs)
            return false;
        direction = dy < 0 ? XTTouchDirectionUp : XTTouchDirectionDown;
        xtSwipeGesture(direction, std::fabs(dy), static_cast<float>(std::fabs(dy) / ms));
        return true;
    }
    return false;
}

void XTLayer::tapHandler(float) {
    unschedule(&XTLayer::tapHandler);
    int count = tapCount;
    tapCount = 0;
    if (count == 1 && !moved)
        xtTapGesture(endPoint);
    else if (count == 2)
        xtDoubleTapGesture(endPoint);
}
