#include "Phase3_Knot.h"

const ScreenStartup Phase3_Knot::kStartup = {
    "Phase3_Knot", "Breezle: Phase 3-Knot", 3, CacheEmptied::AtStart,
    {{InputSwitch::kAtHead, false}, {0.0f, true}}, {2.0f}, ViewScale::Variant::Standard,
    LevelMapEntry{1, true}};

bool Phase3_Knot::init() {
    if (!initHead()) return false;
    initTail();
    return true;
}
