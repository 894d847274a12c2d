#include "AppDelegate.h"

#include "FallbackFonts.h"
#include "GameGlobals.h"
#include "KiteSaveSet.h"
#include "Routes.h"
#include "VexMultiLanguageString.h"
#include "audio/SoundEngine.h"
#include "core/Director.h"
#include "core/Layer.h"
#include "demoClass.h"
#include "platform/EngineJavaClasses.h"
#include "platform/FileUtils.h"
#include "platform/JavaBridge.h"

bool AppDelegate::applicationDidFinishLaunching() {
    gust::Director* director = gust::Director::getInstance();
    // The host has attached its drawing surface (the frame size) before launching.

    isIphone5 = false;
    My_ScreenSize = gust::Size(1024, 768);
    director->setDesignResolutionSize(My_ScreenSize.width, My_ScreenSize.height,
                                      gust::ResolutionPolicy::ExactFit);

    // A kite save that a killed process left half done: the earlier pictures come back.
    KiteSaveSet::recover(gust::FileUtils::shared().getWritablePath());

    LanguageID = languageInUse();
    demoClass::My_LanguageCodeIs(LanguageID);
    followLanguageInSounds();
    useBoldFallbackFonts(LanguageID);

    // No frame-rate overlay in this engine; the frame interval is all there is to set.
    director->setAnimationInterval(1.0 / 60);
    director->runWithScene(Routes::scene(Route::Splash));

    demoClass::Initialize_AdmobBanner();
    demoClass::LoadVEXPromotion();
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    gust::Director::getInstance()->stopAnimation();
    auto& sound = gust::SoundEngine::shared();
    sound.setBackgroundMusicVolume(0);
    sound.setEffectsVolume(0);
}

void AppDelegate::applicationWillEnterForeground() {
    gust::Director::getInstance()->startAnimation();
    auto& sound = gust::SoundEngine::shared();
    if (music == 1) {
        sound.resumeBackgroundMusic();
        sound.setBackgroundMusicVolume(1.0f);
    }
    if (sound_flag) sound.setEffectsVolume(1.0f);
}

void AppDelegate::ShowFullScreenAd() {
    gust::JavaBridge::shared().callStaticMethod(gust::kEngineActivityClass, "showInterstitialAd",
                                                "()V");
}
