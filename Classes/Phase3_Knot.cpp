/*
 * Carries the finished kite through its last work as a chain of steps: turning it over, piercing
 * the holes, threading the string, tying the knots and leaving for the walk. Touch handlers look
 * at step_ to decide what a finger may do; when the job is done they call enterStep, which starts
 * the next step's voice, hand and animations. The holes are the exception: update notices when all
 * are made. Picking up a tool takes a tap on the dish and then a drag, with holding_ telling
 * whether the player has the tool. Two tables hold the data that differs between steps.
 */
#include "Phase3_Knot.h"

#include <cstdint>

#include "CCSoundAction.h"
#include "GameGlobals.h"
#include "GameSounds.h"
#include "HintAnimation.h"
#include "ParticleSetup.h"
#include "Routes.h"
#include "ScreenLayout.h"
#include "ScreenNodes.h"
#include "SettingPanel.h"
#include "actions/Actions.h"
#include "audio/SoundEngine.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "render/Sprite.h"

using namespace gust;

namespace {

constexpr Vec2 kParked = ToolDish::kParked;
// Well beyond the right edge of the 1024-wide design grid, so that the pin can be exchanged for
// the thread unseen.
constexpr Vec2 kDishSwapping{1800, 119};
constexpr float kFadeToWalk = 1.0f;
constexpr float kThreadFade = 0.3f;
// The opacity of a hole mark doubles as its state: 0 is not yet pierced, exactly 254 is made.
// Fading these marks to another value would stop allHolesMade from ever being true.
constexpr uint8_t kHoleMade = 254;
constexpr float kSwapSeconds = 2.4f;  // the dish is out fetching the thread

constexpr const char* kPraise = "GOOD 1.mp3";
constexpr const char* kHoleSound = "HOLE .mp3";
constexpr const char* kThreadSound = "THREAD GOES IN THE HOLE.mp3";

// The voice and the guide hand's new place with which each step starts.
struct StepStart {
    // A null voice keeps the step silent, and guideHandTo, in design points, is read only when
    // movesGuideHand is set.
    const char* voice = nullptr;
    float voiceDelay = 0, voiceSeconds = 0;
    bool movesGuideHand = false;
    Vec2 guideHandTo{};
    float guideHandDelay = 0.3f;
};
// Indexed by the integer value of Step, so the rows must keep the enum's order, with a row even
// for a step that starts nothing.
constexpr StepStart kStepStarts[] = {
    /* TurnOver */ {},
    /* Holes */ {"MAKE HOLES ON THE KITE .mp3", 0.5f, 1.67f},
    /* Thread */ {"PUT ON THE STRING.mp3", 1.3f, 1.51f},
    /* PullThrough */ {nullptr, 0, 0, true, {564, 513}, 0.2f},
    /* PullKnot */ {"TIE A KNOT .mp3", 0.4f, 1.07f},
    /* FirstKnot */ {nullptr, 0, 0, true, {567, 285}},
    /* SecondKnot */ {"TAKE A PRECISE MEASUREMENT .mp3", 0.4f, 2.03f, true, {821, 418}},
    /* LastKnot */ {nullptr, 0, 0, true, {841, 419}},
    /* Ready */ {"NOW YOUR KITE IS READY TO FLY HIGH.mp3", 0.4f, 2.55f},
};

// A tap on the guide hand once the thread is through: the thread moves on a stage.
struct KnotTap {
    // Thread stages are counted from 1, as fadeThreads expects them.
    Phase3_Knot::Step at;
    const char* sound;
    int threadOut, threadIn;
    bool burst, praise;
};
// PullKnot has no row because it is a drag: pullKnot takes the thread from stage 2 to 3, between
// the first row's 1 to 2 and the second row's 3 to 4.
constexpr KnotTap kKnotTaps[] = {
    {Phase3_Knot::Step::PullThrough, kThreadSound, 1, 2, true, false},
    {Phase3_Knot::Step::FirstKnot, "KNOT.mp3", 3, 4, true, false},
    {Phase3_Knot::Step::SecondKnot, "KNOT.mp3", 4, 5, true, true},
    {Phase3_Knot::Step::LastKnot, "KNOT 2.mp3", 5, 6, false, false},
};

// Relies on the steps having consecutive values. It is called for the steps in kKnotTaps, the last
// of which leads to Ready, so it does not run past the end.
Phase3_Knot::Step after(Phase3_Knot::Step s) {
    return static_cast<Phase3_Knot::Step>(static_cast<int>(s) + 1);
}

void play(const char* file) {
    SoundEngine::shared().playEffect(file);
}

}  // namespace

