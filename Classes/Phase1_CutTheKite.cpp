/*
 * Runs the cutting scene, where the player picks a paper and a shape in two pop-up panels, then
 * drags a finger along the outline until the kite is free. step_ decides which handler gets a new
 * touch, and cornersPassed_ tracks the cut: 0 leaves the choices open, and each marker reached
 * swaps in a paper with one more piece gone. The canvas is a snapshot of table, paper and guide,
 * so reset() has to follow a change to those pictures. WhichPaper and WhichShape carry the choice
 * on to the stick scene.
 */
#include "Phase1_CutTheKite.h"
#include "Phase1_CutTheKiteParts.h"
#include "GameSounds.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "CCSoundAction.h"
#include "GameGlobals.h"
#include "HintAnimation.h"
#include "KiteTables.h"
#include "LabelWrapText.h"
#include "ParticleSetup.h"
#include "Routes.h"
#include "ScreenLayout.h"
#include "ScreenNodes.h"
#include "SettingPanel.h"
#include "Motions.h"
#include "VexMultiLanguageString.h"
#include "actions/Actions.h"
#include "audio/SoundEngine.h"
#include "core/Director.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "render/Label.h"
#include "render/RenderTarget.h"
#include "render/TextureCache.h"
#include "render/Sprite.h"

using namespace gust;

using namespace Phase1_CutTheKiteParts;

// ---------------------------------------------------------------------------------------------
// Building the scene
// ---------------------------------------------------------------------------------------------

const ScreenStartup Phase1_CutTheKite::kStartup = {
    .screen = "Phase1_CutTheKite",
    .reportedName = "Breezle: Phase 1-Cut the kits",
    .runningLevel = 1,
    .textureCache = CacheEmptied::AtStart,
    .touch = {{.after = InputSwitch::kAtHead, .on = true}},
    .backKeyAfter = {2.0f},
    .viewScale = ViewScale::Variant::Logging,
    .levelMap = {.level = 2, .resetsPaperAndShape = false},
    .effectRelease = EffectRelease::StopThatEffect,
};

// Both globals go back to 1 so that a replay does not start with the choice of the last round. If
// initHead fails, nothing has been built or changed.
bool Phase1_CutTheKite::init() {
    if (!initHead()) return false;
    WhichPaper = 1;
    WhichShape = 1;

    setting_ph1 = SettingPanel::create();
    addChild(setting_ph1, 100000);

    hint_ = HintAnimation::create();
    addChild(hint_, 6);
    particles_ = ParticleSetup::create();
    addChild(particles_, 100);

    buildTable();
    buildPaperNodes();
    buildButtons();
    paperPanel_ = buildPanel("Choose Your Kite Paper", 350, "Phase1_CTK_Paper_Tumb_%d.png", 1);
    shapePanel_ = buildPanel("Choose Your Kite Shape", 340, "Phase1_CTK_shape_%d.png", 0);
    CreateVertext();

    buildCutter();
    // The members and the globals must hold the same pair: picture names in this scene are built
    // from the members, while the stick scene reads the globals.
    chosenPaper_ = chosenShape_ = 1;
    WhichPaper = WhichShape = 1;

    startIntroduction();
    initTail();
    return true;
}

void Phase1_CutTheKite::startIntroduction() {
    hint_->BlinkHint(marker_[0]->getPosition() + Vec2{35 * POSX(), -40 * POSY()});
    playVoiceAfter(kPaperVoice, kVoiceDelay);
    for (Sprite* button : {paperButton_, shapeButton_}) {
        // Each button waits its own 2 to 4 s, so the two do not breathe in step.
        uint32_t r = Random::shared().next();
        // Dividing by 2 to the power 32 brings r into the range 0 to 1. For example, r =
        // 2147483648 gives 0.5 and so a wait of 3 s.
        Motions::runBreathing(button, 0.5f, 0.9f, 1,
                              2.0f + 2.0f * static_cast<float>(r / 4294967296.0));
    }
}

// ---------------------------------------------------------------------------------------------
// The snapshot and the brush
// ---------------------------------------------------------------------------------------------

void Phase1_CutTheKite::reset() {
    // Drawn in list order, so the guide ends up on top of the paper. The redraw also discards the
    // brush stamps made so far.
    canvas_.redraw({background_, paper_, cutGuide_});
}

void Phase1_CutTheKite::drawTexture() {
    canvas_.stamp(brush_);
}

// ---------------------------------------------------------------------------------------------
// Touches
// ---------------------------------------------------------------------------------------------

