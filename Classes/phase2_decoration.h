#pragma once
// The third workshop scene: stickers, tails, finger paint and a framed photo of the kite.
// (Being built: the screen so far has its start-up values and its place in the game.)
#include "GameScreen.h"

class phase2_decoration : public GameScreen<phase2_decoration> {
public:
    static const ScreenStartup kStartup;

    bool init() override;
};
