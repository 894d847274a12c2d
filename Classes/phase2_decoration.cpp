/*
 * Runs the decorating screen as three steps, Decorating, PhotoShown and Leaving, with enterStep
 * doing the work of each change. A touch is offered to the buttons first and then to the sliding
 * panel; while drawing is on, the same finger is also followed as a stroke. The active tool
 * doubles as the panel's category and decides what a tapped slot does. Using a sticker, a tail and
 * paint lights the camera, and the next button saves the kite pictures before the scene changes.
 * Touch locks taken from gate() cover the animations in between.
 */
#include "phase2_decoration.h"

#include <cstdio>
#include <memory>
#include <string>

#include "CCImageChange.h"
#include "CCMask_For_Nail.h"
#include "CCSoundAction.h"
#include "GameGlobals.h"
#include "GameSounds.h"
#include "KiteSnapshot.h"
#include "ParticleSetup.h"
#include "Routes.h"
#include "ScreenLayout.h"
#include "ScreenNodes.h"
#include "SettingPanel.h"
#include "VexMultiLanguageString.h"
#include "actions/Actions.h"
#include "audio/SoundEngine.h"
#include "core/Director.h"
#include "demoClass.h"
#include "fx/ParticleSystem.h"
#include "platform/EventLog.h"
#include "platform/Log.h"
#include "platform/MessageBox.h"
#include "platform/Random.h"
#include "render/RenderTarget.h"

using namespace gust;

const ScreenStartup phase2_decoration::kStartup = {
    .screen = "phase2_decoration",
    .reportedName = "Breezle: Phase 2-Kite Decoration",
    .runningLevel = 2,
    .textureCache = CacheEmptied::AtStart,
    .touch = {{.after = InputSwitch::kAtHead, .on = false}, {.after = 3.0f, .on = true}},
    .backKeyAfter = {2.0f},
    .viewScale = ViewScale::Variant::Standard,
    .levelMap = {.level = 3, .resetsPaperAndShape = true},
};

namespace {

constexpr float kFadeToKnot = 1.5f;
constexpr int kFlyingZ = 200, kSparkleZ = 10000;
constexpr int kSparkleTag = 3701;  // the sparkles of a sticker or tail just put on
constexpr int kPaintStrokeHold = 2, kEraserStrokeHold = 1;  // seconds

constexpr const char* kPraise[12] = {
    "AMAZING .mp3",      "GREAT CREATIVITY .mp3", "HA HA .mp3",   "HO TERRIFIC .mp3",
    "LOVED IT .mp3",     "MARVELOUS .mp3",        "SO CUTE .mp3", "SWEET .mp3",
    "THATS AWESOME.mp3", "VERY DIFFERENT .mp3",   "WOW .mp3",     "SPLENDED.mp3",
};
constexpr int kPraiseDraws = 15;

// The buffer holds 47 characters and snprintf cuts off longer names. Category 2 with slot 10 gives
// "phase_2_use_2_10.png", 20 characters.
std::string decorationFile(const char* pattern, int a, int b) {
    char name[48];
    std::snprintf(name, sizeof name, pattern, a, b);
    return name;
}

void playTap() {
    SoundEngine::shared().playEffect(GameSound::Tap);
}

}  // namespace

// --- the fixed-name callbacks --------------------------------------------------------------

void phase2_decoration::start_touch(float) {
    setTouchEnabled(true);
}
void phase2_decoration::start_keyback(float) {
    setKeypadEnabled(true);
}
// Reads category_ only when the panel's slide runs it, so chooseTool sets the category before it
// starts the slide.
void phase2_decoration::showtool() {
    panel_.showPage(category_, 0, false);
}
void phase2_decoration::hidetool() {
    panel_.hideAll();
}
void phase2_decoration::resetVarSFX(float dt) {
    SetSound(dt);
}
void phase2_decoration::Tap_Effect(Sprite* choice) {
    DecorationPanel::tapEffect(choice);
}

