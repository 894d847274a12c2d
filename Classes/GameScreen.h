#pragma once
// What every screen of the game shares: the scene()/create() factory, the head and tail of
// its initialisation (analytics, running phase, texture cache, input timers, view scaling),
// the standard back key of a phase, and the throttled sound effect of the drag-heavy screens.
//
// A screen derives from GameScreen<ItsClass> (or GameScreen<ItsClass, XTLayer> for gestures),
// names itself with `static constexpr const char* kScreenName`, and writes
//     bool init() override {
//         if (!initHead()) return false;
//         ... its own nodes ...
//         initTail();
//         return true;
//     }
// Its per-screen values (reported name, phase number, input timers) are rows of kScreenTable.
#include <functional>
#include <string>
#include <vector>

#include "LayerScene.h"
#include "core/Layer.h"

namespace gust {
class Scene;
}

// One switch of touch input during a screen's start.
struct InputSwitch {
    static constexpr float kAtHead = -1;  // at once, in the initialisation head
    static constexpr float kAtTail = -2;  // at once, at the end of the initialisation
    float after;                          // otherwise seconds after the initialisation
    bool on;
};

// What a throttled effect's release does besides clearing the busy flag.
enum class EffectRelease { KeepPlaying, StopThatEffect, StopAllEffects };

// When the screen's initialisation empties the texture cache.
enum class CacheEmptied { AtStart, AtEnd, Never };

struct ScreenStartup {
    static constexpr int kUnchanged = 0;
    const char* screen;
    const char* reportedName;  // nullptr: the screen reports nothing
    int runningLevel;          // kUnchanged: the screen leaves Running_Level alone
    CacheEmptied textureCache;
    std::vector<InputSwitch> touch;
    std::vector<float> backKeyAfter;  // seconds after the initialisation
    EffectRelease effectRelease = EffectRelease::KeepPlaying;
    float effectHoldSeconds = 1.0f;
};

extern const std::vector<ScreenStartup> kScreenTable;
// The row of a screen; a screen missing from the table gets an empty row (nothing reported,
// nothing changed, no timers) and a log line.
const ScreenStartup& screenStartupOf(const char* screen);

namespace ScreenFlow {
// The level map's scene, built on demand: by the factory when one is set (tests use it to
// watch the change), else the level map screen itself.
std::function<gust::Scene*()>& levelMapSceneFactory();
gust::Scene* levelMapScene();

// Replaces the running scene through a round fade of `seconds` (0: no transition). A null
// scene is logged and leaves the running one in place.
void replaceScene(gust::Scene* next, float seconds);

// The shared steps, on the screen's own layer.
bool initHead(gust::Layer* layer, const ScreenStartup& setup);
void initTail(gust::Layer* layer, const ScreenStartup& setup, std::function<void()> scaleStep);
void scaleInit(gust::Layer* layer, const ScreenStartup& setup);
void scaleStep(gust::Layer* layer, const ScreenStartup& setup);
// Back key off, the layer's actions and timers stopped, every sound effect stopped (the music
// plays on), then the level map through a round fade of 1.0 s.
void standardBackKey(gust::Layer* layer);

// The sound-busy flag and effect id of a screen that would otherwise start the same effect on
// every touch movement.
struct ThrottledEffect {
    bool busy = false;
    unsigned id = 0;
};
// Plays `file` unless the flag is set; then sets it and arms `release` after the hold time.
bool playThrottled(gust::Layer* layer, ThrottledEffect& effect, const std::string& file,
                   const ScreenStartup& setup, std::function<void(float)> release);
void releaseThrottled(ThrottledEffect& effect, const ScreenStartup& setup);
}  // namespace ScreenFlow

template <class Screen, class Base = gust::Layer>
class GameScreen : public Base {
public:
    static gust::Scene* scene() { return sceneWithOne<Screen>(); }
    static Screen* create() { return gust::createAutoreleased<Screen>(); }

    // View scaling (the variant follows the screen's name).
    void ScaleMyView() { ScreenFlow::scaleStep(this, startup()); }
    void ScaleMyView_Init() { ScreenFlow::scaleInit(this, startup()); }

    // The one-shot input switches.
    void switchTouchOn(float) { this->setTouchEnabled(true); }
    void switchTouchOff(float) { this->setTouchEnabled(false); }
    void switchBackKeyOn(float) { this->setKeypadEnabled(true); }

    // Phases leave for the level map; screens with their own back key override this.
    void keyBackClicked() override { ScreenFlow::standardBackKey(this); }

    // Clears the sound-busy flag (and stops the effect where the screen's row says so).
    void SetSound(float) { ScreenFlow::releaseThrottled(effect_, startup()); }

protected:
    static const ScreenStartup& startup() {
        static const ScreenStartup& row = screenStartupOf(Screen::kScreenName);
        return row;
    }
    bool initHead() { return Base::init() && ScreenFlow::initHead(this, startup()); }
    void initTail() {
        ScreenFlow::initTail(this, startup(),
                             [this] { static_cast<Screen*>(this)->ScaleMyView(); });
        static_cast<Screen*>(this)->ScaleMyView_Init();
    }
    // The cutting and maze sounds: one at a time, released by SetSound after the hold time.
    bool playThrottledEffect(const std::string& file) {
        return ScreenFlow::playThrottled(this, effect_, file, startup(), [this](float dt) {
            static_cast<Screen*>(this)->SetSound(dt);
        });
    }
    const ScreenFlow::ThrottledEffect& throttledEffect() const { return effect_; }

private:
    ScreenFlow::ThrottledEffect effect_;
};
