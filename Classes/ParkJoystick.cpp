/*
 * Turns a finger's place into a small shift of the ball, then answers run or stand by comparing
 * the ball's x with two limits. The nodes hold the state: the ball's position is the request and
 * the base's opacity is the lit flag, so fading the base elsewhere would switch the joystick off.
 */
#include "ParkJoystick.h"

#include "ScreenLayout.h"
#include "ScreenNodes.h"
#include "core/Layer.h"
#include "platform/Log.h"

using namespace gust;

namespace {
constexpr uint8_t kLit = 255;
constexpr uint8_t kDimmed = 150;
// With the centre at 100, a finger at 140 puts the ball at 112 and asks to run; at 120 the ball
// stands at 106, between the limits, and asks for neither.
constexpr float kFollow = 0.3f;
constexpr float kRunFrom = 110;   // design points
constexpr float kStandFrom = 90;  // design points
}  // namespace

void ParkJoystick::build(Layer* screen) {
    layer_ = Layer::create();
    screen->addChild(layer_, 1, kLayerTag);
    base_ = ScreenNodes::addSprite(layer_, "joystick.png", 100, 100);
    ball_ = ScreenNodes::addSprite(layer_, "joystick-ball.png", 100, 100);
    for (Sprite* s : {base_, ball_}) s->setScale(POSXY_MEAN());
    centre_ = base_->getPosition();
    light(false);
}

void ParkJoystick::light(bool on) {
    base_->setOpacity(on ? kLit : kDimmed);
    ball_->setOpacity(on ? kLit : kDimmed);
}

bool ParkJoystick::isLit() const {
    return base_->getOpacity() == kLit;
}

bool ParkJoystick::holds(const Vec2& finger) const {
    return ScreenNodes::holds(base_, finger);
}

bool ParkJoystick::follow(const Vec2& finger) {
    if (!holds(finger) || !isLit()) return false;
    ball_->setPosition(centre_ + (finger - centre_) * kFollow);
    log("Joy Stick: %f  , %f ", ball_->getPositionX(), ball_->getPositionY());
    return true;
}

void ParkJoystick::recentre() {
    ball_->setPosition(designPoint(100, 100));
}

bool ParkJoystick::asksToRun() const {
    return ball_->getPositionX() >= kRunFrom * POSX();
}

bool ParkJoystick::asksToStand() const {
    return ball_->getPositionX() <= kStandFrom * POSX();
}
