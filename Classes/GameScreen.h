#pragma once
// What every screen of the game shares: the scene()/create() factory, the head and tail of
// its initialisation (analytics, running phase, texture cache, input timers, view scaling),
// its input gate, the standard back key of a phase, and the throttled sound effect of the
// drag-heavy screens. Classes/README.md tells how a screen is written on it.
//
// A screen derives from GameScreen<ItsClass> (or GameScreen<ItsClass, XTLayer> for gestures),
// declares its start-up values once as `static const ScreenStartup kStartup;` (a screen without
// them does not compile), and writes
//     bool init() override {
//         if (!initHead()) return false;
//         ... its own nodes ...
//         initTail();
//         return true;
//     }
#include <functional>
#include <string>
#include <vector>

#include "InputGate.h"
#include "LayerScene.h"
#include "ViewScale.h"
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

// Where a screen sits on the level map: the level that opens it, and whether opening it from
// the map starts from the first paper and shape.
struct LevelMapEntry {
    int level = 0;  // 0: no level opens the screen
    bool resetsPaperAndShape = false;
};

// A screen's per-screen values, declared once by the screen itself.
struct ScreenStartup {
    static constexpr int kUnchanged = 0;
    const char* screen;        // the class name, for logs
    const char* reportedName;  // nullptr: the screen reports nothing
    int runningLevel;          // kUnchanged: the screen leaves Running_Level alone
    CacheEmptied textureCache;
    std::vector<InputSwitch> touch;   // empty for a screen that runs its own timeline
    std::vector<float> backKeyAfter;  // seconds after the initialisation
    ViewScale::Variant viewScale = ViewScale::Variant::Standard;
    LevelMapEntry levelMap = {};
    EffectRelease effectRelease = EffectRelease::KeepPlaying;
    float effectHoldSeconds = 1.0f;
};

namespace ScreenFlow {
// Replaces the running scene through a round fade of `seconds` (0: no transition). A null
// scene is logged and leaves the running one in place. Screens leave through their gate.
void replaceScene(gust::Scene* next, float seconds);

// The shared steps, on the screen's own layer.
bool initHead(gust::Layer* layer, const ScreenStartup& setup);
void initTail(gust::Layer* layer, InputGate& gate, const ScreenStartup& setup,
              std::function<void()> scaleStep);
// Back key off, the layer's actions and timers stopped, every sound effect stopped (the music
// plays on), then the level map through a round fade of 1.0 s. Nothing when the screen is
// already leaving.
void standardBackKey(gust::Layer* layer, InputGate& gate);

// The sound-busy flag and effect id of a screen that would otherwise start the same effect on
// every touch movement.
struct ThrottledEffect {
    bool busy = false;
    unsigned id = 0;
};
// Plays `file` unless the flag is set; then sets it and arms `release` after the hold time
// (`holdSeconds`, or the screen's when negative).
bool playThrottled(gust::Layer* layer, ThrottledEffect& effect, const std::string& file,
                   const ScreenStartup& setup, std::function<void(float)> release,
                   float holdSeconds = -1);
void releaseThrottled(ThrottledEffect& effect, const ScreenStartup& setup);
}  // namespace ScreenFlow

template <class Screen, class Base = gust::Layer>
class GameScreen : public Base, public GatedScreen {
public:
    static gust::Scene* scene() { return sceneWithOne<Screen>(); }
    static Screen* create() { return gust::createAutoreleased<Screen>(); }

    // View scaling, in the screen's variant.
    void ScaleMyView() { ViewScale::step(this, Screen::kStartup.viewScale); }
    void ScaleMyView_Init() { ViewScale::init(this, Screen::kStartup.viewScale); }

    // Phases leave for the level map; screens with their own back key override this.
    void keyBackClicked() override { ScreenFlow::standardBackKey(this, gate_); }

    // Clears the sound-busy flag (and stops the effect where the screen's values say so).
    void SetSound(float) { ScreenFlow::releaseThrottled(effect_, Screen::kStartup); }

    InputGate& inputGate() override { return gate_; }

protected:
    bool initHead() { return Base::init() && ScreenFlow::initHead(this, Screen::kStartup); }
    void initTail() {
        ScreenFlow::initTail(this, gate_, Screen::kStartup,
                             [this] { static_cast<Screen*>(this)->ScaleMyView(); });
        static_cast<Screen*>(this)->ScaleMyView_Init();
    }
    InputGate& gate() { return gate_; }
    // The cutting and maze sounds: one at a time, released by SetSound after the hold time
    // (the screen's own, unless the effect has one of its own).
    bool playThrottledEffect(const std::string& file, float holdSeconds = -1) {
        return ScreenFlow::playThrottled(
            this, effect_, file, Screen::kStartup,
            [this](float dt) { static_cast<Screen*>(this)->SetSound(dt); }, holdSeconds);
    }
    const ScreenFlow::ThrottledEffect& throttledEffect() const { return effect_; }

private:
    InputGate gate_{this};
    ScreenFlow::ThrottledEffect effect_;
};
