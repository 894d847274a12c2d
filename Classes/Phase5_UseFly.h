#pragma once
// The last scene: the child's own kite flies in the park sky among four other kites, each on a
// straight string from a point on the ground. Swipes steer the kite (the finger down makes it
// climb); every two seconds the strings are checked: a crossing while the kite is being
// steered cuts the other kite, a crossing while it idles cuts the child's kite and ends the
// game. A help screen, a sky chooser and a game-over popup lie over it (UseFlyOverlays); the
// other kites fly on their own (UseFlyOpponents).
#include "GameScreen.h"
#include "UseFlyOpponents.h"
#include "UseFlyOverlays.h"
#include "UseFlyPlayerKite.h"
#include "XTLayer.h"

namespace gust {
class MenuItemImage;
class Sprite;
}  // namespace gust
class HintAnimation;
class ParticleSetup;
class SettingPanel;

class Phase5_UseFly : public GameScreen<Phase5_UseFly, XTLayer> {
public:
    static const ScreenStartup kStartup;
    static constexpr int kChangeSkyTag = 124;

    Phase5_UseFly();
    ~Phase5_UseFly() override;

    // help -> chooser -> fight (-> chooser again -> fight) -> game over
    enum class Step { Help, Chooser, Fight, GameOver };

    bool init() override;
    void update(float dt) override;
    void keyBackClicked() override;

    void xtTouchesBegan(const gust::TouchSet& touches) override;
    void xtTouchesMoved(const gust::TouchSet& touches) override;
    void xtTouchesEnded(const gust::TouchSet& touches) override;
    void xtSwipeGesture(XTTouchDirection swipe, float distance, float speed) override;
    void xtDoubleTapGesture(gust::Vec2) override {}
    using XTLayer::xtTouchesBegan;
    using XTLayer::xtTouchesEnded;
    using XTLayer::xtTouchesMoved;

    // The child's kite back in its idle wobble.
    void setKite();
    // One random manoeuvre of each other kite.
    void KiteAction1();
    void KiteAction2();
    void KiteAction3();
    void KiteAction4();
    // The duel check, every 2 s.
    void kiteCut(float dt = 0);
    void GenerateKite();
    void start_touch(float dt = 0);
    void start_keyback(float dt = 0);
    void StartVocal(float /*dt*/ = 0) {}
    void levelCompletePopup(float dt = 0);
    void BgSelection_Popup();
    void Popup_Meth(gust::MenuItemImage* item);
    void callRetry();
    void callLevel();

    // --- read by tests ---------------------------------------------------------------------
    Step step() const { return step_; }
    int helpDone() const { return step_ != Step::Help; }
    bool fightOn() const { return step_ == Step::Fight; }
    bool gameOver() const { return step_ == Step::GameOver; }
    bool steering() const { return steering_; }
    unsigned voiceId() const { return voiceId_; }
    const UseFlyPlayerKite& kite() const { return kite_; }
    gust::Sprite* background() const { return background_; }
    gust::Sprite* changeSkyButton() const { return changeSky_; }
    HintAnimation* hintLayer() const { return hint_; }
    const UseFlyOpponents& opponents() const { return opponents_; }
    UseFlyOpponents& opponents() { return opponents_; }
    const UseFlyOverlays& overlays() const { return overlays_; }

private:
    void enterStep(Step next);
    void startOpeningHint();
    void kiteAction(int i);

    void touchBeganInPlay();
    void touchBeganGameOver();
    void closeHelp();
    void chooserItemTapped(gust::MenuItemImage* item);
    void closeChooserBy(gust::MenuItemImage* item);
    void duel(int opponent, gust::Vec2 crossing);
    void childCutsOpponent(int opponent);
    void opponentCutsChild();
    void playVoice(const char* const* choices, int count);
    void openingVoice();

    Step step_ = Step::Help;
    bool steering_ = false;
    unsigned voiceId_ = 0;
    gust::Vec2 lastTouch_;

    gust::Sprite* background_ = nullptr;
    gust::Sprite* changeSky_ = nullptr;
    SettingPanel* settings_ = nullptr;
    HintAnimation* hint_ = nullptr;
    ParticleSetup* particles_ = nullptr;
    UseFlyPlayerKite kite_;
    UseFlyOpponents opponents_;
    UseFlyOverlays overlays_{this};
};
