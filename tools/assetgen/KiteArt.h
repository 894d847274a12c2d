#pragma once
// Pictures drawn from the kite geometry: papers, outlines, cut pieces, cut kites, sticks, glue,
// tapes, thread stages and the maze. Shared masks are computed once and reused by all threads.
#include "Canvas.h"

namespace assetgen::kiteart {

constexpr int kW = 1024, kH = 768;  // full-window pictures

void paper(Canvas& cv, int paper);         // the whole sheet
void shapeDrawing(Canvas& cv, int shape);  // solid outline under the paper
void cutGuide(Canvas& cv, int shape);      // dashed line to cut along
void paperWithPiecesRemoved(Canvas& cv, int paper, int shape, int k);
void cutPiece(Canvas& cv, int shape, int paper, int k);  // piece k alone
void cutKite(Canvas& cv, int shape, int paper);          // the kite cut out of the paper
void finishedKite(Canvas& cv, int shape, int paper, bool decorated);  // with sticks and tapes
int pieceCount(int shape);

struct Box {
    int w, h;
};
Box stickBox(int shape, int stick);  // picture size, centred on the stick's place
void stick(Canvas& cv, int shape, int stick);
void stickHint(Canvas& cv, int shape, int stick);
void stickGlue(Canvas& cv, int shape, int stick);
void tape(Canvas& cv, int shape, int tape);
void heldCrossStick(Canvas& cv);  // the bowed cross stick held by its middle

void maze(Canvas& cv);
void threadStage(Canvas& cv, int stage);  // 1-6, in the picture's own frame
struct ThreadFrame {
    double cx, cy, sx, sy;  // design centre and scale the knot scene gives the picture
};
ThreadFrame threadFrame(int stage);

}  // namespace assetgen::kiteart
