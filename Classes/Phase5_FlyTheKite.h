#pragma once
// The walk to the park, the run with the kite and the kite stuck in the big tree.
// (Being built: the screen so far has its start-up values and its place in the game.)
#include "GameScreen.h"

class Phase5_FlyTheKite : public GameScreen<Phase5_FlyTheKite> {
public:
    static const ScreenStartup kStartup;

    bool init() override;
};
