/*
 * Drives the last scene as a small state machine: enterStep is the one place that moves it between
 * help, sky chooser, fight and game over, and the touch, swipe, timer and back-key handlers check
 * the current step before they act. Each frame the child's kite is kept inside the sky and the
 * strings are aimed again, while a repeating timer looks for crossed strings. Who wins a crossing
 * depends on steering_, which an accepted swipe sets and setKite clears. Losing a duel ends the
 * fight, and the popup that follows leads to a retry or the level map.
 */
#include "Phase5_UseFly.h"

#include <cstdio>
#include <string>

#include "GameGlobals.h"
#include "GameSounds.h"
#include "HintAnimation.h"
#include "KiteSnapshot.h"
#include "ParticleSetup.h"
#include "Routes.h"
#include "ScreenLayout.h"
#include "ScreenNodes.h"
#include "SettingPanel.h"
#include "actions/Actions.h"
#include "audio/SoundEngine.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "render/MenuItemImage.h"
#include "render/Sprite.h"

using namespace gust;

// The level-map entry is 4 because this scene stands fourth in the level table of Routes.cpp;
// runningLevel is a separate number and need not match it.
const ScreenStartup Phase5_UseFly::kStartup = {
    .screen = "Phase5_UseFly",
    .reportedName = "Breezle: Phase 5-Use Fly",
    .runningLevel = 5,
    .textureCache = CacheEmptied::AtStart,
    .touch = {{.after = InputSwitch::kAtHead, .on = false}, {.after = 0.0f, .on = true}},
    .backKeyAfter = {2.0f},
    .viewScale = ViewScale::Variant::Standard,
    .levelMap = {.level = 4, .resetsPaperAndShape = true},
};

namespace {

constexpr const char* kWind = "wind.mp3";
constexpr const char* kOpeningVoices[] = {"LETS FLY OUR KITE HIGH AND CUT ALL THE OTHER KITES.mp3",
                                          "HEY KIDS LETS FLY KITE AND ENJOY THE DAY.mp3"};
constexpr const char* kCutOtherSounds[] = {"when other kite cut.mp3", "WOO HOOO.mp3"};
constexpr const char* kPraise[] = {"OH WOW THATS AWESOME.mp3", "SO GOOD.mp3",
                                   "YOU ARE AWESOME IN FLYING THE KITE.mp3"};
constexpr const char* kCutChildSound = "when user kite cut.mp3";
constexpr const char* kLostVoices[] = {"OH OUR KITE GOT CUT.mp3", "OH TRY HARD.mp3"};
constexpr const char* kSavedKite = "Image_Save_Kites1.png";
constexpr const char* kStockKite = "ph5_kite1.png";
constexpr float kDuelEvery = 2.0f;
constexpr float kPopupAfter = 2.0f;
constexpr float kOverlayTouchLock = 0.9f;
constexpr float kLeaveFade = 0.5f;

std::string skyPicture(int n) {
    // The longest result still fits: 12 characters before the number, up to 11 for an int, 4 for
    // the ending and the closing zero make 28 of 32.
    char buf[32];
    std::snprintf(buf, sizeof buf, "ph5_ipad_bg_%d.png", n);
    return buf;
}

SoundEngine& sound() {
    return SoundEngine::shared();
}

// Opponent i's next manoeuvre, through the callback with the game's fixed name.
void runKiteAction(Phase5_UseFly& screen, int i) {
    switch (i) {
        case 1:
            return screen.KiteAction1();
        case 2:
            return screen.KiteAction2();
        case 3:
            return screen.KiteAction3();
        case 4:
            return screen.KiteAction4();
        default:
            return;
    }
}

}  // namespace

// The opponents know the scene only through these two callbacks, so their manoeuvres and
// relaunches come back through its public methods. Both lambdas hold a bare this.
Phase5_UseFly::Phase5_UseFly()
    : opponents_({this, &gate(), [this](int i) { runKiteAction(*this, i); },
                  [this] { GenerateKite(); }}) {}

