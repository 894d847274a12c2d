#include "Phase5_Puzzle.h"

const ScreenStartup Phase5_Puzzle::kStartup = {
    "Phase5_Puzzle", "Breezle: Phase 5-Puzzle", ScreenStartup::kUnchanged, CacheEmptied::AtEnd,
    {{InputSwitch::kAtHead, true}}, {2.0f}, ViewScale::Variant::Logging, LevelMapEntry{},
    EffectRelease::StopAllEffects};

bool Phase5_Puzzle::init() {
    if (!initHead()) return false;
    initTail();
    return true;
}