bool Phase1_CutTheKite::isIdle(Node* node) {
    // A button still playing its press animation counts as busy, so a second tap cannot start
    // another close.
    return node->getNumberOfRunningActions() == 0;
}

// Returns the 1-based choice, the same number the picture names use, or 0 when no idle button lies
// under the finger, which lets callers test the result directly.
int Phase1_CutTheKite::choiceUnderTouch(const ChoicePanel& panel) const {
    for (int k = 1; k <= kChoices; ++k) {
        Sprite* button = panel.button[k - 1];
        if (ScreenNodes::holds(button, touchPoint_) && isIdle(button)) return k;
    }
    return 0;
}

void Phase1_CutTheKite::ccTouchesBegan(const TouchSet& touches) {
    const Touch* touch = gesture_.beginGesture(touches);
    if (!touch) return;
    touchPoint_ = convertTouchToNodeSpace(touch);
    switch (step_) {
        case Step::PaperPanel:
            return touchBeganPaperPanel();
        case Step::ShapePanel:
            return touchBeganShapePanel();
        case Step::Table:
            return touchBeganNoPanel();
        case Step::Leaving:
            return;
    }
}

void Phase1_CutTheKite::touchBeganPaperPanel() {
    Sprite* close = paperPanel_.closeButton;
    if (ScreenNodes::holds(close, touchPoint_) && isIdle(close)) {
        // Touch stays off through the press and comes back through the timer that enterStep starts
        // when the panel closes.
        setTouchEnabled(false);
        SoundEngine::shared().playEffect(GameSound::Tap);
        close->runAction(press());
        scheduleOnce([this](float) { PaperLayerClose(); }, 0.3f, "PaperLayerClose");
    }
    if (int k = choiceUnderTouch(paperPanel_)) choosePaper(k);
}

void Phase1_CutTheKite::choosePaper(int k) {
    SoundEngine::shared().playEffect(GameSound::Tap);
    setTouchEnabled(false);
    scheduleOnce(&Phase1_CutTheKite::setTouchOn, kTouchBackAfter);
    paperPanel_.button[k - 1]->runAction(
        Sequence::create(press(), CallFunc::create(this, &Phase1_CutTheKite::PaperLayerClose)));
    paper_->setVisible(true);
    paper_->setTexture(format("Phase1_CTK_Paper_%d.png", k));
    particles_->ResetParticle(false, paper_->getPosition(), 0.5f);
    chosenPaper_ = WhichPaper = k;
    // Has to follow setTexture, because the snapshot copies whatever paper_ shows at that moment.
    reset();
}

void Phase1_CutTheKite::touchBeganShapePanel() {
    Sprite* close = shapePanel_.closeButton;
    if (ScreenNodes::holds(close, touchPoint_) && isIdle(close)) {
        setTouchEnabled(false);
        SoundEngine::shared().playEffect(GameSound::Tap);
        sayShapeVoiceOnce();
        close->runAction(
            Sequence::create(press(), CallFunc::create(this, &Phase1_CutTheKite::ShapeLayerClose)));
    }
    if (int k = choiceUnderTouch(shapePanel_)) chooseShape(k);
}

// Unlike choosePaper, this starts no touch timer of its own. The press ends in ShapeLayerClose,
// and enterStep turns touch back on from there.
void Phase1_CutTheKite::chooseShape(int k) {
    SoundEngine::shared().playEffect(GameSound::Tap);
    setTouchEnabled(false);
    shapePanel_.button[k - 1]->runAction(
        Sequence::create(press(), CallFunc::create(this, &Phase1_CutTheKite::ShapeLayerClose)));
    particles_->ResetParticle(false, paper_->getPosition(), 0.5f);
    cutGuide_->setVisible(true);
    cutGuide_->setTexture(format("Phase1_CTK_Paper_Cutted%d.png", k));
    shapeDrawing_->setTexture(format("Phase1_CTK_Paper_Draw_%d.png", k));
    chosenShape_ = WhichShape = k;
    // A fresh path: the new outline replaces the old one, it never adds to it.
    path_.clear();
    SetShape();
    // Comes after the guide has its new picture; otherwise the snapshot would still show the
    // previous outline.
    reset();
}

