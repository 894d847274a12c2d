/*
 * Runs a menu whose gear folds four buttons out from under itself and back. Presses come in
 * through one callback, which picks a handler by the item's tag. The handlers lock the buttons and
 * give feedback at once, while the switches, the share sheet and the move to the level map wait
 * for a short timer so that the feedback is seen first. The on/off states live in the globals
 * `music` and `sound_flag`, so a panel built later starts with the right pictures.
 */
#include "SettingPanel.h"
#include "GameSounds.h"

#include <vector>

#include "GameGlobals.h"
#include "GameScreen.h"
#include "actions/Actions.h"
#include "audio/SoundEngine.h"
#include "demoClass.h"
#include "Routes.h"
#include "platform/Log.h"
#include "render/Menu.h"
#include "render/RenderTarget.h"
#include "render/TextureCache.h"

using namespace gust;

namespace {

const Vec2 kGearAt{80, 700};
constexpr float kFoldSeconds = 1.0f;
constexpr float kSwitchPause = 0.2f;
constexpr float kFadeToLevelMap = 1.5f;
constexpr int kDecoration = 2;

// Any non-zero `sound_flag` counts as on, while `music` is on only when it is exactly 1.
const char* voicePicture() {
    return sound_flag ? "setting_soundon.png" : "setting_soundoff.png";
}
const char* musicPicture() {
    return music == 1 ? "mainscreen_bg_sound_on.png" : "mainscreen_bg_sound_off.png";
}

// The phases tag their hint, particle and tool layers so that the shared picture leaves them
// out: decoration uses 1001 to 1007, every other phase 123 to 125.
bool keptOutOfPicture(int tag) {
    // These tags overlap those of the panel's own buttons (1001 to 1004), but takeSharePicture
    // tests only the phase's direct children, and the buttons are children of the menu.
    if (Running_Level == kDecoration) return tag >= 1001 && tag <= 1007;
    return tag >= 123 && tag <= 125;
}

}  // namespace

SettingPanel* SettingPanel::create() {
    return createAutoreleased<SettingPanel>();
}

bool SettingPanel::init() {
    if (!Layer::init()) return false;
    foldsDown_ = Running_Level != kDecoration;
    setTouchEnabled(true);

    levelMap_ = makeItem("Setting_menu.png", kLevelMapTag);
    voice_ = makeItem(voicePicture(), kVoiceTag);
    music_ = makeItem(musicPicture(), kMusicTag);
    share_ = makeItem("Setting_share.png", kShareTag);
    gear_ = makeItem("Setting_setting.png", kGearTag);
    // The gear comes last so that it is drawn on top of the folded buttons.
    menu_ = Menu::create({levelMap_, voice_, music_, share_, gear_});
    // With the menu at the origin, kGearAt and the folding targets are plain points in the panel's
    // space.
    menu_->setPosition(0, 0);
    addChild(menu_);

    // The folded buttons lie stacked under the gear, so they must not take touches until the panel
    // is open.
    DisabledPanel();
    open_ = false;
    return true;
}

// Every item starts at the gear's position. The same picture serves for the normal and the pressed
// state, because pressFeedback is what shows the press.
MenuItemImage* SettingPanel::makeItem(const char* picture, int tag) {
    MenuItemImage* item = MenuItemImage::create(
        picture, picture, [this](MenuItemImage* it) { ActionOnSettingPanel(it); });
    item->setTag(tag);
    item->setPosition(kGearAt);
    item->setScale(1.0f);
    return item;
}

MenuItemImage* SettingPanel::item(int tag) const {
    for (MenuItemImage* i : {gear_, levelMap_, voice_, music_, share_})
        if (i->getTag() == tag) return i;
    return nullptr;
}

// Both states change together, or a pressed switch would flash its old picture.
void SettingPanel::setPictures(MenuItemImage* item, const char* picture) {
    item->getNormalImage()->setTexture(picture);
    item->getSelectedImage()->setTexture(picture);
}

void SettingPanel::DisabledPanel(float) {
    for (MenuItemImage* b : subButtons()) b->setEnabled(false);
}