// Touch comes on at the first tick; the back key after 2.0 s.
const ScreenStartup Phase3_Knot::kStartup = {
    .screen = "Phase3_Knot",
    .reportedName = "Breezle: Phase 3-Knot",
    .runningLevel = 3,
    .textureCache = CacheEmptied::AtStart,
    .touch = {{.after = InputSwitch::kAtHead, .on = false}, {.after = 0.0f, .on = true}},
    .backKeyAfter = {2.0f},
    .viewScale = ViewScale::Variant::Standard,
    .levelMap = {.level = 1, .resetsPaperAndShape = true},
};

bool Phase3_Knot::init() {
    if (!initHead()) return false;
    buildLayout();
    // The second voice starts after about 4.0 s (0.2 + 3.6 + 0.2). No step waits for this
    // sequence.
    runAction(Sequence::create(
        DelayTime::create(0.2f),
        CCSoundAction::create("LETS FINISH ALL THE WORK OF THE KITE BEFORE FLYING IT .mp3", 3.6f),
        DelayTime::create(0.2f), CCSoundAction::create("TURN IT UP SIDE DOWN .mp3", 1.54f)));
    scheduleUpdate();
    initTail();
    return true;
}

void Phase3_Knot::start_touch() {
    setTouchEnabled(true);
}

void Phase3_Knot::start_keyback() {
    setKeypadEnabled(true);
}

// --- the steps -----------------------------------------------------------------------------

void Phase3_Knot::enterStep(Step next) {
    step_ = next;
    gesture_.release();  // what a step's drag was for is done; the next step's begins afresh
    const StepStart& start = kStepStarts[static_cast<int>(next)];
    if (start.movesGuideHand)
        moveGuideHand(designPoint(start.guideHandTo.x, start.guideHandTo.y), start.guideHandDelay);
    if (start.voice) voice(start.voice, start.voiceDelay, start.voiceSeconds);
    // The knot steps need nothing beyond their table row and fall through to the default.
    switch (next) {
        case Step::Holes:
            turnKiteOver();
            break;
        case Step::Thread:
            swapPinForThread();
            break;
        case Step::PullThrough:
            // Hidden by scale, not by the visible flag, so a Show still to come from the dish swap
            // cannot bring the hand back by itself.
            dishHand_->setScale(0);
            break;
        case Step::PullKnot:
            // The wait equals kThreadFade, so the hand appears when the second thread stage has
            // faded in.
            dragHand_->runAction(Sequence::create(DelayTime::create(0.3f), Show::create()));
            break;
        case Step::Ready:
            toolDish_.flyAlong({{designPoint(kDishGone.x, kDishGone.y), 1.0f, 0.6f}});
            Ph3_PartObj->ResetParticle(true, designPoint(500, 500), 0.5f);
            Motions::runBreathing(nextButton_, 0.5f, 0.95f);
            // Full opacity is what tapNextButton tests for, so this line is what opens the way
            // out.
            nextButton_->setOpacity(255);
            ScreenNodes::markButton(nextButton_);
            break;
        default:
            break;
    }
}

// The kite wobbles over onto its back, its plain paper shows, and the dish flies in.
void Phase3_Knot::turnKiteOver() {
    // Two turns of 0.8 s each; the dish hand below waits 1.6 s so that it shows once the kite lies
    // still.
    kiteLayer_->runAction(
        Sequence::create(RotateTo::create(0.8f, 37.2f, -45.2f), RotateTo::create(0.8f, 0, 0)));
    backPaper_->runAction(FadeTo::create(0.8f, 210));
    toolDish_.flyAlong({{designPoint(kDishIn.x, kDishIn.y), 1.0f, 0.6f}});
    dishHand_->runAction(Sequence::create(DelayTime::create(1.6f), Show::create()));
}

