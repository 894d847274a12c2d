#pragma once
// Layout on the 1024 x 768 design grid. A design point (x, y) goes to (POSX() * x, POSY() * y);
// a full-screen background sits at the window centre scaled by POSX() and POSY(); buttons are
// usually scaled by the mean of the two. With the landscape design size both factors are 1;
// the same code would map the grid onto a portrait window (768 across, 1024 up).
#include "core/Types.h"

// Factors for a window of size `win`.
float POSX(const gust::Size& win);
float POSY(const gust::Size& win);
// Factors for the director's window (design) size.
float POSX();
float POSY();
// The mean of the two factors, the usual button scale.
float POSXY_MEAN();
// A design point placed by the rule above.
gust::Vec2 designPoint(float x, float y);
