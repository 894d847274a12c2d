#pragma once
// The first workshop scene: the player picks a kite paper and a kite shape from two pop-up
// panels, then cuts the paper by dragging a finger along the shape's outline from corner to
// corner. Each corner reached drops the cut-off piece with a praise voice; closing the last
// edge lights the next button, which leads to the stick scene.
//
// The cut itself is drawn by stamping a soft brush into the alpha of a snapshot of the table,
// the paper and the cut guide, so that the solid outline under the snapshot shows along the
// finger's way.
#include <vector>

#include "GameScreen.h"
#include "core/Types.h"

namespace gust {
class Layer;
class Label;
class RenderTarget;
class Sprite;
}  // namespace gust
class HintAnimation;
class ParticleSetup;

class Phase1_CutTheKite : public GameScreen<Phase1_CutTheKite> {
public:
    static const ScreenStartup kStartup;
    static constexpr int kChoices = 5;
    static constexpr int kMarkers = 6;
    static constexpr size_t kPathCapacity = 1000;
    static constexpr int kPaperButtonTag = 123;
    static constexpr int kShapeButtonTag = 124;
    static constexpr int kNextButtonTag = 125;

    enum PanelState { NoPanel = 0, PaperPanelOpen = 1, ShapePanelOpen = 2 };

    bool init() override;

    void ccTouchesBegan(const gust::TouchSet& touches) override;
    void ccTouchesMoved(const gust::TouchSet& touches) override;
    void ccTouchesEnded(const gust::TouchSet& touches) override;
    void keyBackClicked() override;

    // Chooses shape 1, makes the six corner markers and lays out shape 1.
    void CreateVertext();
    // Fills the path and places the corner markers for the chosen shape.
    void SetShape();
    // Rebuilds the snapshot: opaque black, then the table, the paper and the cut guide.
    void reset();
    // One brush stamp into the snapshot's alpha.
    void drawTexture();
    // A corner was reached: the cut-off piece falls away with praise.
    void RemoveParts();
    void PaperLayerClose();
    void ShapeLayerClose();
    void setTouchOn(float dt = 0);
    void Set_Keypad_On(float dt = 0);

    // --- what the scene holds (read by tests) ------------------------------------------------
    HintAnimation* hint = nullptr;
    ParticleSetup* particles = nullptr;
    gust::Sprite* background = nullptr;
    gust::Sprite* paper = nullptr;
    gust::Sprite* cutGuide = nullptr;
    gust::Sprite* shapeDrawing = nullptr;
    gust::Sprite* cutPiece = nullptr;
    gust::Sprite* probe = nullptr;
    gust::Sprite* brush = nullptr;
    gust::RenderTarget* snapshot = nullptr;
    gust::Sprite* marker[kMarkers] = {};
    gust::Sprite* popupBackdrop = nullptr;

    struct ChoicePanel {
        gust::Layer* layer = nullptr;
        gust::Sprite* background = nullptr;
        gust::Sprite* titleStrip = nullptr;
        gust::Label* title = nullptr;
        gust::Sprite* closeButton = nullptr;
        gust::Sprite* button[kChoices] = {};
        gust::Sprite* thumbnail[kChoices] = {};
    };
    ChoicePanel paperPanel, shapePanel;

    gust::Sprite* paperButton = nullptr;
    gust::Sprite* shapeButton = nullptr;
    gust::Sprite* nextButton = nullptr;

    std::vector<gust::Vec2> path;  // window points, in cutting order
    int cutIndex = 0;              // the last path point reached
    int cornersPassed = 0;         // 0 before the first step, then 1 + corners reached
    int cornerCount = 4;
    unsigned praiseSoundId = 0;
    int panelState = PaperPanelOpen;
    int chosenPaper = 1;
    int chosenShape = 1;
    bool shapeVoiceSaid = false;
    bool cutVoiceSaid = false;
    gust::Vec2 brushStart, brushTarget;
    gust::Vec2 touchPoint;

    bool cutSoundPlaying() const { return throttledEffect().busy; }
    unsigned cutSoundId() const { return throttledEffect().id; }
    // The path point the cut reads at `index`: past the end it is the last point.
    gust::Vec2 pathPoint(int index) const;

private:
    void buildTable();
    void buildPaperNodes();
    void buildButtons();
    ChoicePanel buildPanel(const char* title, float titleWidth, const char* thumbnailFormat,
                           float scale);
    void startIntroduction();

    void touchBeganPaperPanel();
    void touchBeganShapePanel();
    void touchBeganNoPanel();
    // The idle choice button of `panel` under the finger (1 to kChoices), or 0.
    int choiceUnderTouch(const ChoicePanel& panel) const;
    void choosePaper(int k);
    void chooseShape(int k);
    void openPanel(int state, ChoicePanel& panel, gust::Sprite* button);
    void sayShapeVoiceOnce();
    void closeByBackKey(ChoicePanel& panel, void (Phase1_CutTheKite::*close)());

    void cutStep();
    void stampTo(gust::Vec2 target);
    void firstCutStep();
    void cornerReached(int k);
    void cutComplete();
    void showPanelAndNext(bool on);
    void goToStickScene();

    void playVoiceAfter(const char* file, float delay);
    gust::Vec2 touchInLayer(const gust::TouchSet& touches) const;
    static bool isIdle(gust::Node* node);
};