// The pin goes back and the dish flies out of sight and comes back with the thread; nothing
// can be picked up until it is back.
void Phase3_Knot::swapPinForThread() {
    // Can be reached in the middle of a drag, because the last hole ends the step while the finger
    // is still down. The tip, holding_ and the dish are therefore reset here instead of waiting
    // for the finger to lift.
    toolTip_->setPosition(kParked);
    holding_ = false;
    toolDish_.putBack();
    dishHand_->setVisible(false);
    dishPin_->stopAllActions();
    // tapDish refuses a hidden hit area, and this is what blocks a pick-up until kSwapSeconds have
    // passed.
    dishHitArea_->setVisible(false);
    dishHitArea_->runAction(Sequence::create(DelayTime::create(kSwapSeconds), Show::create()));
    toolDish_.flyAlong({{designPoint(kDishSwapping.x, kDishSwapping.y), 1.0f, 0.3f},
                        {designPoint(kDishIn.x, kDishIn.y), 1.0f, 0.2f}});
    // At 1.0 s the pin jumps away in a move of no duration and the thread appears, both while the
    // dish is out.
    dishPin_->runAction(
        Sequence::create(DelayTime::create(1.0f), MoveTo::create(0, kParked), Show::create()));
    dishThread_->runAction(Sequence::create(DelayTime::create(1.0f), Show::create()));
    dishHand_->runAction(Sequence::create(DelayTime::create(kSwapSeconds), Show::create()));
}

void Phase3_Knot::update(float) {
    // Checked at each tick and not in pierce, so movePin finishes its loop over the holes before
    // the step changes. Entering Thread makes the test false, so this fires once.
    if (step_ == Step::Holes && allHolesMade()) enterStep(Step::Thread);
}

bool Phase3_Knot::allHolesMade() const {
    for (const Sprite* mark : holeMarks_)
        if (mark->getOpacity() != kHoleMade) return false;
    return true;
}

// --- taps ----------------------------------------------------------------------------------

void Phase3_Knot::ccTouchesBegan(const TouchSet& touches) {
    // A null result means that this touch is not for the scene, and nothing below may run.
    const Touch* touch = gesture_.began(touches);
    if (!touch) return;
    const Vec2 p = convertTouchToNodeSpace(touch);
    // In the tool steps a finger is followed only if it began on the dish; the knot pull may begin
    // anywhere. The guide hand's steps need a tap alone, so they follow nothing.
    switch (step_) {
        case Step::Holes:
        case Step::Thread:
            if (tapDish(p)) gesture_.follow(touch);
            break;
        case Step::PullKnot:
            gesture_.follow(touch);
            break;
        case Step::Ready:
            break;
        default:
            tapGuideHand(p);
            break;
    }
    tapNextButton(p);
}

void Phase3_Knot::tapGuideHand(Vec2 p) {
    // Each accepted tap hides the hand, so a quick second tap is ignored until moveGuideHand shows
    // it again.
    if (!guideHand_->isVisible() || !ScreenNodes::holds(guideHand_, p)) return;
    if (step_ == Step::TurnOver) {
        burst(guideHand_->getPosition(), 0);
        guideHand_->setVisible(false);
        enterStep(Step::Holes);
        return;
    }
    for (const KnotTap& tap : kKnotTaps) {
        if (tap.at != step_) continue;
        // The burst must come before enterStep, which may move the hand to its next place straight
        // away.
        if (tap.burst) burst(guideHand_->getPosition(), 0.2f);
        play(tap.sound);
        guideHand_->setVisible(false);
        fadeThreads(tap.threadOut, tap.threadIn);
        enterStep(after(step_));
        if (tap.praise) apprecationVocal();
        // Leaving the loop here matters: enterStep has changed step_, and going on would let the
        // next row match it. One tap in FirstKnot would then run SecondKnot and LastKnot too.
        return;
    }
}

// Picks up the pin (holes) or the end of the thread; the round hints show where it goes.
bool Phase3_Knot::tapDish(Vec2 p) {
    // Returns true only when a tool was taken, which tells ccTouchesBegan to follow the finger.
    if (!dishHitArea_->isVisible() || !ScreenNodes::holds(dishHitArea_, p)) return false;
    play(GameSound::Tap);
    if (step_ == Step::Holes) {
        dishPin_->stopAllActions();
        // Hints 1 to kHoles belong to the holes, one ahead of the mark's index, and hint 5 to the
        // thread. Holes already made get no hint after a new pick-up.
        for (int k = 0; k < kHoles; ++k)
            if (holeMarks_[k]->getOpacity() != kHoleMade)
                hintObjForDot[k + 1]->RoundHint(holeMarks_[k]->getPosition(), 0);
    } else {
        dishThread_->stopAllActions();
        hintObjForDot[5]->RoundHint(designPoint(511, 548), 0);
    }
    // From here the player has the tool, although it stays in the dish until carryTool picks it up
    // on the first move.
    holding_ = true;
    return true;
}