// Marks choice 2 again because chooseTool has switched all slots off. chosenColour_ is set too, so
// that turnPage can restore the same mark later.
void phase2_decoration::color_action() {
    chosenColour_ = 2;
    panel_.pulseColour(2);
    panel_.highlight(2);
}

// Runs 0.7 s after a choice, inside the 1 s touch lock of placeDecoration, so category_ still
// names the tool that placed the picture. If the particle file gives no system, only the sound
// plays. The tag lets leaveForKnot find sparkles that are still alive.
void phase2_decoration::partical_1() {
    ParticleSystem* sparkle = ParticleSystem::create("toolComplete123.plist");
    if (sparkle) {
        sparkle->setScale(POSX(), POSY());
        addChild(sparkle, kSparkleZ, kSparkleTag);
        sparkle->setPosition(target_[category_ == kTails ? 1 : 0]->getPosition());
    }
    SoundEngine::shared().playEffect("SPARKLE 1.mp3");
}

void phase2_decoration::AppritiationSound() {
    praise();
}

// Now and then a word of praise, never two within 1.5 s.
void phase2_decoration::praise() {
    // The table has 12 sounds, so draws 12, 13 and 14 must return before it is read. Such a silent
    // draw does not start the 1.5 s pause either: after a 13 the next call may praise at once.
    const int k = int(Random::shared().next() % kPraiseDraws);
    if (k >= 12 || !appreciationAllowed_) return;
    appreciationAllowed_ = false;
    SoundEngine::shared().playEffect(kPraise[k]);
    gate().after(1.5f, "appreciation", [this] { setTrueAppritiationSound(); });
}

void phase2_decoration::setTrueAppritiationSound() {
    appreciationAllowed_ = true;
}

// --- steps ---------------------------------------------------------------------------------

void phase2_decoration::enterStep(Step next) {
    // The step changes before its work starts and the previous step is not checked here; the touch
    // handlers decide which changes can happen.
    step_ = next;
    switch (next) {
        case Step::Decorating:
            photo_.dismiss();
            gate().lockTouch(3.0f);
            break;
        case Step::PhotoShown:
            photo_.celebrate(this);
            // The sequence keeps the close button hidden until save_photo has run, and shows it
            // only after that.
            photo_.closeButton()->runAction(Sequence::create(
                Hide::create(), CallFunc::create(this, &phase2_decoration::save_photo),
                Show::create()));
            break;
        case Step::Leaving:
            leaveForKnot();
            break;
    }
}

// --- taps ----------------------------------------------------------------------------------

void phase2_decoration::ccTouchesBegan(const TouchSet& touches) {
    const Touch* touch = gesture_.began(touches);
    if (!touch || step_ == Step::Leaving) return;
    // With the photo up, an accepted touch anywhere only closes it; it never reaches the buttons
    // or the panel beneath.
    if (step_ == Step::PhotoShown) {
        dismissPhoto();
        return;
    }
    if (paint_.drawing()) gesture_.follow(touch);  // a stroke, unless it taps a button
    const Vec2 p = convertTouchToNodeSpace(touch);
    // Arrows and slots are placed in the panel's own layer, so the touch is converted again for
    // them. The panel is tried only when no button took the tap.
    if (!tapButtons(p)) tapPanel(panel_.layer()->convertTouchToNodeSpace(touch));
}

bool phase2_decoration::tapButtons(Vec2 p) {
    auto tapped = [&](Button b) { return ScreenNodes::holds(buttons_[b], p); };
    // The active tool's button pulses without end, so a running action marks it as already chosen.
    // Tapping it again is not taken as a button tap and does not reset the page.
    auto idleTool = [&](Button b) {
        return tapped(b) && buttons_[b]->getNumberOfRunningActions() == 0;
    };
    if (idleTool(kStickersButton)) {
        chooseTool(kStickers);
    } else if (tapped(kNext)) {
        enterStep(Step::Leaving);
    } else if (idleTool(kPaintButton)) {
        chooseTool(kPaint);
    } else if (idleTool(kTailsButton)) {
        chooseTool(kTails);
    } else if (tapped(kCamera) && buttons_[kCamera]->getOpacity() == DecorationPanel::kLit) {
        takePhoto();
    } else {
        return false;
    }
    return true;
}

