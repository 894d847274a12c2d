#pragma once
// The last workshop scene: the decorated kite is turned over, four holes are pierced with a pin
// from the dish, the thread is passed through and pulled, and the knot is tied with three taps.
// Then the pulsing next button saves the kite pictures and leads on to the walk to the park.
//
// Each step waits for one gesture at a fixed place (a tap on the guide hand or the dish, or a
// drag of the tool's tip); the kite's own pictures (back paper, hole marks, the six stages of
// the thread) lie in a kite layer that grows in at the start and wobbles as the kite turns.
#include <array>

#include "GameScreen.h"
#include "GestureFinger.h"
#include "ToolDish.h"
#include "core/Types.h"

namespace gust {
class Sprite;
}  // namespace gust
namespace KiteSnapshot {
struct SceneParts;
}  // namespace KiteSnapshot

class Phase3_Knot : public GameScreen<Phase3_Knot> {
public:
    static const ScreenStartup kStartup;

    enum class Step {
        TurnOver = 0,
        Holes = 1,
        Thread = 2,
        PullThrough = 3,
        PullKnot = 4,
        FirstKnot = 5,
        SecondKnot = 6,
        LastKnot = 7,
        Ready = 8
    };
    static constexpr int kHoles = 4;
    static constexpr int kThreads = 6;
    // Where the dish stands when it is in, and where it flies off to at the end.
    static constexpr gust::Vec2 kDishIn{897, 119};
    static constexpr gust::Vec2 kDishGone{2000, 119};

    bool init() override;
    // Moves the holes step on in the frame in which the last mark is made.
    void update(float dt) override;

    void ccTouchesBegan(const gust::TouchSet& touches) override;
    void ccTouchesMoved(const gust::TouchSet& touches) override;
    void ccTouchesEnded(const gust::TouchSet& touches) override;

    // One chance in three of a word of praise.
    void apprecationVocal();
    // On to the walk to the park.
    void NextCall();
    void start_touch();
    void start_keyback();
    // The scene without its guide dots and last thread, then the kite clipped to its outline.
    void getOnlyKite();
    void SaveKite();

    // --- read by tests ---------------------------------------------------------------------
    Step step() const { return step_; }
    bool isHolding() const { return holding_; }
    gust::Layer* kiteLayer() const { return kiteLayer_; }
    gust::Sprite* kitePicture() const { return kitePicture_; }
    gust::Sprite* backPaper() const { return backPaper_; }
    gust::Sprite* holeMark(int k) const { return holeMarks_[k - 1]; }
    gust::Sprite* threadPicture(int k) const { return threads_[k - 1]; }
    gust::Sprite* nextButton() const { return nextButton_; }
    gust::Sprite* guideHand() const { return guideHand_; }
    gust::Sprite* dragHand() const { return dragHand_; }
    gust::Sprite* dishHand() const { return dishHand_; }
    gust::Sprite* dish() const { return dish_; }
    gust::Sprite* dishPin() const { return dishPin_; }
    gust::Sprite* dishThread() const { return dishThread_; }
    gust::Sprite* movingPin() const { return movingPin_; }
    gust::Sprite* movingThread() const { return movingThread_; }
    gust::Sprite* toolTip() const { return toolTip_; }
    gust::Sprite* dishHitArea() const { return dishHitArea_; }
    // The sixth thread shown over the saved kite once it is saved (null before).
    gust::Sprite* savedThread() const { return savedThread_; }

private:
    // Building (Phase3_KnotLayout.cpp).
    void buildLayout();
    void addOverlays();
    void addKiteLayer();
    void addKitePicture();
    void addDish();
    void startIdleMotions();

    // The steps.
    void enterStep(Step next);
    void turnKiteOver();
    void swapPinForThread();
    void tapGuideHand(gust::Vec2 p);
    bool tapDish(gust::Vec2 p);
    bool tapNextButton(gust::Vec2 p);
    void movePin(gust::Vec2 p);
    gust::Rect carryTool(int tool, gust::Vec2 finger, gust::Vec2 tip);
    void pierce(int k);
    void moveThread(gust::Vec2 p);
    void pullKnot(gust::Vec2 p);
    void putToolBack();
    bool allHolesMade() const;

    // Small shared moves.
    void showPanelAndNext(bool on);
    void moveGuideHand(gust::Vec2 to, float delay);
    void fadeThreads(int out, int in);
    void burst(gust::Vec2 at, float delay);
    void voice(const char* file, float delay, float seconds);
    void pulseInDish(gust::Sprite* tool);
    KiteSnapshot::SceneParts snapshotParts();

    Step step_ = Step::TurnOver;
    bool holding_ = false;
    GestureFinger gesture_;  // the finger carrying the pin or the thread, or pulling the knot
    ToolDish toolDish_;
    int pinTool_ = -1, threadTool_ = -1;

    gust::Layer* kiteLayer_ = nullptr;
    gust::Sprite* kitePicture_ = nullptr;
    gust::Sprite* backPaper_ = nullptr;
    std::array<gust::Sprite*, kHoles> holeMarks_{};
    std::array<gust::Sprite*, kThreads> threads_{};
    gust::Sprite* nextButton_ = nullptr;
    gust::Sprite* guideHand_ = nullptr;
    gust::Sprite* dish_ = nullptr;
    gust::Sprite* dishPin_ = nullptr;
    gust::Sprite* dishThread_ = nullptr;
    gust::Sprite* movingPin_ = nullptr;
    gust::Sprite* toolTip_ = nullptr;
    gust::Sprite* dishHitArea_ = nullptr;
    gust::Sprite* movingThread_ = nullptr;
    gust::Sprite* dragHand_ = nullptr;
    gust::Sprite* dishHand_ = nullptr;
    gust::Sprite* savedThread_ = nullptr;
};
