#include "LanguageSelection.h"

#include <cstdio>

#include "FallbackFonts.h"
#include "GameGlobals.h"
#include "GameScreen.h"
#include "InputGate.h"
#include "LayerScene.h"
#include "Routes.h"
#include "ScreenLayout.h"
#include "ScreenNodes.h"
#include "audio/SoundEngine.h"
#include "core/Director.h"
#include "demoClass.h"
#include "platform/Log.h"
#include "platform/SettingsStore.h"
#include "render/Menu.h"

using namespace gust;

namespace {

struct Flag {
    float x, y;
    int languageId;
};
// Flag n shows the flag picture numbered n and selects its language.
constexpr Flag kFlags[LanguageSelection::kFlagCount] = {
    {269, 594, 54}, {440, 594, 19}, {605, 594, 10}, {765, 594, 15}, {269, 393, 41}, {440, 393, 29},
    {605, 393, 26}, {765, 393, 34}, {269, 201, 2},  {440, 201, 21}, {605, 201, 13},
};

// Far outside the window: the chosen popup waits there until the scene goes.
const Vec2 kParked{564654592.f, 56456456.f};
constexpr float kRestartDelay = 0.2f;
constexpr const char* kButtonSound = "Other button.mp3";

}  // namespace

LanguageSelection* LanguageSelection::create() {
    return createAutoreleased<LanguageSelection>();
}

Scene* LanguageSelection::scene() {
    return sceneWithOne<LanguageSelection>();
}

int LanguageSelection::languageOfFlag(int n) {
    return n >= 0 && n < kFlagCount ? kFlags[n].languageId : -1;
}

bool LanguageSelection::init() {
    if (!Layer::init()) return false;
    isMultiLanguagePopupOpen = true;
    demoClass::VEXPromotion_HideMoreButton();
    demoClass::VEXPromotion_ShowHomeScreenPopup(false);
    setTouchEnabled(true);
    I5_Height = 0;

    const Size win = Director::getInstance()->getWinSize();
    sx_ = win.width > win.height ? win.width / 1024.f : POSX();
    sy_ = win.width > win.height ? win.height / 768.f : POSY();
    const float mean = (sx_ + sy_) / 2;

    // The backdrop covers the screen and takes every tap that misses a button.
    background_ = ScreenNodes::markCover(
        addItem("Complete_PopupBg.png", kBackgroundTag, win.width / 2, win.height / 2, 0));
    background_->setScaleX(1.2f * sx_);
    background_->setScaleY(sy_);
    Sprite* box = Sprite::create("PopUp_Box.png");
    box->setPosition(background_->getContentSize().width / 2,
                     background_->getContentSize().height / 2);
    box->setRotation(90);
    background_->addChild(box);

    close_ = addItem("PopUp_Close.png", kCloseTag, 880 * sx_, 691 * sy_, 10);
    close_->setScale(mean);

    char name[32];
    for (int n = 0; n < kFlagCount; ++n) {
        std::snprintf(name, sizeof name, "Language_%d.png", n);
        flags_[n] = addItem(name, n, kFlags[n].x * sx_, kFlags[n].y * sy_, 0);
        flags_[n]->setScale(0.6f * mean);
    }
    return true;
}

MenuItemImage* LanguageSelection::addItem(const char* file, int tag, float x, float y, int z) {
    MenuItemImage* item =
        MenuItemImage::create(file, file, [this](MenuItemImage* it) { Button_TouchMethod(it); });
    item->setTag(tag);
    Menu* menu = Menu::create({item});
    menu->setPosition(x, y);
    addChild(menu, z);
    return item;
}

void LanguageSelection::Button_TouchMethod(MenuItemImage* item) {
    if (!item) return;
    const int tag = item->getTag();
    if (tag == kCloseTag) return closeTapped();
    if (tag >= 0 && tag < kFlagCount) return flagTapped(tag);
    // The backdrop, and anything else: nothing.
}

void LanguageSelection::closeTapped() {
    demoClass::VEXPromotion_ShowMoreButton();
    isMultiLanguagePopupOpen = false;
    SoundEngine::shared().playEffect(kButtonSound);
    if (isMainScreen) demoClass::VEXPromotion_ShowHomeScreenPopup(true);
    removeFromParent();
}

void LanguageSelection::flagTapped(int n) {
    // A change of language starts the main menu again: the screen below leaves once, so a
    // second flag, a back press or a timer of that screen in the same moment is refused.
    InputGate* gate = InputGate::of(this);
    if (gate && !gate->claimLeave()) return;
    isMultiLanguagePopupOpen = false;
    SoundEngine::shared().playEffect(kButtonSound);
    LanguageID = kFlags[n].languageId;
    useBoldFallbackFonts(LanguageID);  // the menu that starts again draws in the new language

    // The id first, then the flag that makes it the choice: a process killed between the two
    // flushes keeps the earlier choice (a flag without an id reads as no choice).
    SettingsStore& store = SettingsStore::shared();
    store.setInt(StoredKey::MyMultiLanguageID, LanguageID);
    store.flush();
    store.setBool(StoredKey::IsLocalAppLanguage, true);
    store.flush();

    setPosition(kParked);
    demoClass::VEXPromotion_ShowMoreButton();
    demoClass::My_LanguageCodeIs(LanguageID);
    scheduleOnce(&LanguageSelection::navigate, kRestartDelay);
}

void LanguageSelection::navigate(float) {
    if (InputGate* gate = InputGate::of(this))
        gate->leave(Routes::scene(Route::MainMenu), 0);
    else
        ScreenFlow::replaceScene(Routes::scene(Route::MainMenu), 0);
}

void LanguageSelection::record(const TouchSet& touches) {
    if (!touches.empty()) lastTouch_ = convertTouchToNodeSpace(touches.front());
}

void LanguageSelection::ccTouchesBegan(const TouchSet& touches) {
    record(touches);
}
void LanguageSelection::ccTouchesMoved(const TouchSet& touches) {
    record(touches);
}

void LanguageSelection::ccTouchesEnded(const TouchSet& touches) {
    record(touches);
    log("X==%f ,%f", lastTouch_.x, lastTouch_.y);
}
