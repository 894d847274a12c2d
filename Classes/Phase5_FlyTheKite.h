#pragma once
// The walk to the park, the run with the kite and the kite stuck in the big tree.
// (Being built: the screen so far has its start-up values and its place in the game.)
#include "GameScreen.h"
#include "Phase5_Puzzle.h"

class Phase5_FlyTheKite : public GameScreen<Phase5_FlyTheKite>, public PuzzleParent {
public:
    static const ScreenStartup kStartup;

    bool init() override;
    // The solved maze calls this.
    void LevelComplete() override;
};
