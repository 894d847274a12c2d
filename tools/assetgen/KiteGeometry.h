#pragma once
// Kite outlines, glue lines, stick and tape places and the maze walls, in design points
// (1024 x 768, y up), read from the game's own tables (Classes/KiteTables.h), so the pictures
// and the paths a finger must follow cannot drift apart.
#include <vector>

#include "Canvas.h"

namespace assetgen::kite {

constexpr int kShapes = 5, kPapers = 5;

std::vector<P> corners(int shape);            // 4, or 6 for shape 4
std::vector<P> cutPath(int shape);            // closed loop, clockwise on screen
std::vector<int> cornerPathIndex(int shape);  // path index nearest to each corner
int stickCount(int shape);
int tapeCount(int shape);
std::vector<P> gluePath(int shape, int stick);  // stick 1-based
P stickTarget(int shape, int stick);
P tapeTarget(int shape, int tape);
struct Wall {
    P a, b;
};
std::vector<Wall> mazeWalls();

// Design point to pixel on a full-window picture.
inline P px(P d) {
    return {d.x, 768.0 - d.y};
}
std::vector<P> px(const std::vector<P>& d);

}  // namespace assetgen::kite
