#pragma once
// The thread maze over the park: a line traced from the reel to the stuck kite frees it.
// (Being built: the screen so far has its start-up values and its place in the game.)
#include "GameScreen.h"

// The screen the maze is opened over; it is told once the maze is solved.
class PuzzleParent {
public:
    virtual ~PuzzleParent() = default;
    virtual void LevelComplete() = 0;
};

class Phase5_Puzzle : public GameScreen<Phase5_Puzzle> {
public:
    static const ScreenStartup kStartup;

    bool init() override;
};
