#pragma once
// The walk to the park, the run with the kite and the kite stuck in the big tree.
//
// A short story first: the family walks into the park under a moving sky while a narrator sets
// the scene, and the camera zooms in and follows them. Then the joystick lights up and the
// child runs the family through the park, the boy's kite flying behind him on its thread,
// until the kite sticks in the big tree at the far end. A tap on the stuck kite opens the
// thread maze over the park; once it is solved the family celebrates and the next button
// leads on to the kite flying.
//
// The sky and the park are built by ParkScenery, the family and their kites by ParkFamily, the
// joystick by ParkJoystick; this class is the story's timeline and its steps.
#include "GameScreen.h"
#include "GestureFinger.h"
#include "ParkFamily.h"
#include "ParkJoystick.h"
#include "ParkScenery.h"
#include "Phase5_Puzzle.h"

class HintAnimation;
class ParticleSetup;
class SettingPanel;

class Phase5_FlyTheKite : public GameScreen<Phase5_FlyTheKite>, public PuzzleParent {
public:
    static const ScreenStartup kStartup;
    // Work for the scene that can start while the screen before it is still showing (its
    // leave animation): the skeleton files, so that building the walk stays within a frame.
    static void prefetch();

    enum class Step {
        Opening,     // the walk into the park; the joystick is dimmed
        Ready,       // the joystick is lit, the boy still carries the kite
        Standing,    // the kite is up, the family stands
        Running,     // the park scrolls past, the kite flies behind the boy
        Stuck,       // the kite is in the tree, the hint points at it
        PuzzleOpen,  // the maze is over the park
        Solved,      // the family celebrates, the next button pulses
        Leaving,     // the next button was pressed
    };

    ~Phase5_FlyTheKite() override;
    bool init() override;

    // The timeline's fixed callbacks.
    void CreateAnimation();
    void startWalk();
    void SatrtJoyStick();
    void RunAction(float dt);
    void Update(float dt);
    void nextCAll();
    // The solved maze calls this.
    void LevelComplete() override;

    void ccTouchesBegan(const gust::TouchSet& touches) override;
    void ccTouchesMoved(const gust::TouchSet& touches) override;
    void ccTouchesEnded(const gust::TouchSet& touches) override;

    // --- read by tests ---------------------------------------------------------------------
    Step step() const { return step_; }
    int runState() const;     // 0 standing, 1 running, 10 the run is over
    int kiteState() const;    // 0 carried, 1 flying, 2 stuck in the tree
    int puzzleState() const;  // 0 before, 1 the stuck kite may be tapped, 2 the maze is open
    bool runSoundsPlaying() const { return runSoundsPlaying_; }
    unsigned ambientSoundId() const { return ambientSound_; }
    unsigned runSoundId() const { return runSound_; }
    const ParkScenery& scenery() const { return scenery_; }
    const ParkFamily& family() const { return family_; }
    const ParkJoystick& joystick() const { return joystick_; }
    gust::Sprite* nextButton() const { return nextButton_; }
    HintAnimation* hintLayer() const { return hintLayer_; }
    gust::Vec2 lastTouchPoint() const { return lastTouch_; }

private:
    void buildLayers();
    void startSounds();
    void enterStep(Step next);
    void everyFrame();
    void runTick();
    bool kiteFlying() const;
    void startRunning();
    void stopRunning();
    void kiteStuck();
    void openPuzzle();
    void celebrate();
    void pressNext();

    void stopAmbient();
    void playAmbient(const char* file);
    bool beganOnNext(const gust::Touch* touch);
    void joystickBegan(const gust::Touch* touch);
    bool beganOnStuckKite(const gust::Touch* touch);

    Step step_ = Step::Opening;
    ParkScenery scenery_;
    ParkFamily family_;
    ParkJoystick joystick_;
    GestureFinger gesture_;  // the finger on the joystick (or tapping the kite, the button)
    HintAnimation* hintLayer_ = nullptr;
    ParticleSetup* particles_ = nullptr;
    SettingPanel* settings_ = nullptr;
    gust::Sprite* nextButton_ = nullptr;
    gust::Vec2 lastTouch_;
    unsigned ambientSound_ = 0;
    unsigned runSound_ = 0;
    bool runSoundsPlaying_ = false;
};
