#include "phase2_decoration.h"

const ScreenStartup phase2_decoration::kStartup = {
    "phase2_decoration", "Breezle: Phase 2-Kite Decoration", 2, CacheEmptied::AtStart,
    {{InputSwitch::kAtHead, false}, {3.0f, true}}, {2.0f}, ViewScale::Variant::Standard,
    LevelMapEntry{3, true}};

bool phase2_decoration::init() {
    if (!initHead()) return false;
    initTail();
    return true;
}
