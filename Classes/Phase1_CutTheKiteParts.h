#pragma once
// What the cutting scene's two files share: its sounds, pictures, timings and small builders.
#include <cstdio>
#include <string>

#include "Phase1_CutTheKite.h"
#include "ScreenLayout.h"
#include "ScreenNodes.h"
#include "actions/Actions.h"
#include "render/Sprite.h"

namespace Phase1_CutTheKiteParts {

using namespace gust;
using ScreenNodes::markButton;
using ScreenNodes::markCover;

inline constexpr const char* kCutSound = "CUT.mp3";
inline constexpr const char* kPaperVoice = "SELECT THE PAPER YOU LOVE .mp3";
inline constexpr const char* kShapeVoice = "SELECT THE SHAPE OF YOUR KITE .mp3";
inline constexpr const char* kCutVoice = "ITS TIME TO CUT THE PAPER IN CORRECT SHAPE .mp3";
inline constexpr const char* kCornerSound = "CORNER TAP APPLY.mp3";
inline constexpr const char* kMarkerOff = "Phase1_CTK_Paper_off.png";
inline constexpr const char* kMarkerOn = "Phase1_CTK_Paper_on.png";
inline constexpr float kVoiceSeconds = 2.48f;
inline constexpr float kVoiceDelay = 0.5f;
inline constexpr float kTouchBackAfter = 0.5f;
inline constexpr float kPanelSeconds = 0.5f;
inline constexpr uint8_t kDimmed = 150;
inline constexpr int kCornerSkip = 7;  // path points around a corner that the cut jumps over

// The five choice buttons of a panel, for choices 1 to 5.
inline constexpr Vec2 kChoiceAt[Phase1_CutTheKite::kChoices] = {
    {312, 500}, {712, 500}, {512, 374}, {312, 240}, {712, 240}};

inline std::string format(const char* pattern, int a, int b = 0, int c = 0) {
    char buf[128];
    std::snprintf(buf, sizeof buf, pattern, a, b, c);
    return buf;
}

inline float meanScale() {
    return POSXY_MEAN();
}

inline Vec2 centre() {
    return designPoint(512, 384);
}

// A design-grid picture at a design point, scaled by the layout factors.
inline Sprite* placed(const std::string& file, float x, float y) {
    Sprite* s = Sprite::create(file);
    s->setPosition(designPoint(x, y));
    s->setScale(POSX(), POSY());
    return s;
}

// The press every button gives: gone in 0.1 s, back with a small overshoot in 0.2 s.
inline FiniteTimeAction* press() {
    return Sequence::create(ScaleTo::create(0.1f, 0),
                            EaseBackOut::create(ScaleTo::create(0.2f, meanScale())));
}

}  // namespace Phase1_CutTheKiteParts
