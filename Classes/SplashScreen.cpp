/*
 * Shows one picture stretched over the whole window and starts a single timer in init; when it
 * fires, the scene is replaced by the main menu.
 */
#include "SplashScreen.h"

#include "GameGlobals.h"
#include "LayerScene.h"
#include "demoClass.h"
#include "Routes.h"
#include "core/Director.h"
#include "platform/Log.h"
#include "render/Sprite.h"

namespace {
constexpr float kSplashSeconds = 1.5f;
}

gust::Scene* SplashScreen::scene() {
    return sceneWithOne<SplashScreen>();
}

SplashScreen* SplashScreen::create() {
    return gust::createAutoreleased<SplashScreen>();
}

bool SplashScreen::init() {
    if (!Layer::init()) return false;
    demoClass::VEXPromotion_HideMoreButton();
    setTouchEnabled(true);

    const float w = My_ScreenSize.width, h = My_ScreenSize.height;
    splash_ = gust::Sprite::create("splash_quenda.png");
    splash_->setPosition(w / 2, h / 2);
    // The longer side is measured against 1024 and the shorter against 768: a 2048 x 1536 window
    // gives 2 and 2, a 768 x 1024 one gives 1 and 1.
    splash_->setScaleX(w / (w < h ? 768.f : 1024.f));
    splash_->setScaleY(h / (w > h ? 768.f : 1024.f));
    addChild(splash_);

    scheduleOnce(&SplashScreen::RunMyScene, kSplashSeconds);
    return true;
}

void SplashScreen::RunMyScene(float) {
    gust::Director::getInstance()->replaceScene(Routes::scene(Route::MainMenu));
}
