/*
 * Derives the two grid factors from the window size, choosing each divisor by the window's
 * orientation.
 */
#include "ScreenLayout.h"

#include "core/Director.h"

float POSX(const gust::Size& win) {
    // A 1536 x 2048 window gives 1536 / 768 = 2; a square one divides by 1024 on both axes.
    return win.width < win.height ? win.width / 768.f : win.width / 1024.f;
}

float POSY(const gust::Size& win) {
    return win.width > win.height ? win.height / 768.f : win.height / 1024.f;
}

float POSX() {
    return POSX(gust::Director::getInstance()->getWinSize());
}
float POSY() {
    return POSY(gust::Director::getInstance()->getWinSize());
}
float POSXY_MEAN() {
    return (POSX() + POSY()) / 2.f;
}

gust::Vec2 designPoint(float x, float y) {
    return {POSX() * x, POSY() * y};
}