// Paper and shape can be reopened only while no corner is passed, as the pieces and the path
// belong to one pair. The next button is tested by its opacity, which cutComplete raises to 255,
// and not by isIdle, since its breathing action would make it look busy.
void Phase1_CutTheKite::touchBeganNoPanel() {
    if (cornersPassed_ == 0 && ScreenNodes::holds(paperButton_, touchPoint_)) {
        openPanel(Step::PaperPanel);
    } else if (cornersPassed_ == 0 && ScreenNodes::holds(shapeButton_, touchPoint_)) {
        openPanel(Step::ShapePanel);
    } else if (ScreenNodes::holds(nextButton_, touchPoint_) && nextButton_->getOpacity() == 255) {
        if (setting_ph1) setting_ph1->DisabledPanel();
        SoundEngine::shared().playEffect(GameSound::Tap);
        goToStickScene();
    }
}

// The only place the step changes.
void Phase1_CutTheKite::enterStep(Step next) {
    step_ = next;
    if (next == Step::Leaving) return;
    // This timer undoes the setTouchEnabled(false) of openPanel and of the ways to close a panel.
    // Without it the scene would stay deaf after the first panel.
    scheduleOnce(&Phase1_CutTheKite::setTouchOn, kTouchBackAfter);
    popupBackdrop_->setVisible(next != Step::Table);
}

// Table and Leaving both report NoPanel.
int Phase1_CutTheKite::panelState() const {
    switch (step_) {
        case Step::PaperPanel:
            return PaperPanelOpen;
        case Step::ShapePanel:
            return ShapePanelOpen;
        default:
            return NoPanel;
    }
}

void Phase1_CutTheKite::openPanel(Step panel) {
    const bool paper = panel == Step::PaperPanel;
    SoundEngine::shared().playEffect(GameSound::Tap);
    (paper ? paperButton_ : shapeButton_)->runAction(press());
    enterStep(panel);
    // Switching touch off after enterStep is fine, because that call has only scheduled the switch
    // back on. The pause covers the start of the panel's growth.
    setTouchEnabled(false);
    (paper ? paperPanel_ : shapePanel_)
        .layer->runAction(EaseBackOut::create(ScaleTo::create(kPanelSeconds, 1)));
}

// The step and the backdrop change at once, while the layer is still shrinking. The scale reaches
// 0 only at the end, and keyBackClicked takes a panel for open until then.
void Phase1_CutTheKite::closePanel(ChoicePanel& panel) {
    enterStep(Step::Table);
    panel.layer->runAction(EaseBackIn::create(ScaleTo::create(kPanelSeconds, 0)));
}

void Phase1_CutTheKite::PaperLayerClose() {
    closePanel(paperPanel_);
}

void Phase1_CutTheKite::ShapeLayerClose() {
    closePanel(shapePanel_);
}

// Reached from the close button and from the back key; the flag keeps the voice from being
// repeated when the panel is opened and closed again.
void Phase1_CutTheKite::sayShapeVoiceOnce() {
    if (shapeVoiceSaid_) return;
    shapeVoiceSaid_ = true;
    playVoiceAfter(kShapeVoice, kVoiceDelay);
}

void Phase1_CutTheKite::ccTouchesEnded(const TouchSet& touches) {
    const Touch* touch = gesture_.ended(touches);
    if (!touch) return;
    touchPoint_ = convertTouchToNodeSpace(touch);
    log("ccp(POSX*%.0f,POSY*%.0f)", touchPoint_.x, touchPoint_.y);
    // Brings back what cutStep hides while the finger is cutting.
    showPanelAndNext(true);
}

void Phase1_CutTheKite::showPanelAndNext(bool on) {
    if (setting_ph1) setting_ph1->setVisible(on);
    nextButton_->setVisible(on);
}

// ---------------------------------------------------------------------------------------------
// Cutting
// ---------------------------------------------------------------------------------------------

void Phase1_CutTheKite::ccTouchesMoved(const TouchSet& touches) {
    const Touch* touch = gesture_.moved(touches);
    if (!touch) return;
    touchPoint_ = convertTouchToNodeSpace(touch);
    // With a panel open, a drag still updates touchPoint_ but never reaches the cut.
    if (step_ != Step::Table) return;
    cutStep();
}

