/*
 * Checks how mouse and finger events become the engine's touches. Events are queued by down, move,
 * up and cancelAll, and a flush delivers them as batches in order, joining neighbours of the same
 * phase. Each held pointer keeps a small id from its down until its up or cancel.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FlushedTouches.h"
#include "PointerInput.h"

using desktop::kMousePointer;
using desktop::PointerInput;
using desktop::PointerKey;
using gust::TouchPhase;

namespace {

// Device first, then finger: A and C share finger number 100 but are told apart by their device.
constexpr PointerKey kFingerA{7, 100}, kFingerB{7, 101}, kFingerC{8, 100};

}  // namespace

TEST(PointerInput, MouseAloneIsFingerZeroAndFingersTakeTheSmallestFreeId) {
    PointerInput in;
    in.down(kMousePointer, 10, 20);
    in.up(kMousePointer, 11, 21);
    EXPECT_EQ(flushed(in), "down 0@10,20 | up 0@11,21");

    in.down(kFingerA, 1, 1);
    in.down(kFingerB, 2, 2);
    in.down(kFingerC, 3, 3);  // same finger number on another device is another finger
    in.up(kFingerA, 1, 1);
    in.down(kMousePointer, 4, 4);  // reuses the id finger A gave back
    EXPECT_EQ(flushed(in), "down 0@1,1 1@2,2 2@3,3 | up 0@1,1 | down 0@4,4");
    EXPECT_EQ(in.heldCount(), 3u);
}

TEST(PointerInput, MovesOfOneRunKeepTheLatestPositionPerFinger) {
    PointerInput in;
    in.down(kFingerA, 0, 0);
    in.down(kFingerB, 50, 50);
    // Empties the queue, so the next flush shows the moves without the two downs.
    flushed(in);
    in.move(kFingerA, 1, 1);
    in.move(kFingerB, 51, 51);
    in.move(kFingerA, 2, 2);
    in.up(kFingerB, 52, 52);
    in.move(kFingerA, 3, 3);
    // The up of B splits the moves into two runs. In the first, A's 1,1 is replaced by 2,2; the
    // later 3,3 must stay behind the up to keep the order of events.
    EXPECT_EQ(flushed(in), "move 0@2,2 1@51,51 | up 1@52,52 | move 0@3,3");
}

TEST(PointerInput, StrayEventsAreIgnoredAndASecondDownIsAMove) {
    PointerInput in;
    in.move(kMousePointer, 5, 5);  // the mouse moving with no button held
    in.up(kFingerA, 5, 5);
    EXPECT_EQ(flushed(in), "");
    in.down(kFingerA, 1, 1);
    in.down(kFingerA, 2, 2);
    EXPECT_EQ(flushed(in), "down 0@1,1 | move 0@2,2");
}

TEST(PointerInput, CancelAllEndsEveryHeldPointerAtItsLastPosition) {
    PointerInput in;
    in.down(kMousePointer, 1, 1);
    in.down(kFingerA, 2, 2);
    in.move(kFingerA, 9, 9);
    in.cancelAll();
    // The cancel uses 9,9, where the finger last moved, and not the place where it went down.
    EXPECT_EQ(flushed(in), "down 0@1,1 1@2,2 | move 1@9,9 | cancel 0@1,1 1@9,9");
    EXPECT_EQ(in.heldCount(), 0u);
    in.up(kFingerA, 9, 9);  // the release after the cancel reaches nobody
    EXPECT_EQ(flushed(in), "");
}
