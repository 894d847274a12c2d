#pragma once
// Kite flying and fighting in the sky, with its help screen, sky chooser and game over.
// (Being built: the screen so far has its start-up values and its place in the game.)
#include "GameScreen.h"
#include "XTLayer.h"

class Phase5_UseFly : public GameScreen<Phase5_UseFly, XTLayer> {
public:
    static const ScreenStartup kStartup;

    bool init() override;
};
