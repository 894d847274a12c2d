#pragma once
// The last workshop scene: holes pierced in the kite, the thread pulled through and knotted.
// (Being built: the screen so far has its start-up values and its place in the game.)
#include "GameScreen.h"

class Phase3_Knot : public GameScreen<Phase3_Knot> {
public:
    static const ScreenStartup kStartup;

    bool init() override;
};