void SettingPanel::EnabledPanel(float) {
    for (MenuItemImage* b : subButtons()) b->setEnabled(true);
}

void SettingPanel::enaable_main_setting(float) {
    gear_->setEnabled(true);
}

void SettingPanel::ActionOnSettingPanel(MenuItemImage* item) {
    if (!item) return;
    switch (item->getTag()) {
        case kGearTag:
            return gearPressed();
        case kLevelMapTag:
            return levelMapPressed();
        case kMusicTag:
            return switchPressed(&SettingPanel::SoundCall);
        case kVoiceTag:
            return switchPressed(&SettingPanel::VocalCall);
        case kShareTag:
            return sharePressed();
        default:
            return;
    }
}

void SettingPanel::tapSound() {
    SoundEngine& sound = SoundEngine::shared();
    // Cuts off the tap of the press before, so that quick presses do not pile up.
    sound.stopEffect(lastEffect_);
    lastEffect_ = sound.playEffect(GameSound::Tap);
}

// Two steps of 0.1 s make 0.2 s, the length of kSwitchPause, so a switch changes its picture as
// the squeeze ends. The last step returns to scale 1.
void SettingPanel::pressFeedback(MenuItemImage* item) {
    item->runAction(Sequence::create(EaseBackIn::create(ScaleTo::create(0.1f, 0.9f)),
                                     EaseBackOut::create(ScaleTo::create(0.1f, 1.0f))));
}

void SettingPanel::resetScales() {
    for (MenuItemImage* i : {gear_, levelMap_, voice_, music_, share_}) i->setScale(1.0f);
}

void SettingPanel::gearPressed() {
    SoundEngine::shared().playEffect(GameSound::Tap);
    pressFeedback(gear_);
    // The gear is locked for exactly one fold, so a new press cannot turn the buttons round half
    // way.
    gear_->setEnabled(false);
    scheduleOnce(&SettingPanel::enaable_main_setting, kFoldSeconds);
    tapSound();

    const Vec2 gear = gear_->getPosition();
    if (open_) {
        open_ = false;
        // Stopping a button's actions below may cut a squeeze short and leave it small, so the
        // scales are put back to 1.
        resetScales();
        for (MenuItemImage* b : subButtons()) {
            b->stopAllActions();
            b->setEnabled(false);
            b->runAction(MoveTo::create(kFoldSeconds, Vec2(gear.x, kGearAt.y)));
        }
        // An unlock still pending from a switch or share press would otherwise enable buttons that
        // are folded away.
        unschedule(&SettingPanel::EnabledPanel);
        return;
    }
    open_ = true;
    DisabledPanel();
    // Drops an earlier unlock, so that the buttons become active only when this unfolding is over.
    unschedule(&SettingPanel::EnabledPanel);
    scheduleOnce(&SettingPanel::EnabledPanel, kFoldSeconds);
    resetScales();
    int i = 1;
    for (MenuItemImage* b : subButtons()) {
        b->stopAllActions();
        const Size size = b->getContentSize();
        // The i-th button stops i button lengths from the gear. With the gear at y 700 and buttons
        // 100 high, the column stands at 600, 500, 400 and 300.
        const Vec2 to = foldsDown_ ? Vec2(gear.x, gear.y - i * size.height)
                                   : Vec2(gear.x + i * size.width, gear.y);
        b->runAction(EaseBackOut::create(MoveTo::create(kFoldSeconds, to)));
        ++i;
    }
}

void SettingPanel::levelMapPressed() {
    // The phase leaves once: its back key, its own timers and a second press are refused from
    // this press on, though the leave itself waits for the press feedback.
    InputGate* gate = InputGate::of(this);
    if (gate && !gate->claimLeave()) return;
    DisabledPanel();
    demoClass::VEXPromotion_HideMoreButton();
    SoundEngine::shared().stopAllEffects();
    SoundEngine::shared().playEffect(GameSound::Tap);
    TextureCache::shared().removeAllTextures();
    pressFeedback(levelMap_);
    // 0.1 s lets the button shrink before the phase starts to leave.
    scheduleOnce(&SettingPanel::LevelCall, 0.1f);
}