// Only a lit arrow can be tapped. Slot numbers start at 1, since slotAt's 0 means that no slot was
// hit.
bool phase2_decoration::tapPanel(Vec2 p) {
    auto lit = [&](Sprite* arrow) {
        return arrow->getOpacity() == DecorationPanel::kLit && ScreenNodes::holds(arrow, p);
    };
    if (lit(panel_.lowerArrow())) {
        turnPage(+1);
    } else if (lit(panel_.upperArrow())) {
        turnPage(-1);
    } else if (int j = panel_.slotAt(category_, p)) {
        chooseSlot(j);
    } else {
        return false;
    }
    return true;
}

void phase2_decoration::chooseTool(Category tool) {
    gate().lockTouch(1.0f);
    panel_.allSlotsOff();
    playTap();
    const Button pressed = tool == kStickers ? kStickersButton
                           : tool == kTails  ? kTailsButton
                                             : kPaintButton;
    // All three buttons are reset, not just the old one. A pulse can be stopped halfway, for
    // instance at 0.9 of the height, so the normal scale has to be set again by hand.
    for (Button b : {kStickersButton, kTailsButton, kPaintButton}) {
        buttons_[b]->stopAllActions();
        buttons_[b]->setScale(POSX(), POSY());
        ScreenNodes::markButton(buttons_[b], b != pressed);
    }
    runToolPulse(buttons_[pressed]);
    if (tool == kPaint)
        paint_.startPainting();
    else
        paint_.stopDrawing();
    category_ = tool;
    page_ = 0;
    // The old content is hidden before the new page 0 is shown. The panel runs this pair as part
    // of its slide.
    auto* refill = Sequence::create(CallFunc::create(this, &phase2_decoration::hidetool),
                                    CallFunc::create(this, &phase2_decoration::showtool));
    panel_.slideOutAndBack(refill, tool == kPaint
                                       ? CallFunc::create(this, &phase2_decoration::color_action)
                                       : nullptr);
    panel_.litArrowsFor(0);
}

// The page number is not limited here: turnPage relies on tapPanel accepting lit arrows only, and
// on litArrowsFor updating them for each new page.
void phase2_decoration::turnPage(int by) {
    playTap();
    gate().lockTouch(0.3f);
    page_ += by;
    hidetool();
    panel_.showPage(category_, page_, true);
    panel_.litArrowsFor(page_);
    panel_.allSlotsOff();
    // allSlotsOff has just cleared the mark, so the colour in use is marked again. Stickers and
    // tails get no mark back after a page turn.
    if (category_ == kPaint) {
        panel_.pulseColour(chosenColour_);
        panel_.highlight(chosenColour_);
    }
}

void phase2_decoration::chooseSlot(int j) {
    panel_.highlight(j);
    Tap_Effect(panel_.choice(category_, j));
    playTap();
    if (category_ == kPaint)
        chooseColour(j);
    else
        placeDecoration(j);
}

// The choice flies from the panel onto the kite, or, tapped again, takes the picture off.
void phase2_decoration::placeDecoration(int j) {
    // Index into target_, chosen_ and used_: 0 for the sticker, 1 for the tail. It is one less
    // than the category, so which + 1 below names the same picture as category_. Tail 4 has which
    // = 1 and uses "phase_2_use_2_4.png" both in flight and on the kite.
    const int which = category_ == kTails ? 1 : 0;
    gate().lockTouch(1.0f);
    paint_.stopDrawing();
    Sprite* from = panel_.choice(category_, j);
    Sprite* flying = Sprite::create(decorationFile("phase_2_use_%d_%d.png", category_, j));
    flying->setPosition(
        convertToNodeSpace(panel_.layer()->convertToWorldSpace(from->getPosition())));
    flying->setScale(0);
    addChild(flying, kFlyingZ);
    Sprite* target = target_[which];
    // The second tap on the same slot hides the picture and returns before the sparkles and the
    // praise. used_ stays true, so taking a sticker off does not undo its share in lighting the
    // camera.
    if (chosen_[which] == j) {
        target->setVisible(false);
        chosen_[which] = 0;
        return;
    }
    flying->runAction(Sequence::create(Spawn::create(MoveTo::create(0.5f, target->getPosition()),
                                                     ScaleTo::create(0.5f, POSXY_MEAN())),
                                       Hide::create()));
    // The 0.5 s wait matches the flight, so the kite's picture changes as the flying copy hides.
    // Show is needed because an earlier second tap may have left the target invisible.
    target->runAction(Sequence::create(
        DelayTime::create(0.5f),
        CCImageChange::create(decorationFile("phase_2_use_%d_%d.png", which + 1, j), 0),
        DelayTime::create(0.05f), Show::create()));
    chosen_[which] = j;
    used_[which] = true;
    lightCameraOnceAllUsed();
    gate().after(0.7f, "sparkle", [this] { partical_1(); });
    gate().after(1.0f, "praise", [this] { AppritiationSound(); });
}

