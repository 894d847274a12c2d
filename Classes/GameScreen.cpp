/*
 * Carries out the start, exit and sound steps that the GameScreen template forwards to, driven by
 * each screen's ScreenStartup values. initHead() runs before the screen builds its nodes and
 * initTail() after, so touch switches and cache emptying can happen at either end. Timed input
 * changes and the way out go through the screen's InputGate.
 */
#include "GameScreen.h"

#include "GameGlobals.h"
#include "GoogleAnalytics.h"
#include "Routes.h"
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
constexpr float kBackKeyFadeSeconds = 1.0f;
}  // namespace

namespace ScreenFlow {

void replaceScene(Scene* next, float seconds) {
    if (!next) {
        log("GameScreen: no scene to change to; staying on this screen");
        return;
    }
    Director* director = Director::getInstance();
    director->replaceScene(seconds > 0 ? TransitionFade::create(seconds, next) : next);
}

namespace {
// Exact float comparison works because `when` and the entries use the same constants, -1 and -2.
// If several entries match, the last one decides.
void applyTouchSwitches(Layer* layer, const ScreenStartup& setup, float when) {
    for (const InputSwitch& s : setup.touch)
        if (s.after == when) layer->setTouchEnabled(s.on);
}

void emptyTextureCache() {
    TextureCache::shared().removeAllTextures();
}
}  // namespace

bool initHead(Layer* layer, const ScreenStartup& setup) {
    // The reporter becomes a child of the layer, which then keeps it for as long as the screen
    // needs it.
    if (setup.reportedName) {
        GoogleAnalytics* reporter = GoogleAnalytics::create();
        layer->addChild(reporter);
        reporter->call_google_analytics(setup.reportedName);
    }
    if (setup.runningLevel != ScreenStartup::kUnchanged) Running_Level = setup.runningLevel;
    if (setup.textureCache == CacheEmptied::AtStart) emptyTextureCache();
    applyTouchSwitches(layer, setup, kHead);
    return true;
}

void initTail(Layer* layer, InputGate& gate, const ScreenStartup& setup,
              std::function<void()> scaleStep) {
    applyTouchSwitches(layer, setup, kTail);
    int n = 0;
    // The negative marks were handled at once, so only real delays get a timer. The counter gives
    // each its own name: delays of -1, 2 and 5 produce start.touch.0 at 2 s and start.touch.1 at 5
    // s.
    for (const InputSwitch& s : setup.touch)
        if (s.after >= 0) gate.touchAfter(s.after, s.on, "start.touch." + std::to_string(n++));
    n = 0;
    for (float after : setup.backKeyAfter)
        gate.backKeyAfter(after, "start.backKey." + std::to_string(n++));
    ViewScale::scheduleEveryFrame(layer, std::move(scaleStep));
    if (setup.textureCache == CacheEmptied::AtEnd) emptyTextureCache();
}

void standardBackKey(Layer* layer, InputGate& gate) {
    // Claiming comes first, so a second press during the fade stops nothing and starts no second
    // scene change.
    if (!gate.claimLeave()) return;
    layer->stopAllActions();
    layer->unscheduleAllSelectors();
    SoundEngine::shared().stopAllEffects();
    gate.leave(Routes::scene(Route::LevelMap), kBackKeyFadeSeconds);
}

// `release` must end in releaseThrottled(), or the busy flag stays set and the effect never plays
// again. With a hold of 1 s, calls at 0, 0.3 and 1.1 s play, are refused, and play again.
bool playThrottled(Layer* layer, ThrottledEffect& effect, const std::string& file,
                   const ScreenStartup& setup, std::function<void(float)> release,
                   float holdSeconds) {
    if (effect.busy) return false;
    effect.id = SoundEngine::shared().playEffect(file, false);
    effect.busy = true;
    // A hold of 0 counts as the caller's own value; only a negative one selects the screen's.
    layer->scheduleOnce(std::move(release), holdSeconds < 0 ? setup.effectHoldSeconds : holdSeconds,
                        "SetSound");
    return true;
}

void releaseThrottled(ThrottledEffect& effect, const ScreenStartup& setup) {
    // Cleared whatever the release mode, so the next call may play even while the old sound is
    // still running.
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