void SettingPanel::LevelCall(float) {
    demoClass::VEXPromotion_HideMoreButton();
    // The gate that granted the leave in levelMapPressed also carries it out; a panel without a
    // gate changes the scene directly.
    if (InputGate* gate = InputGate::of(this))
        gate->leave(Routes::scene(Route::LevelMap), kFadeToLevelMap);
    else
        ScreenFlow::replaceScene(Routes::scene(Route::LevelMap), kFadeToLevelMap);
}

// `then` is the step that flips the setting, and it also tells which button to squeeze. The
// buttons stay locked until the flip is due, so one press cannot flip twice.
void SettingPanel::switchPressed(void (SettingPanel::*then)(float)) {
    DisabledPanel();
    scheduleOnce(&SettingPanel::EnabledPanel, kSwitchPause);
    tapSound();
    pressFeedback(then == &SettingPanel::SoundCall ? music_ : voice_);
    scheduleOnce(then, kSwitchPause);
}

// Switches the background music, in spite of the name. Only the volume changes, so the music is
// not stopped. A value other than 1 counts as off and becomes 1.
void SettingPanel::SoundCall(float) {
    music = music == 1 ? 0 : 1;
    SoundEngine::shared().setBackgroundMusicVolume(music == 1 ? 1.0f : 0.0f);
    setPictures(music_, musicPicture());
}

// Switches the volume of all sound effects. The tap of the press itself was started before this,
// while the old volume still held.
void SettingPanel::VocalCall(float) {
    sound_flag = sound_flag ? 0 : 1;
    SoundEngine::shared().setEffectsVolume(sound_flag ? 1.0f : 0.0f);
    setPictures(voice_, voicePicture());
}

void SettingPanel::sharePressed() {
    DisabledPanel();
    scheduleOnce(&SettingPanel::EnabledPanel, kSwitchPause);
    tapSound();
    pressFeedback(share_);
    TextureCache::shared().removeAllTextures();
    // The picture is taken at once and the sheet opens kSwitchPause later, so the saving is over
    // before ShareCall runs.
    takeSharePicture();
    scheduleOnce(&SettingPanel::ShareCall, kSwitchPause);
}

// The phase as it stands, at full height and without the panel or the phase's helper layers,
// saved as an RGB picture for the share sheet.
void SettingPanel::takeSharePicture() {
    Node* phase = getParent();
    if (!phase) {
        log("SettingPanel: not on a phase, no picture to share");
        return;
    }
    RenderTarget* target = RenderTarget::create(1024, 768);
    if (!target) {
        log("SettingPanel: no room for the share picture");
        return;
    }
    target->setPosition(512, 384);

    // The panel is a child of the phase, so drawing the phase would draw the panel too.
    setVisible(false);
    // The phase may be squeezed in height; it is drawn at scale 1 and gets its own scale back
    // afterwards.
    const float squeezed = phase->getScaleY();
    phase->setScaleY(1.0f);
    std::vector<Node*> hidden;
    for (Node* child : phase->getChildren()) {
        // A layer that is already invisible is not recorded, otherwise the restoring loop would
        // show something the phase had hidden itself.
        if (!keptOutOfPicture(child->getTag()) || !child->isVisible()) continue;
        child->setVisible(false);
        hidden.push_back(child);
    }

    target->beginWithClear(0, 0, 0, 1);
    target->visitNode(phase);
    target->end();

    phase->setScaleY(squeezed);
    for (Node* child : hidden) child->setVisible(true);
    if (!target->saveToFile(kSharePicture, false))
        log("SettingPanel: could not save %s", kSharePicture);
    setVisible(true);
}

void SettingPanel::ShareCall(float) {
    SoundEngine::shared().pauseAllEffects();
    demoClass::Open_Share_Sheet();
}

void SettingPanel::ccTouchesBegan(const TouchSet& touches) {
    if (!touches.empty()) lastTouch_ = convertTouchToNodeSpace(touches.front());
}
void SettingPanel::ccTouchesMoved(const TouchSet& touches) {
    ccTouchesBegan(touches);
}
void SettingPanel::ccTouchesEnded(const TouchSet& touches) {
    ccTouchesBegan(touches);
}