bool Phase3_Knot::tapNextButton(Vec2 p) {
    if (!ScreenNodes::holds(nextButton_, p) || nextButton_->getOpacity() != 255) return false;
    // The claim comes before any side effect, so a tap that is refused neither saves the kite nor
    // starts the press.
    if (!gate().claimLeave()) return false;
    setting_knot->DisabledPanel();
    play(GameSound::Tap);
    Ph3_PartObj->setVisible(false);
    getOnlyKite();
    SaveKite();
    Routes::prefetch(Route::Walk);  // parsed during the button's second, not in the walk's frame
    const float s = POSXY_MEAN();
    // Ends the breathing begun in Ready, which would otherwise fight the press over the button's
    // scale.
    nextButton_->stopAllActions();
    nextButton_->runAction(Sequence::create(ScaleTo::create(0.5f, 0.95f * s),
                                            ScaleTo::create(0.5f, s),
                                            CallFunc::create(this, &Phase3_Knot::NextCall)));
    return true;
}

// Runs a second after the tap (0.5 + 0.5), using the leave already claimed in tapNextButton.
void Phase3_Knot::NextCall() {
    gate().leave(Routes::scene(Route::Walk), kFadeToWalk);
}

// --- drags ---------------------------------------------------------------------------------

void Phase3_Knot::ccTouchesMoved(const TouchSet& touches) {
    const Touch* touch = gesture_.moved(touches);
    if (!touch) return;
    const Vec2 p = convertTouchToNodeSpace(touch);
    switch (step_) {
        case Step::Holes:
            // The step can be Holes with no tool in hand, for example after the tool has gone back
            // into the dish.
            if (holding_) movePin(p);
            break;
        case Step::Thread:
            moveThread(p);
            break;
        case Step::PullKnot:
            pullKnot(p);
            break;
        default:
            break;
    }
}

void Phase3_Knot::movePin(Vec2 p) {
    showPanelAndNext(false);
    const Rect tip = carryTool(pinTool_, p, {-111, 22});
    // The opacity test skips holes already made; one move may pierce more than one hole if the
    // tip's box touches them.
    for (int k = 0; k < kHoles; ++k)
        if (tip.intersectsRect(holeMarks_[k]->getBoundingBox()) && holeMarks_[k]->getOpacity() == 0)
            pierce(k);
}

// The tool follows 80 above the finger (picked up out of the dish on the first move); its tip
// lies `tip` away from it. Gives the tip's box.
Rect Phase3_Knot::carryTool(int tool, Vec2 finger, Vec2 tip) {
    dishHand_->setVisible(false);
    // With both layout factors at 1, a finger at (500, 300) puts the pin at (500, 380) and, with
    // the offset (-111, 22), its tip at (389, 402). The tip and not the finger is what must meet a
    // hole.
    const Vec2 at{finger.x, finger.y + 80 * POSY()};
    if (toolDish_.isHolding())
        toolDish_.carry(at);
    else
        toolDish_.pickUp(tool, at);
    toolTip_->setPosition(at.x + tip.x * POSX(), at.y + tip.y * POSY());
    return toolTip_->getBoundingBox();
}

// Made at once, so that a second move within the same frame cannot make it again.
void Phase3_Knot::pierce(int k) {
    runAction(CCSoundAction::create(kHoleSound, 0.3f));
    burst(holeMarks_[k]->getPosition(), 0.1f);
    holeMarks_[k]->setOpacity(kHoleMade);
    hintObjForDot[k + 1]->HideRoundHint();
    apprecationVocal();
}

void Phase3_Knot::moveThread(Vec2 p) {
    showPanelAndNext(false);
    if (!holding_) return;
    const Rect tip = carryTool(threadTool_, p, {-1, 75});
    // The position follows the layout factors but the 5 by 5 size does not.
    const Rect hole{517 * POSX(), 546 * POSY(), 5, 5};
    if (!tip.intersectsRect(hole) || threads_[0]->getOpacity() != 0) return;
    burst(designPoint(517, 545), 0.2f);
    play(kThreadSound);
    hintObjForDot[5]->HideRoundHint();
    // The dish takes the thread back and holding_ is cleared before the step changes, so lifting
    // the finger later does not run putToolBack.
    toolDish_.putBack();
    threads_[0]->runAction(FadeTo::create(kThreadFade, 255));
    holding_ = false;
    enterStep(Step::PullThrough);
    apprecationVocal();
}

