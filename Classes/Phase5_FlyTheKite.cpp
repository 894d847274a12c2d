#include "Phase5_FlyTheKite.h"

const ScreenStartup Phase5_FlyTheKite::kStartup = {
    "Phase5_FlyTheKite", "Breezle: Phase 5-Fly the kits", 4, CacheEmptied::AtStart, {}, {2.0f},
    ViewScale::Variant::Logging, LevelMapEntry{5, false}};

bool Phase5_FlyTheKite::init() {
    if (!initHead()) return false;
    initTail();
    return true;
}

void Phase5_FlyTheKite::LevelComplete() {}
