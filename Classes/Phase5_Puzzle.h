#pragma once
// The thread maze over the park: a line traced from the reel to the stuck kite frees it.
// (Being built: the screen so far has its start-up values and its place in the game.)
#include "GameScreen.h"

class Phase5_Puzzle : public GameScreen<Phase5_Puzzle> {
public:
    static const ScreenStartup kStartup;

    bool init() override;
};
