#include "Phase1_CutTheKite.h"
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
#include "Phase1_CreateTheKite.h"
#include "ScreenLayout.h"
#include "SettingPanel.h"
#include "VexMultiLanguageString.h"
#include "actions/Actions.h"
#include "audio/SoundEngine.h"
#include "core/Director.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "render/Label.h"
#include "render/RenderTarget.h"
#include "render/Sprite.h"

using namespace gust;

namespace {

constexpr const char* kCutSound = "CUT.mp3";
constexpr const char* kPaperVoice = "SELECT THE PAPER YOU LOVE .mp3";
constexpr const char* kShapeVoice = "SELECT THE SHAPE OF YOUR KITE .mp3";
constexpr const char* kCutVoice = "ITS TIME TO CUT THE PAPER IN CORRECT SHAPE .mp3";
constexpr const char* kCornerSound = "CORNER TAP APPLY.mp3";
constexpr const char* kMarkerOff = "Phase1_CTK_Paper_off.png";
constexpr const char* kMarkerOn = "Phase1_CTK_Paper_on.png";
constexpr float kVoiceSeconds = 2.48f;
constexpr float kVoiceDelay = 0.5f;
constexpr float kTouchBackAfter = 0.5f;
constexpr float kPanelSeconds = 0.5f;
constexpr uint8_t kDimmed = 150;
constexpr int kCornerSkip = 7;  // path points around a corner that the cut jumps over

// The five choice buttons of a panel, for choices 1 to 5.
constexpr Vec2 kChoiceAt[Phase1_CutTheKite::kChoices] = {
    {312, 500}, {712, 500}, {512, 374}, {312, 240}, {712, 240}};

std::string format(const char* pattern, int a, int b = 0, int c = 0) {
    char buf[128];
    std::snprintf(buf, sizeof buf, pattern, a, b, c);
    return buf;
}

float meanScale() {
    return POSXY_MEAN();
}

Vec2 centre() {
    return designPoint(512, 384);
}

// A design-grid picture at a design point, scaled by the layout factors.
Sprite* placed(const std::string& file, float x, float y) {
    Sprite* s = Sprite::create(file);
    s->setPosition(designPoint(x, y));
    s->setScale(POSX(), POSY());
    return s;
}

// The press every button gives: gone in 0.1 s, back with a small overshoot in 0.2 s.
FiniteTimeAction* press() {
    return Sequence::create(ScaleTo::create(0.1f, 0),
                            EaseBackOut::create(ScaleTo::create(0.2f, meanScale())));
}

// Waits a while, then breathes once: the idle pulse of the scene's buttons.
ActionInterval* pulse(float delay) {
    float s = meanScale();
    return RepeatForever::create(Sequence::create(
        DelayTime::create(delay), ScaleTo::create(0.5f, 0.9f * s), ScaleTo::create(0.5f, s)));
}

bool contains(Node* node, Vec2 p) {
    return node && node->getBoundingBox().containsPoint(p);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Building the scene
// ---------------------------------------------------------------------------------------------

const ScreenStartup Phase1_CutTheKite::kStartup = {
    "Phase1_CutTheKite",         "Breezle: Phase 1-Cut the kits", 1,
    CacheEmptied::AtStart,       {{InputSwitch::kAtHead, true}},  {2.0f},
    ViewScale::Variant::Logging, LevelMapEntry{2, false},         EffectRelease::StopThatEffect};

bool Phase1_CutTheKite::init() {
    if (!initHead()) return false;
    WhichPaper = 1;
    WhichShape = 1;

    setting_ph1 = SettingPanel::create();
    addChild(setting_ph1, 100000);

    hint = HintAnimation::create();
    addChild(hint, 6);
    particles = ParticleSetup::create();
    addChild(particles, 100);
    path.reserve(kPathCapacity);

    buildTable();
    buildPaperNodes();
    buildButtons();
    paperPanel = buildPanel("Choose Your Kite Paper", 350, "Phase1_CTK_Paper_Tumb_%d.png", 1);
    shapePanel = buildPanel("Choose Your Kite Shape", 340, "Phase1_CTK_shape_%d.png", 0);
    CreateVertext();

    brush = Sprite::create("fire.png");
    brush->setPosition(pathPoint(0));
    brush->setScale(meanScale());
    // Erases: each stamp multiplies the snapshot's alpha by (1 - brush alpha).
    brush->setBlendFunc({BlendFactor::Zero, BlendFactor::OneMinusSrcAlpha});
    addChild(brush, -1);

    Size win = Director::getInstance()->getWinSize();
    snapshot =
        RenderTarget::create(static_cast<int>(1024 * POSX(win)), static_cast<int>(768 * POSY(win)));
    if (snapshot) {
        snapshot->setPosition(centre());
        snapshot->getSprite()->setBlendFunc(BlendFunc::ALPHA_NON_PREMULTIPLIED);
        addChild(snapshot, 4);
    }
    reset();

    probe = placed(kMarkerOff, 0, 0);
    probe->setPosition(marker[0]->getPosition());
    probe->setVisible(false);
    addChild(probe, 0);
    chosenPaper = chosenShape = 1;
    WhichPaper = WhichShape = 1;

    startIntroduction();
    initTail();
    return true;
}

void Phase1_CutTheKite::buildTable() {
    background = placed("Phase1_MTK_BGIPAD.png", 512, 384);
    addChild(background, 0);
    const struct {
        const char* file;
        float x, y;
    } decor[] = {{"Phase1_MTK_book.png", 1011, 483},
                 {"Phase1_MTK_round_tahres.png", 63, 291},
                 {"Phase1_MTK_scissor.png", 76, 678},
                 {"Phase1_MTK_scle.png", 947, 243},
                 {"Phase1_MTK_thread.png", 110, 347}};
    for (const auto& d : decor) addChild(placed(d.file, d.x, d.y), 5);
}

// The sheet on the table. The solid outline lies above the paper and the dashed guide, but
// under the snapshot: it shows only where the brush has worn the snapshot away, as the cut.
void Phase1_CutTheKite::buildPaperNodes() {
    paper = placed("Phase1_CTK_Paper_1.png", 512, 384);
    addChild(paper, 0);
    cutPiece = placed("Phase1_CTK_Paper_1.png", 512, 384);
    cutPiece->setOpacity(0);
    addChild(cutPiece, 5);
    cutGuide = placed("Phase1_CTK_Paper_Cutted1.png", 512, 384);
    addChild(cutGuide, 0);
    shapeDrawing = placed("Phase1_CTK_Paper_Draw_1.png", 512, 384);
    addChild(shapeDrawing, 0);
}

void Phase1_CutTheKite::buildButtons() {
    paperButton = placed("Phase1_CTK_kite_paper.png", 71, 263);
    addChild(paperButton, 5, kPaperButtonTag);
    shapeButton = placed("Phase1_CTK_kite_shape.png", 953, 263);
    addChild(shapeButton, 5, kShapeButtonTag);
    nextButton = placed("Phase1_CTK_next.png", 975, 714);
    nextButton->setOpacity(kDimmed);
    addChild(nextButton, 5, kNextButtonTag);
    popupBackdrop = placed("Complete_PopupBg.png", 512, 384);
    addChild(popupBackdrop, 6);
}

Phase1_CutTheKite::ChoicePanel Phase1_CutTheKite::buildPanel(const char* title, float titleWidth,
                                                             const char* thumbnailFormat,
                                                             float scale) {
    ChoicePanel p;
    p.layer = Layer::create();
    p.layer->setScale(scale);
    addChild(p.layer, 7);

    p.background = placed("Phase1_CTK_Paper_panel.png", 512, 384);
    p.layer->addChild(p.background);

    p.titleStrip = placed("Phase1_CTK_Pannle_3.png", 512, 650);
    p.layer->addChild(p.titleStrip);
    p.title = Label::create(VexMultiLanguageString(title), "StencilStd.otf", 30);
    p.title->setColor({108, 63, 0});
    const Size& strip = p.titleStrip->getContentSize();
    p.title->setPosition(strip.width / 1.95f, strip.height / 2.5f);
    wrapText(p.title, {titleWidth, strip.height});
    p.titleStrip->addChild(p.title);

    p.closeButton = placed("Phase1_CTK_Paper_close.png", 809, 650);
    p.closeButton->setScale(meanScale());
    p.layer->addChild(p.closeButton);

    for (int k = 1; k <= kChoices; ++k) {
        Sprite* button =
            placed("Phase1_CTK_Paper_btn1.png", kChoiceAt[k - 1].x, kChoiceAt[k - 1].y);
        p.layer->addChild(button);
        Sprite* thumb = Sprite::create(format(thumbnailFormat, k));
        const Size& size = button->getContentSize();
        thumb->setPosition(size.width / 2, size.height / 2);
        button->addChild(thumb);
        p.button[k - 1] = button;
        p.thumbnail[k - 1] = thumb;
    }
    return p;
}

void Phase1_CutTheKite::CreateVertext() {
    chosenShape = 1;
    for (Sprite*& m : marker) {
        m = placed(kMarkerOff, 0, 0);
        addChild(m, 5);
    }
    SetShape();
}

void Phase1_CutTheKite::SetShape() {
    Vec2 slot[kMarkers];
    cornerCount = 4;
    const KiteTables::ShapeCorners& corners = KiteTables::corners(chosenShape);
    if (KiteTables::validShape(chosenShape)) {
        cornerCount = corners.count;
        for (int i = 0; i < kMarkers; ++i)
            slot[i] = designPoint(corners.slot[i].x, corners.slot[i].y);
        for (const KiteTables::DesignPoint& p : KiteTables::cutPath(chosenShape))
            if (path.size() < kPathCapacity) path.push_back(designPoint(p.x, p.y));
    } else {
        log("Phase1_CutTheKite: no outline for shape %d", chosenShape);
    }
    for (int i = 0; i < kMarkers; ++i)
        if (marker[i]) marker[i]->setPosition(slot[i]);
}

void Phase1_CutTheKite::startIntroduction() {
    hint->BlinkHint(marker[0]->getPosition() + Vec2{35 * POSX(), -40 * POSY()});
    playVoiceAfter(kPaperVoice, kVoiceDelay);
    for (Sprite* button : {paperButton, shapeButton}) {
        // Each button waits its own 2 to 4 s, so the two do not breathe in step.
        uint32_t r = Random::shared().next();
        button->runAction(pulse(2.0f + 2.0f * static_cast<float>(r / 4294967296.0)));
    }
}

// ---------------------------------------------------------------------------------------------
// The snapshot and the brush
// ---------------------------------------------------------------------------------------------

void Phase1_CutTheKite::reset() {
    if (!snapshot) return;
    snapshot->beginWithClear(0, 0, 0, 1);
    snapshot->visitNode(background);
    snapshot->visitNode(paper);
    snapshot->visitNode(cutGuide);
    snapshot->end();
}

void Phase1_CutTheKite::drawTexture() {
    if (!snapshot) return;
    snapshot->begin();
    snapshot->setColorMask(ColorMask::alphaOnly());
    snapshot->visitNode(brush);
    snapshot->setColorMask(ColorMask::all());
    snapshot->end();
}

// ---------------------------------------------------------------------------------------------
// Touches
// ---------------------------------------------------------------------------------------------

Vec2 Phase1_CutTheKite::touchInLayer(const TouchSet& touches) const {
    if (touches.empty() || !touches.front()) return touchPoint;
    return convertToNodeSpace(touches.front()->getLocation());
}

bool Phase1_CutTheKite::isIdle(Node* node) {
    return node->getNumberOfRunningActions() == 0;
}

int Phase1_CutTheKite::choiceUnderTouch(const ChoicePanel& panel) const {
    for (int k = 1; k <= kChoices; ++k) {
        Sprite* button = panel.button[k - 1];
        if (contains(button, touchPoint) && isIdle(button)) return k;
    }
    return 0;
}

void Phase1_CutTheKite::ccTouchesBegan(const TouchSet& touches) {
    touchPoint = touchInLayer(touches);
    switch (panelState) {
        case PaperPanelOpen:
            touchBeganPaperPanel();
            break;
        case ShapePanelOpen:
            touchBeganShapePanel();
            break;
        case NoPanel:
            touchBeganNoPanel();
            break;
        default:
            break;
    }
}

void Phase1_CutTheKite::touchBeganPaperPanel() {
    Sprite* close = paperPanel.closeButton;
    if (contains(close, touchPoint) && isIdle(close)) {
        setTouchEnabled(false);
        SoundEngine::shared().playEffect(GameSound::Tap);
        close->runAction(press());
        scheduleOnce([this](float) { PaperLayerClose(); }, 0.3f, "PaperLayerClose");
    }
    if (int k = choiceUnderTouch(paperPanel)) choosePaper(k);
}

void Phase1_CutTheKite::choosePaper(int k) {
    SoundEngine::shared().playEffect(GameSound::Tap);
    setTouchEnabled(false);
    scheduleOnce(&Phase1_CutTheKite::setTouchOn, kTouchBackAfter);
    paperPanel.button[k - 1]->runAction(
        Sequence::create(press(), CallFunc::create(this, &Phase1_CutTheKite::PaperLayerClose)));
    paper->setVisible(true);
    paper->setTexture(format("Phase1_CTK_Paper_%d.png", k));
    particles->ResetParticle(false, paper->getPosition(), 0.5f);
    chosenPaper = WhichPaper = k;
    reset();
}

void Phase1_CutTheKite::touchBeganShapePanel() {
    Sprite* close = shapePanel.closeButton;
    if (contains(close, touchPoint) && isIdle(close)) {
        setTouchEnabled(false);
        SoundEngine::shared().playEffect(GameSound::Tap);
        sayShapeVoiceOnce();
        close->runAction(
            Sequence::create(press(), CallFunc::create(this, &Phase1_CutTheKite::ShapeLayerClose)));
    }
    if (int k = choiceUnderTouch(shapePanel)) chooseShape(k);
}

void Phase1_CutTheKite::chooseShape(int k) {
    SoundEngine::shared().playEffect(GameSound::Tap);
    setTouchEnabled(false);
    shapePanel.button[k - 1]->runAction(
        Sequence::create(press(), CallFunc::create(this, &Phase1_CutTheKite::ShapeLayerClose)));
    particles->ResetParticle(false, paper->getPosition(), 0.5f);
    cutGuide->setVisible(true);
    cutGuide->setTexture(format("Phase1_CTK_Paper_Cutted%d.png", k));
    shapeDrawing->setTexture(format("Phase1_CTK_Paper_Draw_%d.png", k));
    chosenShape = WhichShape = k;
    // A fresh path: the new outline replaces the old one, it never adds to it.
    path = std::vector<Vec2>();
    path.reserve(kPathCapacity);
    SetShape();
    reset();
}

void Phase1_CutTheKite::touchBeganNoPanel() {
    if (cornersPassed == 0 && contains(paperButton, touchPoint)) {
        openPanel(PaperPanelOpen, paperPanel, paperButton);
    } else if (cornersPassed == 0 && contains(shapeButton, touchPoint)) {
        openPanel(ShapePanelOpen, shapePanel, shapeButton);
    } else if (contains(nextButton, touchPoint) && nextButton->getOpacity() == 255) {
        if (setting_ph1) setting_ph1->DisabledPanel();
        SoundEngine::shared().playEffect(GameSound::Tap);
        goToStickScene();
        setTouchEnabled(false);
    }
}

void Phase1_CutTheKite::openPanel(int state, ChoicePanel& panel, Sprite* button) {
    SoundEngine::shared().playEffect(GameSound::Tap);
    button->runAction(press());
    panelState = state;
    setTouchEnabled(false);
    scheduleOnce(&Phase1_CutTheKite::setTouchOn, kTouchBackAfter);
    popupBackdrop->setVisible(true);
    panel.layer->runAction(EaseBackOut::create(ScaleTo::create(kPanelSeconds, 1)));
}

void Phase1_CutTheKite::PaperLayerClose() {
    panelState = NoPanel;
    scheduleOnce(&Phase1_CutTheKite::setTouchOn, kTouchBackAfter);
    popupBackdrop->setVisible(false);
    paperPanel.layer->runAction(EaseBackIn::create(ScaleTo::create(kPanelSeconds, 0)));
}

void Phase1_CutTheKite::ShapeLayerClose() {
    panelState = NoPanel;
    scheduleOnce(&Phase1_CutTheKite::setTouchOn, kTouchBackAfter);
    popupBackdrop->setVisible(false);
    shapePanel.layer->runAction(EaseBackIn::create(ScaleTo::create(kPanelSeconds, 0)));
}

void Phase1_CutTheKite::sayShapeVoiceOnce() {
    if (shapeVoiceSaid) return;
    shapeVoiceSaid = true;
    playVoiceAfter(kShapeVoice, kVoiceDelay);
}

void Phase1_CutTheKite::ccTouchesEnded(const TouchSet& touches) {
    touchPoint = touchInLayer(touches);
    log("ccp(POSX*%.0f,POSY*%.0f)", touchPoint.x, touchPoint.y);
    showPanelAndNext(true);
}

void Phase1_CutTheKite::showPanelAndNext(bool on) {
    if (setting_ph1) setting_ph1->setVisible(on);
    nextButton->setVisible(on);
}

// ---------------------------------------------------------------------------------------------
// Cutting
// ---------------------------------------------------------------------------------------------

Vec2 Phase1_CutTheKite::pathPoint(int index) const {
    if (path.empty()) return {};
    if (index < 0) index = 0;
    return path[std::min<size_t>(static_cast<size_t>(index), path.size() - 1)];
}

void Phase1_CutTheKite::ccTouchesMoved(const TouchSet& touches) {
    touchPoint = touchInLayer(touches);
    if (panelState != NoPanel) return;
    cutStep();
}

void Phase1_CutTheKite::cutStep() {
    probe->setPosition(touchPoint);
    brushStart = brush->getPosition();
    if (static_cast<size_t>(cutIndex) + 1 > path.size()) return;
    Vec2 next = pathPoint(cutIndex + 1);
    // The finger must be on the next point: a finger that jumps ahead cuts nothing.
    Rect target(next.x - 20 * POSX(), next.y - 20 * POSY(), 40 * POSX(), 40 * POSY());
    if (!target.intersectsRect(probe->getBoundingBox())) return;

    showPanelAndNext(false);
    playThrottledEffect(kCutSound);

    brushTarget = next;
    float d = brushStart.distance(next);
    if (d <= 1) return;
    stampTo(next);
    ++cutIndex;

    if (cornersPassed == 0) {
        firstCutStep();
    } else if (cornersPassed == cornerCount) {
        if (brush->getBoundingBox().intersectsRect(marker[0]->getBoundingBox())) cutComplete();
    } else if (cornersPassed < cornerCount && cornersPassed < kMarkers) {
        if (brush->getBoundingBox().intersectsRect(marker[cornersPassed]->getBoundingBox()))
            cornerReached(cornersPassed);
    }
}

// One stamp per window point of distance; the brush stops a point or two short of `target`.
void Phase1_CutTheKite::stampTo(Vec2 target) {
    Vec2 start = brushStart;
    float d = start.distance(target);
    int stamps = static_cast<int>(d);
    for (int i = 0; i < stamps; ++i) {
        brush->setPosition(start + (target - start) * (static_cast<float>(i) / d));
        drawTexture();
    }
}

void Phase1_CutTheKite::firstCutStep() {
    hint->HideHint();
    // Paper and shape are settled once the cut has begun.
    for (Sprite* button : {paperButton, shapeButton}) {
        button->stopAllActions();
        button->setOpacity(kDimmed);
    }
    marker[0]->setTexture(kMarkerOn);
    cornersPassed = 1;
    if (!cutVoiceSaid) {
        cutVoiceSaid = true;
        playVoiceAfter(kCutVoice, kVoiceDelay);
    }
}

void Phase1_CutTheKite::cornerReached(int k) {
    setTouchEnabled(false);
    marker[k]->setTexture(kMarkerOn);
    showPanelAndNext(true);
    RemoveParts();
    brush->setPosition(marker[k]->getPosition());
    cutIndex += kCornerSkip;
    ++cornersPassed;
}

void Phase1_CutTheKite::RemoveParts() {
    int k = cornersPassed;
    SoundEngine& sound = SoundEngine::shared();
    sound.stopEffect(praiseSoundId);
    int praise = static_cast<int>(Random::shared().next() % 10) + 1;
    praiseSoundId = sound.playEffect(format("Phase1_CTK_Appretioation%d.mp3", praise));
    sound.playEffect(kCornerSound);

    paper->setTexture(
        format("Phase1_CTK_Paper%d_Shape%d_whole_%d.png", chosenPaper, chosenShape, k));

    cutPiece->stopAllActions();
    cutPiece->setScale(POSX(), POSY());
    cutPiece->setTexture(
        format("Phase1_CTK_ShapePaperCut_%d%d%d.png", chosenShape, chosenPaper, k));
    cutPiece->setOpacity(255);
    cutPiece->runAction(
        Spawn::create(FadeOut::create(0.5f), ScaleTo::create(0.5f, 1.1f * POSX(), 1.1f * POSY())));

    particles->ResetParticle(false, paper->getPosition(), 0);
    // Rebuilt from the paper without the piece: the cut line goes with it.
    reset();
    scheduleOnce(&Phase1_CutTheKite::setTouchOn, kTouchBackAfter);
}

void Phase1_CutTheKite::cutComplete() {
    showPanelAndNext(true);
    setTouchEnabled(false);
    RemoveParts();
    particles->ResetParticle(true, paper->getPosition(), 0);
    cornersPassed = cornerCount + 1;
    probe->setScale(0);
    brush->setScale(0);

    nextButton->setOpacity(255);
    float s = meanScale();
    nextButton->runAction(RepeatForever::create(
        Sequence::create(ScaleTo::create(0.5f, 0.9f * s), ScaleTo::create(0.5f, s))));

    shapeDrawing->setVisible(false);
    for (Sprite* m : marker) m->setVisible(false);
}

void Phase1_CutTheKite::goToStickScene() {
    ScreenFlow::replaceScene(Phase1_CreateTheKite::scene(), 1.5f);
}

// ---------------------------------------------------------------------------------------------
// Back key, timers, voices
// ---------------------------------------------------------------------------------------------

void Phase1_CutTheKite::keyBackClicked() {
    if (shapePanel.layer->getScaleX() != 0) {
        setTouchEnabled(false);
        sayShapeVoiceOnce();
        closeByBackKey(shapePanel, &Phase1_CutTheKite::ShapeLayerClose);
    } else if (paperPanel.layer->getScaleX() == 0) {
        ScreenFlow::standardBackKey(this, gate());
    } else {
        setTouchEnabled(false);
        closeByBackKey(paperPanel, &Phase1_CutTheKite::PaperLayerClose);
    }
}

void Phase1_CutTheKite::closeByBackKey(ChoicePanel& panel, void (Phase1_CutTheKite::*close)()) {
    float s = meanScale();
    panel.closeButton->runAction(Sequence::create(ScaleTo::create(0.1f, s),
                                                  EaseBackOut::create(ScaleTo::create(0.2f, s)),
                                                  CallFunc::create(this, close)));
}

void Phase1_CutTheKite::setTouchOn(float) {
    setTouchEnabled(true);
}

void Phase1_CutTheKite::Set_Keypad_On(float) {
    setKeypadEnabled(true);
}

// Voices stand on the scene's own layer, so leaving by the back key cuts them off.
void Phase1_CutTheKite::playVoiceAfter(const char* file, float delay) {
    runAction(
        Sequence::create(DelayTime::create(delay), CCSoundAction::create(file, kVoiceSeconds)));
}
