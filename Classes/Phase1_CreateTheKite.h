#pragma once
// The second workshop scene: the cut kite lies on the table and a tool dish brings one tool at
// a time. First the glue tube, dragged along the dotted line of each stick (a glue streak shows
// behind the nozzle); then the sticks, dropped onto their glue lines; then tape on each corner
// and joint. After the last piece of tape a pulsing next button saves the kite pictures and
// leads on to the decoration.
//
// The glue streak is uncovered the way the cut is in the cutting scene: a worn snapshot of the
// table lies over the streak picture, and every brush stamp wears it away under the brush.
#include <array>
#include <vector>

#include "BrushCanvas.h"
#include "GameScreen.h"
#include "GestureFinger.h"
#include "ToolDish.h"
#include "TracedPath.h"
#include "core/Types.h"

namespace gust {
class RenderTarget;
class Sprite;
}  // namespace gust
class HintAnimation;
class ParticleSetup;
class SettingPanel;

class Phase1_CreateTheKite : public GameScreen<Phase1_CreateTheKite> {
public:
    static const ScreenStartup kStartup;

    // Which tool the dish offers, in order; Leaving once the next button was pressed.
    enum class Step { Glue, Sticks, Tape, Finished, Leaving };
    // What the player is holding (the tests' view of the step and the dish).
    enum ToolState {
        kNothingHeld = 0,
        kGlueHeld = 1,
        kStickHeld = 2,
        kTapeHeld = 3,
        kLeaving = 100
    };

    bool init() override;

    // Counts, target points and the sprites of every stick and tape of WhichShape.
    void SetStick();
    // Opens the glue line of `stick` (1-based) of `shape`: its hint and glue pictures, a fresh
    // path, the brush on the first point and a new snapshot.
    void SetStickHint(int shape, int stick);
    // The snapshot: opaque black, then the table, the cut kite and the open line's hint.
    void reset();
    // One brush stamp into the snapshot's alpha.
    void drawTexture();

    // The dish and its tool k (1 glue, 2 sticks, 3 tape) slide in, or out again.
    void Entry(int tool);
    void ExitBtn(int tool);

    // The start of each tool step.
    void StartPhase(float);
    void ToolComplete(float);
    void tapCall(float);
    void TouchOn(float);

    // Writes the scene snapshot, then the kite clipped to its outline.
    void getOnlyKite();
    void SaveKite();
    // The decorated kite's scene, through a 1.0 s round fade.
    void openDecorationPhase();

    void ccTouchesBegan(const gust::TouchSet& touches) override;
    void ccTouchesMoved(const gust::TouchSet& touches) override;
    void ccTouchesEnded(const gust::TouchSet& touches) override;

    // --- read by tests ---------------------------------------------------------------------
    Step step() const { return step_; }
    int toolState() const;
    int glueIndex() const { return glue_path.index(); }
    int currentLine() const { return current_line; }
    int linesGlued() const { return lines_glued; }
    int sticksPlaced() const { return sticks_placed; }
    int tapesPlaced() const { return tapes_placed; }
    int stickCount() const { return stick_count; }
    int tapeCount() const { return tape_count; }
    const std::vector<gust::Vec2>& gluePath() const { return glue_path.points(); }
    gust::Vec2 stickTarget(int i) const { return stick_points[i]; }
    gust::Vec2 tapeTarget(int i) const { return tape_points[i]; }
    gust::Sprite* nextButton() const { return next_button; }
    gust::Sprite* dishTool(int tool) const { return dish_tool[tool - 1]; }
    gust::Sprite* heldTool(int tool) const { return held_tool[tool - 1]; }
    gust::Sprite* stickSprite(int i) const { return stick_sprites[i]; }
    gust::Sprite* stickHintSprite(int i) const { return stick_hint_sprites[i]; }
    gust::Sprite* glueSprite(int i) const { return glue_sprites[i]; }
    gust::Sprite* tapeSprite(int i) const { return tape_sprites[i]; }
    gust::Sprite* cutKite() const { return cut_kite; }
    gust::RenderTarget* snapshot() const { return canvas_.target(); }
    HintAnimation* hintLayer() const { return hint_layer; }

private:
    void enterStep(Step next);
    void buildLayout();
    void addTools();
    gust::Sprite* addHidden(const char* pattern, int k, gust::Vec2 at);

    bool beganOnNextButton(gust::Vec2 p);
    void pickUp(int tool, gust::Vec2 p);
    void pickUpStick();
    void moveGlue(gust::Vec2 p);
    void moveStick(gust::Vec2 p);
    void moveTape(gust::Vec2 p);
    void glueLineFinished();
    void stickPlaced();
    void tapePlaced();
    void toolUsed(gust::Vec2 burstAt);
    void putDown();

    void showPanelAndNext(bool on);
    void stepStart(const char* voice, int tool);

    Step step_ = Step::Glue;
    ParticleSetup* particles = nullptr;
    HintAnimation* hint_layer = nullptr;
    gust::Sprite* background = nullptr;
    gust::Sprite* cut_kite = nullptr;
    std::vector<gust::Sprite*> stick_sprites;
    std::array<gust::Vec2, 200> stick_points{};
    std::vector<gust::Sprite*> stick_hint_sprites;
    std::vector<gust::Sprite*> glue_sprites;
    std::vector<gust::Sprite*> tape_sprites;
    std::array<gust::Vec2, 200> tape_points{};
    int tape_count = 0;
    int stick_count = 0;
    ToolDish dish_;
    GestureFinger gesture_;  // the finger carrying a tool
    std::array<gust::Sprite*, 3> dish_tool{};
    std::array<gust::Sprite*, 3> held_tool{};
    TracedPath glue_path;
    int current_line = 0;
    int lines_glued = 0;
    int sticks_placed = 0;
    int tapes_placed = 0;
    gust::Sprite* next_button = nullptr;
    gust::Sprite* stick_probe = nullptr;
    gust::Sprite* glue_probe = nullptr;
    gust::Sprite* brush = nullptr;
    BrushCanvas canvas_;
    gust::Vec2 touch_point;
};
