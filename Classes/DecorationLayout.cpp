// The decoration scene's building: its layout tables and the nodes made from them.
#include <algorithm>
#include <string>

#include "CCSoundAction.h"
#include "GameGlobals.h"
#include "GameSounds.h"
#include "KiteSnapshot.h"
#include "ParticleSetup.h"
#include "ScreenLayout.h"
#include "ScreenNodes.h"
#include "SettingPanel.h"
#include "actions/Actions.h"
#include "phase2_decoration.h"

using namespace gust;

namespace {

// Higher values are drawn on top: particles lie over the settings panel, which lies over the
// decorations (25) and the buttons (15).
constexpr int kParticleLayerZ = 100000000;
constexpr int kSettingsZ = 1000000;
constexpr int kButtonZ = 15, kDecorationZ = 25;

// The row order counts: buildButtons() copies the sprites in this order into buttons_, which is
// then read by index, while button() searches by tag.
const ScreenNodes::SpriteRow kButtons[] = {
    {"level_2_back.png", 975, 700, 1, 1, kButtonZ, phase2_decoration::kNextTag},
    {"level_2_stickers.png", 957, 560, 1, 1, kButtonZ, phase2_decoration::kStickersTag},
    {"level_2_bottam.png", 956, 395, 1, 1, kButtonZ, phase2_decoration::kTailsTag},
    {"level_2_paint.png", 958, 228, 1, 1, kButtonZ, phase2_decoration::kPaintTag},
    {"level_2_camera.png", 975, 79, 1, 1, kButtonZ, phase2_decoration::kCameraTag},
};
// The sticker and the tail as they first hang on the kite, hidden.
const ScreenNodes::SpriteRow kDecorations[] = {
    {"phase_2_use_1_1.png", 504, 369, 1, 1, kDecorationZ, 0, false},
    {"phase_2_use_2_1.png", 509, 110, 1, 1, kDecorationZ, 0, false},
};

}  // namespace

bool phase2_decoration::init() {
    if (!initHead()) return false;
    setting_deco = SettingPanel::create();
    addChild(setting_deco, kSettingsZ);
    setting_deco->setPositionX(setting_deco->getPositionX() + 50 * POSX());
    particles_ = ParticleSetup::create();
    addChild(particles_, kParticleLayerZ, GameTag::Particles);
    // The kite comes before the paint, because paint_.build() cuts its cover from the background
    // and kite sprites made here.
    buildKite();
    paint_.build(this, background_, kite_, kiteMask_);
    // build() creates the layer that slideIn() moves, so the two cannot change places.
    panel_.build(this);
    panel_.slideIn();
    buildButtons();
    buildVoice();
    initTail();
    fun_photo_call();
    return true;
}

// --- building ------------------------------------------------------------------------------

void phase2_decoration::buildKite() {
    background_ = ScreenNodes::addSprite(this, "phase2_ipad.png", 512, 384, 1);
    const std::string picture =
        KiteSnapshot::kitePicture("Image_Save_Kites.png", "Default_kite.png");
    kite_ = ScreenNodes::addSprite(this, picture, 512, 384, 1);
    // The kite starts at nothing, waits 0.5 s and grows for 0.5 s with a slight overshoot, so it
    // stands at full size 1 s after the scene starts its actions.
    kite_->setScale(0);
    kite_->runAction(Sequence::create(
        DelayTime::create(0.5f),
        Spawn::create(CCSoundAction::create("Shapes Entry.mp3", 0.3f),
                      EaseBackOut::create(ScaleTo::create(0.5f, POSX(), POSY())))));
    // The same picture at the same place gives the paint cover a hole that fits the kite. At
    // z-order 0 it lies beneath the background (1), and it is not scaled to 0 as kite_ is, so the
    // hole can be cut while the visible kite has yet to appear.
    kiteMask_ = ScreenNodes::addSprite(this, picture, 512, 384, 0);
}

void phase2_decoration::buildButtons() {
    // The array needs one place for each row of kButtons.
    Sprite* nodes[5] = {};
    ScreenNodes::addSprites(this, kButtons, nodes);
    std::copy(std::begin(nodes), std::end(nodes), buttons_.begin());
    // The active tool (it pulses) and the dimmed camera do not answer.
    for (Sprite* b : {buttons_[kNext], buttons_[kTailsButton], buttons_[kPaintButton]})
        ScreenNodes::markButton(b);
    buttons_[kCamera]->setOpacity(DecorationPanel::kDimmed);
    runToolPulse(buttons_[kStickersButton]);
    // Fills target_ in table order: the sticker first, then the tail.
    ScreenNodes::addSprites(this, kDecorations, target_.data());
}

void phase2_decoration::buildVoice() {
    // The 1.3 s wait lets the kite finish its entry at 1 s before the voice begins; the prompt
    // ends at 4.1 s.
    runAction(
        Sequence::create(DelayTime::create(1.3f),
                         CCSoundAction::create("ITS TIME TO DECORATE A LOVELY KITE .mp3", 2.8f)));
}

void phase2_decoration::fun_photo_call() {
    photo_.build(this);
}

// Gives null for an unknown tag. It reads each button without a null test, so it may be called
// only after buildButtons().
Sprite* phase2_decoration::button(int tag) const {
    for (Sprite* b : buttons_)
        if (b->getTag() == tag) return b;
    return nullptr;
}
