#pragma once
// The thread maze over the park: the child puts a finger on the reel and draws a line through
// the corridors to the stuck kite. Crossing a wall, or lifting the finger, wipes the line and
// the trace starts again at the reel; reaching the kite frees it, and 2 s later the maze
// shrinks away and tells the screen it was opened over.
#include <array>
#include <vector>

#include "GameScreen.h"
#include "GestureFinger.h"
#include "KiteTables.h"
#include "core/Types.h"

namespace gust {
class DrawNode;
class Sprite;
}  // namespace gust
class HintAnimation;
class ParticleSetup;

// The screen the maze is opened over; it is told once the maze is solved.
class PuzzleParent {
public:
    virtual ~PuzzleParent() = default;
    virtual void LevelComplete() = 0;
};

class Phase5_Puzzle : public GameScreen<Phase5_Puzzle> {
public:
    static const ScreenStartup kStartup;
    static constexpr int kWallRoom = 350;  // room for this many walls; the maze uses kWalls
    static constexpr int kWalls = KiteTables::kMazeWallCount;

    enum class Step { Waiting, Tracing, Solved };
    struct Wall {
        gust::Vec2 a, b;
    };

    bool init() override;

    void ccTouchesBegan(const gust::TouchSet& touches) override;
    void ccTouchesMoved(const gust::TouchSet& touches) override;
    void ccTouchesEnded(const gust::TouchSet& touches) override;

    // Fills the wall table, each point placed by the layout rule.
    void SetVertext();
    void Set_Keypad_On(float dt = 0);
    // Scheduled after a solve: the maze closes and the parent is told.
    void LevelComplete(float dt = 0);

    // --- read by tests -----------------------------------------------------------------------
    Step step() const { return step_; }
    gust::Vec2 pen() const { return pen_; }
    const Wall& wall(int k) const { return walls_[static_cast<size_t>(k)]; }
    int lineCount() const { return lineCount_; }
    // The dots drawn since the last wipe, over every line layer.
    int dotsDrawn() const;
    gust::Sprite* reel() const { return reel_; }
    gust::Sprite* kite() const { return kite_; }
    gust::Sprite* backdrop() const { return backdrop_; }
    HintAnimation* hint() const { return hint_; }
    bool traceSoundPlaying() const { return throttledEffect().busy; }

private:
    void enterStep(Step next);
    void buildLayout();
    void addKite();
    void startTrace();
    void trace(gust::Vec2 finger);
    // One pen step towards `finger`; false when the step ran into a wall (the line is wiped).
    bool penStep(gust::Vec2 finger, float t);
    void wipe();
    void solved();
    void close();
    void dot();
    gust::DrawNode* newestLine() const;

    Step step_ = Step::Waiting;
    gust::Vec2 pen_, finger_;
    GestureFinger gesture_;  // the finger that began the trace on the reel
    std::array<Wall, kWallRoom> walls_{};
    int lineCount_ = 0;
    gust::Sprite* backdrop_ = nullptr;
    gust::Sprite* reel_ = nullptr;
    gust::Sprite* kite_ = nullptr;
    HintAnimation* hint_ = nullptr;
    ParticleSetup* particles_ = nullptr;
};
