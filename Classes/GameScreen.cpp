#include "GameScreen.h"

#include <cstring>

#include "GameGlobals.h"
#include "GoogleAnalytics.h"
#include "Level_Screen.h"
#include "ViewScale.h"
#include "audio/SoundEngine.h"
#include "core/Director.h"
#include "core/Transition.h"
#include "platform/Log.h"
#include "render/TextureCache.h"

using namespace gust;

namespace {
constexpr float kHead = InputSwitch::kAtHead;
constexpr float kTail = InputSwitch::kAtTail;
constexpr int kSame = ScreenStartup::kUnchanged;
constexpr CacheEmptied kAtStart = CacheEmptied::AtStart;
constexpr CacheEmptied kAtEnd = CacheEmptied::AtEnd;
constexpr float kBackKeyFadeSeconds = 1.0f;
}  // namespace

// How each screen starts. Touch: when input is switched on or off; back key: when it is
// enabled. Screens with more to say about touch (the walk) switch it themselves.
// clang-format off
const std::vector<ScreenStartup> kScreenTable = {
    {"HelloWorld", "Breezle: Main screen", kSame, kAtEnd,
     {{kHead, false}, {1.5f, true}, {2.0f, false}, {2.5f, true}, {4.0f, true}}, {1.5f, 1.6f}},
    {"Level_Screen", "Breezle: Level screen", kSame, kAtStart, {{2.5f, true}}, {2.0f}},
    {"Phase1_CutTheKite", "Breezle: Phase 1-Cut the kits", 1, kAtStart,
     {{kHead, true}}, {2.0f}, EffectRelease::StopThatEffect},
    {"Phase1_CreateTheKite", "Breezle: Phase 1-Create the kits", 1, kAtStart,
     {{kHead, true}, {kTail, false}}, {2.0f}, EffectRelease::KeepPlaying, 0.7f},
    {"phase2_decoration", "Breezle: Phase 2-Kite Decoration", 2, kAtStart,
     {{kHead, false}, {3.0f, true}}, {2.0f}},
    {"Phase3_Knot", "Breezle: Phase 3-Knot", 3, kAtStart, {{kHead, false}, {0.0f, true}}, {2.0f}},
    {"Phase5_FlyTheKite", "Breezle: Phase 5-Fly the kits", 4, kAtStart, {}, {2.0f}},
    {"Phase5_Puzzle", "Breezle: Phase 5-Puzzle", kSame, kAtEnd,
     {{kHead, true}}, {2.0f}, EffectRelease::StopAllEffects},
    {"Phase5_UseFly", "Breezle: Phase 5-Use Fly", 5, kAtStart, {{kHead, false}, {0.0f, true}}, {2.0f}},
};
// clang-format on

const ScreenStartup& screenStartupOf(const char* screen) {
    for (const ScreenStartup& row : kScreenTable)
        if (std::strcmp(row.screen, screen) == 0) return row;
    log("GameScreen: no start-up row for %s; it reports nothing and arms no timers", screen);
    static const ScreenStartup empty{"", nullptr, kSame, kAtEnd, {}, {}};
    return empty;
}

namespace ScreenFlow {

std::function<Scene*()>& levelMapSceneFactory() {
    static std::function<Scene*()> factory;
    return factory;
}

Scene* levelMapScene() {
    auto& factory = levelMapSceneFactory();
    return factory ? factory() : Level_Screen::scene();
}

void replaceScene(Scene* next, float seconds) {
    if (!next) {
        log("GameScreen: no scene to change to; staying on this screen");
        return;
    }
    Director* director = Director::getInstance();
    director->replaceScene(seconds > 0 ? TransitionFade::create(seconds, next) : next);
}

namespace {
void applyTouchSwitches(Layer* layer, const ScreenStartup& setup, float when) {
    for (const InputSwitch& s : setup.touch)
        if (s.after == when) layer->setTouchEnabled(s.on);
}

void emptyTextureCache() {
    TextureCache::getInstance().removeAllTextures();
}
}  // namespace

bool initHead(Layer* layer, const ScreenStartup& setup) {
    if (setup.reportedName) {
        GoogleAnalytics* reporter = GoogleAnalytics::create();
        layer->addChild(reporter);
        reporter->call_google_analytics(setup.reportedName);
    }
    if (setup.runningLevel != kSame) Running_Level = setup.runningLevel;
    if (setup.textureCache == CacheEmptied::AtStart) emptyTextureCache();
    applyTouchSwitches(layer, setup, kHead);
    return true;
}

void initTail(Layer* layer, const ScreenStartup& setup, std::function<void()> scaleStep) {
    applyTouchSwitches(layer, setup, kTail);
    // Each timer has its own key: rescheduling a key would only re-time the first one.
    int n = 0;
    for (const InputSwitch& s : setup.touch) {
        if (s.after < 0) continue;
        bool on = s.on;
        layer->scheduleOnce([layer, on](float) { layer->setTouchEnabled(on); }, s.after,
                            "screen.touch." + std::to_string(n++));
    }
    n = 0;
    for (float after : setup.backKeyAfter)
        layer->scheduleOnce([layer](float) { layer->setKeypadEnabled(true); }, after,
                            "screen.backKey." + std::to_string(n++));
    ViewScale::scheduleEveryFrame(layer, std::move(scaleStep));
    if (setup.textureCache == CacheEmptied::AtEnd) emptyTextureCache();
}

void scaleInit(Layer* layer, const ScreenStartup& setup) {
    ViewScale::init(layer, ViewScale::variantOf(setup.screen));
}

void scaleStep(Layer* layer, const ScreenStartup& setup) {
    ViewScale::step(layer, ViewScale::variantOf(setup.screen));
}

void standardBackKey(Layer* layer) {
    layer->setKeypadEnabled(false);
    layer->stopAllActions();
    layer->unscheduleAllSelectors();
    SoundEngine::shared().stopAllEffects();
    replaceScene(levelMapScene(), kBackKeyFadeSeconds);
}

bool playThrottled(Layer* layer, ThrottledEffect& effect, const std::string& file,
                   const ScreenStartup& setup, std::function<void(float)> release) {
    if (effect.busy) return false;
    effect.id = SoundEngine::shared().playEffect(file, false);
    effect.busy = true;
    layer->scheduleOnce(std::move(release), setup.effectHoldSeconds, "SetSound");
    return true;
}

void releaseThrottled(ThrottledEffect& effect, const ScreenStartup& setup) {
    effect.busy = false;
    switch (setup.effectRelease) {
        case EffectRelease::KeepPlaying:
            break;
        case EffectRelease::StopThatEffect:
            SoundEngine::shared().stopEffect(effect.id);
            break;
        case EffectRelease::StopAllEffects:
            SoundEngine::shared().stopAllEffects();
            break;
    }
}

}  // namespace ScreenFlow