// The finger must stop where both ends of the thread meet.
void Phase3_Knot::pullKnot(Vec2 p) {
    showPanelAndNext(false);
    // The finger's box must overlap both targets in the same move. With factors of 1 that puts p.x
    // between about 827 and 872 and p.y between about 299 and 396. Reaching this area is enough;
    // the finger need not lift.
    const Rect finger{p.x, p.y, 50, 50};
    if (!finger.intersectsRect({877 * POSX(), 349 * POSY(), 50, 50}) ||
        !finger.intersectsRect({822 * POSX(), 346 * POSY(), 50, 50}))
        return;
    burst(dragHand_->getPosition(), 0.2f);
    play(kThreadSound);
    dragHand_->setVisible(false);
    fadeThreads(2, 3);
    enterStep(Step::FirstKnot);
    apprecationVocal();
}

void Phase3_Knot::ccTouchesEnded(const TouchSet& touches) {
    // Null for a touch that is not the followed one, so a second finger lifting does not end the
    // drag.
    const Touch* touch = gesture_.ended(touches);
    if (!touch) return;
    const Vec2 p = convertTouchToNodeSpace(touch);
    // Takes the tip's box away from the kite, where it was left by the last move.
    toolTip_->setPosition(kParked);
    showPanelAndNext(true);
    if (holding_ && (step_ == Step::Holes || step_ == Step::Thread)) putToolBack();
    log("ccp(POSX*%2.0f,POSY*%2.0f)", p.x, p.y);
}

// The tool goes back into the dish; the holes made so far stay. The next pick-up needs a tap.
void Phase3_Knot::putToolBack() {
    holding_ = false;
    toolDish_.putBack();
    if (step_ == Step::Holes) {
        pulseInDish(dishPin_);
        // Hides all the hole hints, including those of holes already pierced; tapDish shows the
        // ones still needed again.
        for (int k = 1; k <= kHoles; ++k) hintObjForDot[k]->HideRoundHint();
    } else {
        hintObjForDot[5]->HideRoundHint();
        pulseInDish(dishThread_);
    }
    dishHand_->setVisible(true);
}

// --- small shared moves ----------------------------------------------------------------------

void Phase3_Knot::apprecationVocal() {
    // Praise plays about one time in three, so it does not follow every success.
    if (Random::shared().next() % 3 == 0) play(kPraise);
}

// Drags call this with false at each move, and ccTouchesEnded with true, so neither control lies
// under a working finger.
void Phase3_Knot::showPanelAndNext(bool on) {
    setting_knot->setVisible(on);
    nextButton_->setVisible(on);
}

// The hand shows at its new place after `delay`. Its hop keeps the point it started from, so
// it is started again there.
void Phase3_Knot::moveGuideHand(Vec2 to, float delay) {
    // Also cancels a Show left over from an earlier call. The hand is not hidden here: this relies
    // on the tap that last used it having done so, or it would jump in full view.
    guideHand_->stopAllActions();
    guideHand_->setPosition(to);
    guideHand_->runAction(Sequence::create(DelayTime::create(delay), Show::create()));
    Motions::runHopping(guideHand_, 0.8f, 5, 2);
}

// Cross-fades two stages, counted from 1, over the same 0.3 s, so the thread seems to change shape
// in place.
void Phase3_Knot::fadeThreads(int out, int in) {
    threads_[out - 1]->runAction(FadeTo::create(kThreadFade, 0));
    threads_[in - 1]->runAction(FadeTo::create(kThreadFade, 255));
}

void Phase3_Knot::burst(Vec2 at, float delay) {
    Ph3_PartObj->ResetParticle(false, at, delay);
}

void Phase3_Knot::voice(const char* file, float delay, float seconds) {
    // Runs on the scene itself, so the step goes on without waiting for the voice.
    runAction(Sequence::create(DelayTime::create(delay), CCSoundAction::create(file, seconds)));
}
