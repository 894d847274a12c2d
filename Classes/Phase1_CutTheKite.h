#pragma once
// The first workshop scene: the player picks a kite paper and a kite shape from two pop-up
// panels, then cuts the paper by dragging a finger along the shape's outline from corner to
// corner. Each corner reached drops the cut-off piece with a praise voice; closing the last
// edge lights the next button, which leads to the stick scene.
//
// The cut itself is drawn by stamping a soft brush into a worn snapshot of the table, the paper
// and the cut guide, so that the solid outline under the snapshot shows along the finger's way.
#include <string>
#include <vector>

#include "BrushCanvas.h"
#include "GameScreen.h"
#include "GestureFinger.h"
#include "TracedPath.h"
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
    static constexpr size_t kPathCapacity = TracedPath::kCapacity;
    static constexpr int kPaperButtonTag = 123;
    static constexpr int kShapeButtonTag = 124;
    static constexpr int kNextButtonTag = 125;

    // Which panel is open (the tests' view of the step).
    enum PanelState { NoPanel = 0, PaperPanelOpen = 1, ShapePanelOpen = 2 };
    // The scene's steps: choosing in a panel, at the table (choosing or cutting), leaving.
    enum class Step { PaperPanel, ShapePanel, Table, Leaving };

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

    struct ChoicePanel {
        gust::Layer* layer = nullptr;
        gust::Sprite* background = nullptr;
        gust::Sprite* titleStrip = nullptr;
        gust::Label* title = nullptr;
        gust::Sprite* closeButton = nullptr;
        gust::Sprite* button[kChoices] = {};
        gust::Sprite* thumbnail[kChoices] = {};
    };

    // --- read by tests -----------------------------------------------------------------------
    Step step() const { return step_; }
    int panelState() const;
    HintAnimation* hint() const { return hint_; }
    ParticleSetup* particles() const { return particles_; }
    gust::Sprite* paper() const { return paper_; }
    gust::Sprite* cutGuide() const { return cutGuide_; }
    gust::Sprite* shapeDrawing() const { return shapeDrawing_; }
    gust::Sprite* cutPiece() const { return cutPiece_; }
    gust::Sprite* probe() const { return probe_; }
    gust::Sprite* brush() const { return brush_; }
    gust::RenderTarget* snapshot() const { return canvas_.target(); }
    gust::Sprite* marker(int i) const { return marker_[i]; }
    gust::Sprite* popupBackdrop() const { return popupBackdrop_; }
    const ChoicePanel& paperPanel() const { return paperPanel_; }
    const ChoicePanel& shapePanel() const { return shapePanel_; }
    gust::Sprite* paperButton() const { return paperButton_; }
    gust::Sprite* shapeButton() const { return shapeButton_; }
    gust::Sprite* nextButton() const { return nextButton_; }
    const std::vector<gust::Vec2>& path() const { return path_.points(); }
    int cutIndex() const { return path_.index(); }
    int cornersPassed() const { return cornersPassed_; }
    int cornerCount() const { return cornerCount_; }
    int chosenPaper() const { return chosenPaper_; }
    gust::Vec2 touchPoint() const { return touchPoint_; }
    bool cutSoundPlaying() const { return throttledEffect().busy; }
    unsigned cutSoundId() const { return throttledEffect().id; }
    // The path point the cut reads at `index`: past the end it is the last point.
    gust::Vec2 pathPoint(int index) const { return path_.at(index); }

private:
    void enterStep(Step next);
    void buildTable();
    void buildPaperNodes();
    void buildButtons();
    void buildCutter();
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
    void openPanel(Step panel);
    void closePanel(ChoicePanel& panel);
    void sayShapeVoiceOnce();
    void closeByBackKey(ChoicePanel& panel, void (Phase1_CutTheKite::*close)());

    void cutStep();
    void stampTo(gust::Vec2 target);
    void firstCutStep();
    void cornerReached(int k);
    // The paper and cut piece of corner k (1..cornerCount_), as RemoveParts names them.
    std::string wholePaperPicture(int k) const;
    std::string cutPiecePicture(int k) const;
    void prefetchCorner(int k);
    void cutComplete();
    void showPanelAndNext(bool on);
    void goToStickScene();

    void playVoiceAfter(const char* file, float delay);
    static bool isIdle(gust::Node* node);

    Step step_ = Step::PaperPanel;
    HintAnimation* hint_ = nullptr;
    ParticleSetup* particles_ = nullptr;
    gust::Sprite* background_ = nullptr;
    gust::Sprite* paper_ = nullptr;
    gust::Sprite* cutGuide_ = nullptr;
    gust::Sprite* shapeDrawing_ = nullptr;
    gust::Sprite* cutPiece_ = nullptr;
    gust::Sprite* probe_ = nullptr;
    gust::Sprite* brush_ = nullptr;
    BrushCanvas canvas_;
    gust::Sprite* marker_[kMarkers] = {};
    gust::Sprite* popupBackdrop_ = nullptr;
    ChoicePanel paperPanel_, shapePanel_;
    gust::Sprite* paperButton_ = nullptr;
    gust::Sprite* shapeButton_ = nullptr;
    gust::Sprite* nextButton_ = nullptr;
    TracedPath path_;        // window points, in cutting order; its index is the last point reached
    int cornersPassed_ = 0;  // 0 before the first step, then 1 + corners reached
    int cornerCount_ = 4;
    unsigned praiseSoundId_ = 0;
    int chosenPaper_ = 1;
    int chosenShape_ = 1;
    bool shapeVoiceSaid_ = false;
    bool cutVoiceSaid_ = false;
    gust::Vec2 touchPoint_;
    GestureFinger gesture_;  // the cut, or a panel's tap, follows the finger that began it
};