// Handles one move of the finger: it tests the finger against the next path point, stamps the cut
// up to it, then checks whether a marker has been reached. At most one path point is taken per
// move.
void Phase1_CutTheKite::cutStep() {
    probe_->setPosition(touchPoint_);
    // Stops when the path is used up: with 10 points, index 9 still goes on and index 10 returns.
    // An empty path returns here too, before next() is asked for a point.
    if (path_.index() + 1 > path_.size()) return;
    Vec2 next = path_.next();
    // The finger must be on the next point: a finger that jumps ahead cuts nothing.
    Rect target(next.x - 20 * POSX(), next.y - 20 * POSY(), 40 * POSX(), 40 * POSY());
    // The target is 40 by 40 design units around the point, so at scale 1 a point at (300, 200)
    // covers 280 to 320 and 180 to 220. The probe's whole box counts, which widens the reach by
    // half its size.
    if (!target.intersectsRect(probe_->getBoundingBox())) return;

    showPanelAndNext(false);
    playThrottledEffect(kCutSound);

    if (brush_->getPosition().distance(next) <= 1) return;
    stampTo(next);
    path_.advance();

    // With cornerCount_ = 4, the value 0 marks the first stamp, 1 to 3 wait for the marker of that
    // index, and 4 waits for marker 0 again, where the outline closes. cutComplete leaves 5, which
    // matches no branch. The kMarkers test keeps the index inside the marker array.
    if (cornersPassed_ == 0) {
        firstCutStep();
    } else if (cornersPassed_ == cornerCount_) {
        if (brush_->getBoundingBox().intersectsRect(marker_[0]->getBoundingBox())) cutComplete();
    } else if (cornersPassed_ < cornerCount_ && cornersPassed_ < kMarkers) {
        if (brush_->getBoundingBox().intersectsRect(marker_[cornersPassed_]->getBoundingBox()))
            cornerReached(cornersPassed_);
    }
}

// One stamp per window point of distance; the brush stops a point or two short of `target`.
void Phase1_CutTheKite::stampTo(Vec2 target) {
    canvas_.beginStroke();
    forEachStamp(brush_->getPosition(), target, StrokeOrder::ForwardStopShort, [this](Vec2 at) {
        // The brush node itself moves, so its position after the loop is where the next stroke
        // begins and what the marker tests in cutStep use.
        brush_->setPosition(at);
        canvas_.stamp(brush_);
    });
    canvas_.endStroke();
}

void Phase1_CutTheKite::firstCutStep() {
    hint_->HideHint();
    // Paper and shape are settled once the cut has begun.
    for (Sprite* button : {paperButton_, shapeButton_}) {
        button->stopAllActions();
        button->setOpacity(kDimmed);
        markButton(button, false);
    }
    marker_[0]->setTexture(kMarkerOn);
    // The cut starts at marker 0, so that marker counts as passed at once. Leaving 0 also locks
    // the paper and shape buttons in touchBeganNoPanel.
    cornersPassed_ = 1;
    prefetchCorner(1);
    if (!cutVoiceSaid_) {
        cutVoiceSaid_ = true;
        playVoiceAfter(kCutVoice, kVoiceDelay);
    }
}

void Phase1_CutTheKite::cornerReached(int k) {
    setTouchEnabled(false);
    marker_[k]->setTexture(kMarkerOn);
    showPanelAndNext(true);
    // Must run before cornersPassed_ goes up, because RemoveParts takes the picture number from
    // it. At k = 2 it shows the pictures numbered 2, then the counter becomes 3 and the pictures
    // for 3 are fetched.
    RemoveParts();
    // Puts the brush exactly on the marker, so the next edge is cut from the corner and not from
    // where the last stroke stopped short.
    brush_->setPosition(marker_[k]->getPosition());
    path_.skip(kCornerSkip);
    ++cornersPassed_;
    prefetchCorner(cornersPassed_);
}

std::string Phase1_CutTheKite::wholePaperPicture(int k) const {
    return format("Phase1_CTK_Paper%d_Shape%d_whole_%d.png", chosenPaper_, chosenShape_, k);
}

// Shape comes before paper here, the reverse of wholePaperPicture. Paper 2, shape 3 and corner 1
// give "ShapePaperCut_321" here and "Paper2_Shape3_whole_1" there.
std::string Phase1_CutTheKite::cutPiecePicture(int k) const {
    return format("Phase1_CTK_ShapePaperCut_%d%d%d.png", chosenShape_, chosenPaper_, k);
}

// Both window-sized pictures of the next corner are decoded while its edge is traced, so that
// reaching the corner does not wait for them.
void Phase1_CutTheKite::prefetchCorner(int k) {
    if (k < 1 || k > cornerCount_) return;
    // The names come from the same two builders RemoveParts uses; a name that differed would load
    // a picture nobody asks for.
    TextureCache::shared().addImage(wholePaperPicture(k));
    TextureCache::shared().addImage(cutPiecePicture(k));
}