Phase5_UseFly::~Phase5_UseFly() {
    // On a retry the new scene is built while this one still exists, and its init has already put
    // its own panel in the global. Clearing without the comparison would wipe that newer pointer.
    if (setting_ph_fly == settings_) setting_ph_fly = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Building the scene
// ---------------------------------------------------------------------------------------------

bool Phase5_UseFly::init() {
    if (!initHead()) return false;
    overlays_.createChooserLayer();
    particles_ = ParticleSetup::create();
    addChild(particles_, 100);
    hint_ = HintAnimation::create();
    addChild(hint_, 100, GameTag::Hints);

    background_ = ScreenNodes::addSprite(this, skyPicture(ph5_bg), 512, 384, 0);
    changeSky_ = ScreenNodes::addSprite(this, "Phase1_CTK_kite_shape.png", 52, 200, 10);
    changeSky_->setAnchorPoint({0.5f, 0});
    // With the anchor at the middle of the bottom edge, design point (52, 200) marks the button's
    // foot.
    changeSky_->setTag(kChangeSkyTag);

    opponents_.build();
    kite_.build(this, KiteSnapshot::kitePicture(kSavedKite, kStockKite));
    scheduleUpdate();
    kite_.sway(false);
    // The timer already runs under the help and the chooser; kiteCut itself ignores the ticks
    // outside the fight.
    schedule(&Phase5_UseFly::kiteCut, kDuelEvery);
    gate().after(2.0f, "StartVocal", [this] { StartVocal(); });
    startOpeningHint();
    sound().playEffect(kWind, true);

    overlays_.buildHelp();
    overlays_.buildGameOver();
    settings_ = SettingPanel::create();
    setting_ph_fly = settings_;
    addChild(settings_, 200);

    // callRetry sets ShowHelp to 1, so a retry starts at the chooser. step_ is still its initial
    // Help at this point, so enterStep takes the first-opening branch there too and builds the
    // chooser menus.
    if (ShowHelp == 0)
        enterStep(Step::Help);
    else
        enterStep(Step::Chooser);
    initTail();
    return true;
}

void Phase5_UseFly::startOpeningHint() {
    // Reads the kite's position, so the kite must be built first. With a factor of 1 and the kite
    // at x 512, the hint runs between 412 and 612 at the kite's height.
    Vec2 k = kite_.holder()->getPosition();
    float side = 100 * POSX();
    hint_->TwoWayHintAnimation(1, k.x - side, k.y, k.x + side, k.y, -1, 1);
}

// ---------------------------------------------------------------------------------------------
// The scene's states
// ---------------------------------------------------------------------------------------------

void Phase5_UseFly::enterStep(Step next) {
    // The old step is kept before it is overwritten, because the chooser opens differently the
    // first time.
    const Step previous = step_;
    step_ = next;
    ScreenNodes::markButton(changeSky_, next == Step::Fight);
    switch (next) {
        case Step::Help:
            overlays_.openHelp();
            break;
        case Step::Chooser:
            // Help is entered only from init, so this branch runs once per scene. Later openings
            // reuse the menus and only enable them again, as entering the fight disabled them.
            if (previous == Step::Help) {
                BgSelection_Popup();
                openingVoice();
            } else {
                overlays_.enableChoices(true);
                overlays_.showChooser(0.2f, false);
            }
            break;
        case Step::Fight:
            overlays_.enableChoices(false);
            overlays_.hideChooser();
            break;
        case Step::GameOver:
            // opponentCutsChild has switched touch off before this wait, and levelCompletePopup
            // switches it on again when the popup appears.
            gate().after(kPopupAfter, "levelCompletePopup", [this] { levelCompletePopup(); });
            break;
    }
}

void Phase5_UseFly::BgSelection_Popup() {
    overlays_.buildChooserMenus([this](MenuItemImage* item) { Popup_Meth(item); });
    overlays_.showChooser(0.2f, true);
}

void Phase5_UseFly::Popup_Meth(MenuItemImage* item) {
    chooserItemTapped(item);
}

// The chooser's close button, or a sky: that sky goes up behind the fight.
void Phase5_UseFly::chooserItemTapped(MenuItemImage* item) {
    // A choice moves the step to Fight at once, so a second tap while the chooser is still closing
    // is dropped here.
    if (!item || step_ != Step::Chooser) return;
    const int tag = item->getTag();
    if (tag == UseFlyOverlays::kCloseTag) {
        closeChooserBy(item);
    } else if (tag >= 1 && tag <= UseFlyOverlays::kSkies) {
        // Kept in a global as well, so the next scene's init puts up the same sky.
        ph5_bg = tag;
        background_->setTexture(skyPicture(tag));
        closeChooserBy(item);
    }
}

void Phase5_UseFly::closeChooserBy(MenuItemImage* item) {
    sound().playEffect(GameSound::Tap);
    Motions::runPressDip(item);
    enterStep(Step::Fight);
}

void Phase5_UseFly::levelCompletePopup(float) {
    settings_->setVisible(false);
    gate().touchNow(true);
    overlays_.showGameOver();
}

void Phase5_UseFly::callRetry() {
    // Must come before Routes::scene, which builds the new scene, since that scene's init reads
    // ShowHelp.
    ShowHelp = 1;
    gate().leave(Routes::scene(Route::Flying), kLeaveFade);
}

void Phase5_UseFly::callLevel() {
    gate().leave(Routes::scene(Route::LevelMap), kLeaveFade);
}

void Phase5_UseFly::start_touch(float) {
    setTouchEnabled(true);
}

void Phase5_UseFly::start_keyback(float) {
    setKeypadEnabled(true);
}

void Phase5_UseFly::openingVoice() {
    voiceId_ = sound().playEffect(kOpeningVoices[Random::shared().range(0, 1)]);
}

void Phase5_UseFly::playVoice(const char* const* choices, int count) {
    // Only the last spoken line is tracked, so a new one replaces it while the wind and the
    // cutting sounds play on. The count must match the array: 3 draws an index from 0 to 2.
    sound().stopEffect(voiceId_);
    voiceId_ = sound().playEffect(choices[Random::shared().range(0, count - 1)]);
}

// ---------------------------------------------------------------------------------------------
// Flying
// ---------------------------------------------------------------------------------------------

void Phase5_UseFly::update(float) {
    // A correction cuts a steering move short there. The wobble of a kite at rest is only held
    // inside: starting it afresh every frame would carry the kite along the border.
    if (!gameOver() && kite_.keepInSky() && steering_) setKite();
    // Comes after the border check above, so it works from the corrected position.
    kite_.follow(!gameOver());
    opponents_.aimStrings();
}

void Phase5_UseFly::xtSwipeGesture(XTTouchDirection swipe, float distance, float speed) {
    if (overlays_.chooserShowing() || gameOver()) return;
    hint_->HideHint();
    // The direction is used as an index into the steering table, so values outside 0 to 3 stop
    // here, though they have already hidden the hint.
    if (swipe < 0 || swipe > 3) return;
    // steering_ turns true only when the kite accepts the move; setKite, passed as the callback,
    // ends that state.
    if (kite_.steer(UseFlyTables::kSteering[swipe], distance, speed,
                    CallFunc::create(this, &Phase5_UseFly::setKite)))
        steering_ = true;
}

void Phase5_UseFly::setKite() {
    steering_ = false;
    // Without this a steering move cut short at the border would go on pulling the kite against
    // the new wobble.
    kite_.holder()->stopAllActions();
    kite_.sway(true);
}

void Phase5_UseFly::KiteAction1() {
    kiteAction(1);
}
void Phase5_UseFly::KiteAction2() {
    kiteAction(2);
}
void Phase5_UseFly::KiteAction3() {
    kiteAction(3);
}
void Phase5_UseFly::KiteAction4() {
    kiteAction(4);
}
// Opponents are numbered from 1, which leaves 0 free to mean "no crossing" in kiteCut.
void Phase5_UseFly::kiteAction(int i) {
    opponents_.manoeuvre(i);
}

void Phase5_UseFly::GenerateKite() {
    opponents_.relaunch();
}

// ---------------------------------------------------------------------------------------------
// Duels
// ---------------------------------------------------------------------------------------------

void Phase5_UseFly::kiteCut(float) {
    // Only the positions at this tick count: strings that cross and part again between two ticks
    // cause no duel. At most one duel is settled per tick.
    if (!fightOn()) return;
    Vec2 crossing;
    const int i = opponents_.firstCrossing(kite_.holder()->getPosition(),
                                           kite_.string()->getPosition(), &crossing);
    // The crossing point is used only when an opponent was found.
    if (i) duel(i, crossing);
}

void Phase5_UseFly::duel(int opponent, Vec2 crossing) {
    particles_->ResetParticle(false, crossing, 0);
    opponents_.kite(opponent).crossed = 1;
    // A swipe still being flown when the timer fires wins the duel; if setKite ran just before,
    // the same crossing costs the child's kite.
    if (steering_)
        childCutsOpponent(opponent);
    else
        opponentCutsChild();
}

void Phase5_UseFly::childCutsOpponent(int opponent) {
    for (const char* effect : kCutOtherSounds) sound().playEffect(effect);
    playVoice(kPraise, 3);
    opponents_.cut(opponent);
}

void Phase5_UseFly::opponentCutsChild() {
    sound().playEffect(kCutChildSound);
    playVoice(kLostVoices, 2);
    // Touch goes off before the fall, and the step change then stops further duels, swipes and
    // border corrections.
    gate().touchNow(false);
    kite_.fall();
    enterStep(Step::GameOver);
}

// ---------------------------------------------------------------------------------------------
// Touches and the back key
// ---------------------------------------------------------------------------------------------

void Phase5_UseFly::xtTouchesBegan(const TouchSet& touches) {
    if (touches.empty()) return;
    lastTouch_ = convertTouchToNodeSpace(touches.front());
    if (overlays_.chooserShowing()) return;  // its menus take the touches
    if (gameOver())
        touchBeganGameOver();
    else
        touchBeganInPlay();
}

void Phase5_UseFly::touchBeganInPlay() {
    // Under the help only its close button reacts; the sky button works in the later steps.
    if (step_ == Step::Help && ScreenNodes::holds(overlays_.helpClose(), lastTouch_)) {
        sound().playEffect(GameSound::Tap);
        Motions::runPressDip(overlays_.helpClose());
        closeHelp();
    } else if (step_ != Step::Help && ScreenNodes::holds(changeSky_, lastTouch_)) {
        sound().playEffect(GameSound::Tap);
        // The chooser grows in from nothing, so the lock covers the moment before chooserShowing
        // can hold back a second tap.
        gate().lockTouch(kOverlayTouchLock);
        Motions::runPressDip(changeSky_);
        enterStep(Step::Chooser);
    }
}

void Phase5_UseFly::closeHelp() {
    gate().lockTouch(kOverlayTouchLock);
    overlays_.closeHelp();
    enterStep(Step::Chooser);
}

void Phase5_UseFly::touchBeganGameOver() {
    const bool toMenu = ScreenNodes::holds(overlays_.menuButton(), lastTouch_);
    if (!toMenu && !ScreenNodes::holds(overlays_.retryButton(), lastTouch_)) return;
    // Claimed after the hit test, so a tap beside the buttons does not use it up, and before
    // anything else, so a second tap cannot start another departure.
    if (!gate().claimLeave()) return;
    // Silences the looping wind too, and has to precede the tap sound or it would cut that off.
    sound().stopAllEffects();
    settings_->DisabledPanel();
    sound().playEffect(GameSound::Tap);
    if (toMenu)
        Motions::runPressDip(overlays_.menuButton(),
                             CallFunc::create(this, &Phase5_UseFly::callLevel));
    else
        Motions::runPressDip(overlays_.retryButton(),
                             CallFunc::create(this, &Phase5_UseFly::callRetry));
}

void Phase5_UseFly::xtTouchesMoved(const TouchSet& touches) {
    if (touches.empty()) return;
    lastTouch_ = convertTouchToNodeSpace(touches.front());
    // The settings panel hides while a finger moves and returns when it lifts, except after game
    // over, where it stays hidden.
    if (!overlays_.chooserShowing() && step_ != Step::Help) settings_->setVisible(false);
}

void Phase5_UseFly::xtTouchesEnded(const TouchSet& touches) {
    if (touches.empty()) return;
    lastTouch_ = convertTouchToNodeSpace(touches.front());
    if (!gameOver()) settings_->setVisible(true);
}

// Back closes the topmost overlay first: the chooser gives way to the fight with the sky
// unchanged, and the help gives way to the chooser. Otherwise, game over included, the standard
// handling applies.
void Phase5_UseFly::keyBackClicked() {
    // The chooser may still be growing in from nothing: it is open all the same.
    if (overlays_.chooserShowing() || step_ == Step::Chooser)
        enterStep(Step::Fight);
    else if (step_ == Step::Help && overlays_.helpShowing())
        closeHelp();
    else
        ScreenFlow::standardBackKey(this, gate());
}