// The old pulse is stopped before the new one starts. chosenColour_ serves the panel's marks,
// while paint_ is told separately which colour to draw with.
void phase2_decoration::chooseColour(int j) {
    panel_.stopColours(j);
    panel_.pulseColour(j);
    chosenColour_ = j;
    paint_.chooseColour(j);
    log("isss %d %d", category_, j);
}

// --- painting ------------------------------------------------------------------------------

void phase2_decoration::ccTouchesMoved(const TouchSet& touches) {
    const Touch* touch = gesture_.moved(touches);
    // Moves draw only for the followed finger, while decorating and with drawing switched on. The
    // settings panel is hidden for the stroke, and strokeEnded shows it again.
    if (!touch || step_ != Step::Decorating || !paint_.drawing()) return;
    if (setting_deco) setting_deco->setVisible(false);
    const Vec2 current = convertTouchToNodeSpace(touch);
    const Vec2 previous = convertToNodeSpace(touch->getPreviousLocation());
    strokeSound(paint_.stroke(previous, current));
}

void phase2_decoration::strokeSound(DecorationPaint::Stamped stamped) {
    if (stamped == DecorationPaint::Stamped::Nothing) return;
    const bool paint = stamped == DecorationPaint::Stamped::Paint;
    // Strokes stamp on many moves in a row, so the sound is held for 2 s with paint or 1 s with
    // the eraser rather than restarted by each stamp.
    if (playThrottledEffect(paint ? "PAINT.mp3" : "ERASER.mp3",
                            float(paint ? kPaintStrokeHold : kEraserStrokeHold)) &&
        paint)
        log("Rt begann....");
}

void phase2_decoration::ccTouchesEnded(const TouchSet& touches) {
    if (const Touch* touch = gesture_.ended(touches)) strokeEnded(convertTouchToNodeSpace(touch));
}

void phase2_decoration::strokeEnded(Vec2 p) {
    SoundEngine::shared().stopEffect(throttledEffect().id);
    log("ccp(POSX*%2.0f,POSY*%2.0f)", p.x, p.y);
    if (setting_deco) setting_deco->setVisible(true);
    lightCameraOnceAllUsed();
    // A finger that went down on a colour slot is followed as well, so the lift must also lie on
    // the kite. One draw in five passes, and praise() then plays for 12 of 15, which makes about
    // 16 in 100 strokes while praise is allowed.
    if (step_ == Step::Decorating && category_ == kPaint && paint_.drawing() &&
        ScreenNodes::holds(kiteMask_, p) && paint_.painted() && Random::shared().next() % 5 == 3)
        AppritiationSound();
}

// Stickers and tails are remembered in used_, while paint_ itself knows whether anything was
// painted. A new tool has to be added here to count for the camera.
bool phase2_decoration::allToolsUsed() const {
    return used_[0] && used_[1] && paint_.painted();
}

