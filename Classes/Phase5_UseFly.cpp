#include "Phase5_UseFly.h"

const ScreenStartup Phase5_UseFly::kStartup = {
    "Phase5_UseFly", "Breezle: Phase 5-Use Fly", 5, CacheEmptied::AtStart,
    {{InputSwitch::kAtHead, false}, {0.0f, true}}, {2.0f}, ViewScale::Variant::Standard,
    LevelMapEntry{4, true}};

bool Phase5_UseFly::init() {
    if (!initHead()) return false;
    initTail();
    return true;
}
