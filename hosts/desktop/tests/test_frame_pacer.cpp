/*
 * Checks that a fixed-step clock hands out whole steps as time passes, without drift and with a
 * cap after a stall.
 */
#include <gtest/gtest.h>

#include "FramePacer.h"

using desktop::FramePacer;

TEST(FramePacer, RunsWholeStepsAsTheyFallDue) {
    FramePacer p(0.01, 4);
    p.reset(100.0);
    struct Case {
        double now;
        int steps;
    } cases[] = {
        {100.005, 0}, {100.010, 1}, {100.015, 0}, {100.031, 2}, {100.031, 0}, {100.040, 1},
    };
    // Steps fall due every 0.01 s from 100, so the call at 100.031 owes those of 100.02 and
    // 100.03, and asking again at the same time owes none.
    for (const auto& c : cases) EXPECT_EQ(p.advance(c.now), c.steps) << "at " << c.now;
    EXPECT_NEAR(p.nextStepTime(), 100.05, 1e-9);
}

TEST(FramePacer, KeepsTheRateOverUnevenFramesWithoutDrift) {
    FramePacer p(1.0 / 60, 4);
    p.reset(0);
    int steps = 0;
    double now = 0;
    for (int i = 0; i < 1000; ++i) {
        now += (i % 3 == 0 ? 0.021 : 0.0137);  // a jittery display
        steps += p.advance(now);
    }
    // About 16.14 s pass, so some 968 steps are due.
    EXPECT_NEAR(steps, now * 60, 1.0);
}

TEST(FramePacer, AStallIsCaughtUpOnlyInPart) {
    FramePacer p(0.01, 4);
    p.reset(0);
    EXPECT_EQ(p.advance(2.0), 4);  // two seconds lost: four steps, then on from now
    EXPECT_EQ(p.advance(2.005), 0);
    EXPECT_EQ(p.advance(2.010), 1);
}