// Takes away the piece numbered cornersPassed_, for both a corner on the way and the last one.
// Callers switch touch off first and rely on the timer at the end to restore it.
void Phase1_CutTheKite::RemoveParts() {
    int k = cornersPassed_;
    SoundEngine& sound = SoundEngine::shared();
    // Cuts off the previous praise, so that two corners reached quickly do not talk over each
    // other.
    sound.stopEffect(praiseSoundId_);
    // The remainder runs from 0 to 9, so adding 1 gives files 1 to 10.
    int praise = static_cast<int>(Random::shared().next() % 10) + 1;
    praiseSoundId_ = sound.playEffect(format("Phase1_CTK_Appretioation%d.mp3", praise));
    sound.playEffect(kCornerSound);

    paper_->setTexture(wholePaperPicture(k));

    // The last piece ended transparent and a tenth too large, or may still be fading, so its
    // actions, scale and opacity are all restored before the new one is shown.
    cutPiece_->stopAllActions();
    cutPiece_->setScale(POSX(), POSY());
    cutPiece_->setTexture(cutPiecePicture(k));
    cutPiece_->setOpacity(255);
    cutPiece_->runAction(
        Spawn::create(FadeOut::create(0.5f), ScaleTo::create(0.5f, 1.1f * POSX(), 1.1f * POSY())));

    particles_->ResetParticle(false, paper_->getPosition(), 0);
    // Rebuilt from the paper without the piece: the cut line goes with it.
    reset();
    scheduleOnce(&Phase1_CutTheKite::setTouchOn, kTouchBackAfter);
}

void Phase1_CutTheKite::cutComplete() {
    showPanelAndNext(true);
    setTouchEnabled(false);
    gesture_.release();  // the next button answers any finger
    // Has to run while cornersPassed_ still equals cornerCount_, since that value selects the last
    // piece. Only afterwards does the counter go one past the end.
    RemoveParts();
    particles_->ResetParticle(true, paper_->getPosition(), 0);
    cornersPassed_ = cornerCount_ + 1;
    probe_->setScale(0);
    brush_->setScale(0);

    // Full opacity is the condition touchBeganNoPanel checks, so this line is what makes the
    // button work.
    nextButton_->setOpacity(255);
    markButton(nextButton_);
    Motions::runBreathing(nextButton_, 0.5f, 0.9f);

    shapeDrawing_->setVisible(false);
    for (Sprite* m : marker_) m->setVisible(false);
}

void Phase1_CutTheKite::goToStickScene() {
    // The step changes only if the gate accepts the departure. When it refuses, the step stays at
    // Table and the next button can be pressed again.
    if (gate().leave(Routes::scene(Route::Sticks), 1.5f)) step_ = Step::Leaving;
}

// ---------------------------------------------------------------------------------------------
// Back key, timers, voices
// ---------------------------------------------------------------------------------------------

void Phase1_CutTheKite::keyBackClicked() {
    // A scale other than 0 means the panel is open or still moving. The shape panel is checked
    // first, then the standard back action runs if the paper panel is at 0 as well; what remains
    // is an open paper panel.
    if (shapePanel_.layer->getScaleX() != 0) {
        setTouchEnabled(false);
        sayShapeVoiceOnce();
        closeByBackKey(shapePanel_, &Phase1_CutTheKite::ShapeLayerClose);
    } else if (paperPanel_.layer->getScaleX() == 0) {
        ScreenFlow::standardBackKey(this, gate());
    } else {
        setTouchEnabled(false);
        closeByBackKey(paperPanel_, &Phase1_CutTheKite::PaperLayerClose);
    }
}

// Plays a short animation on the close button before calling the given method: 0.1 + 0.2 = 0.3 s,
// the same wait as after a tap on the paper panel's close button.
void Phase1_CutTheKite::closeByBackKey(ChoicePanel& panel, void (Phase1_CutTheKite::*close)()) {
    float s = meanScale();
    panel.closeButton->runAction(Sequence::create(ScaleTo::create(0.1f, s),
                                                  EaseBackOut::create(ScaleTo::create(0.2f, s)),
                                                  CallFunc::create(this, close)));
}

// Takes a float because the scheduler passes the elapsed time, which is not needed here.
void Phase1_CutTheKite::setTouchOn(float) {
    setTouchEnabled(true);
}

void Phase1_CutTheKite::Set_Keypad_On(float) {
    setKeypadEnabled(true);
}

// Voices stand on the scene's own layer, so leaving by the back key cuts them off.
void Phase1_CutTheKite::playVoiceAfter(const char* file, float delay) {
    // Each call starts a sequence of its own, so the delay counts from the call and a second voice
    // does not wait for the first.
    runAction(
        Sequence::create(DelayTime::create(delay), CCSoundAction::create(file, kVoiceSeconds)));
}