// Paint is used during a stroke and lit at its end; a sticker or a tail is used at its tap,
// whose lift falls in the touch lock that follows, so it lights the camera there and then.
void phase2_decoration::lightCameraOnceAllUsed() {
    if (!allToolsUsed()) return;
    // tapButtons compares this very opacity before it takes a photo, so it is the camera's switch
    // as well as its look.
    buttons_[kCamera]->setOpacity(DecorationPanel::kLit);
    ScreenNodes::markButton(buttons_[kCamera]);
}

// --- the photo -----------------------------------------------------------------------------

void phase2_decoration::takePhoto() {
    photo_.closeButton()->setVisible(false);
    gate().lockTouch(1.0f);
    playTap();
    if (!used_[0] && !used_[1] && !paint_.painted()) return;
    enterStep(Step::PhotoShown);
}

namespace {

// The success message only once the photo is really written and handed to the gallery.
void handPhotoToGallery(bool written) {
    if (!written) {
        log("The photo %s could not be saved", DecorationPhoto::fullPath().c_str());
        return;
    }
    if (!demoClass::saveToGallry(DecorationPhoto::fullPath())) {
        log("The photo %s was not handed to the gallery", DecorationPhoto::fullPath().c_str());
        return;
    }
    MessageBox::shared().show(
        VexMultiLanguageString("Saved"),
        VexMultiLanguageString("Your image has been saved successfully into gallery."));
}

}  // namespace

// The gallery reads the file and the message says it is saved: both wait for the whole file,
// encoded and written on the write queue while the photo is shown, and what they report keeps
// its place here among the events.
void phase2_decoration::save_photo() {
    // The callback is built before the place number is known and may run after this method has
    // returned. Both therefore share one int on the heap, filled in below once the photo is taken
    // and a place is held.
    auto place = std::make_shared<int>(0);
    const bool taken =
        photo_.take({kite_, paint_.canvas().target(), paint_.cover(), target_[0], target_[1]},
                    [place](bool written) {
                        EventLog::fillPlace(*place, [written] { handPhotoToGallery(written); });
                    });
    if (taken) *place = EventLog::holdPlace();
    photo_.show(this);
    // When no photo was taken, no place is held, so the failure is reported directly.
    if (!taken) handPhotoToGallery(false);
}

void phase2_decoration::dismissPhoto() {
    playTap();
    enterStep(Step::Decorating);
}

// --- leaving -------------------------------------------------------------------------------

void phase2_decoration::leaveForKnot() {
    // Only the first claim goes on, so the pictures are not saved twice and a second scene change
    // is not started.
    if (!gate().claimLeave()) return;
    if (setting_deco) setting_deco->DisabledPanel();
    playTap();
    runToolPulse(buttons_[kNext]);
    // Has to come before getOnlyKite, which pictures the whole layer with whatever is visible on
    // it.
    particles_->setVisible(false);
    // Sparkles still in the air are not part of the kite.
    for (Node* child : getChildren())
        if (child->getTag() == kSparkleTag) child->setVisible(false);
    isFromLevel = 0;
    // Both pictures are made from this scene's nodes, so they come before the scene change is
    // started.
    getOnlyKite();
    SaveKite();
    gate().leave(Routes::scene(Route::Knot), kFadeToKnot);
}

void phase2_decoration::getOnlyKite() {
    KiteSnapshot::getOnlyKite(this, kDecorationSnapshot);
}

void phase2_decoration::SaveKite() {
    KiteSnapshot::SceneParts parts;
    parts.beforeClipping = [this] { fun_photo_call(); };
    // The tail hangs below the kite's outline and would be cut away by the clipping, so it is
    // drawn afterwards on top.
    parts.drawnOverClip = target_[1];
    KiteSnapshot::SaveKite(this, kDecorationSnapshot, kiteMask_, parts);
}

// The active tool breathes up and down.
void phase2_decoration::runToolPulse(Node* button) {
    // Only the height changes, down to 85 percent and back in 1 s: with POSY() at 2 it runs
    // between 2 and 1.7. Because the action never ends, tapButtons can tell the active tool by it.
    Motions::runForever(button, ScaleTo::create(0.5f, POSX(), 0.85f * POSY()),
                        ScaleTo::create(0.5f, POSX(), POSY()));
}
