/*
 * Runs the making of the kite: glue along the stick lines, then sticks, then tape, then the saved
 * picture and the next screen. A touch picks a tool from the dish, its moves do the work, and its
 * end puts the tool back; a finished piece of work ends the touch early through toolUsed(). The
 * counters lines_glued, sticks_placed and tapes_placed tell how far the child is and index the
 * sprites and target points, so they are raised after their last use in a step. Timers bring the
 * next tool and turn touch back on.
 */
#include "Phase1_CreateTheKite.h"
#include "Phase1_CreateTheKiteParts.h"
#include "GameSounds.h"

#include <cmath>
#include <cstdio>

#include "GameGlobals.h"
#include "HintAnimation.h"
#include "KiteSnapshot.h"
#include "KiteTables.h"
#include "ParticleSetup.h"
#include "Routes.h"
#include "ScreenLayout.h"
#include "SettingPanel.h"
#include "actions/Actions.h"
#include "audio/SoundEngine.h"
#include "core/Director.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "ScreenNodes.h"
#include "render/RenderTarget.h"
#include "render/Sprite.h"

using namespace gust;

using namespace Phase1_CreateTheKiteParts;

// Touch comes on once the glue tube has arrived (StartPhase).
const ScreenStartup Phase1_CreateTheKite::kStartup = {
    .screen = "Phase1_CreateTheKite",
    .reportedName = "Breezle: Phase 1-Create the kits",
    .runningLevel = 1,
    .textureCache = CacheEmptied::AtStart,
    .touch = {{.after = InputSwitch::kAtHead, .on = true},
              {.after = InputSwitch::kAtTail, .on = false}},
    .backKeyAfter = {2.0f},
    .viewScale = ViewScale::Variant::Logging,
    .levelMap = {},
    .effectRelease = EffectRelease::KeepPlaying,
    .effectHoldSeconds = 0.7f,
};

bool Phase1_CreateTheKite::init() {
    if (!initHead()) return false;

    setting_ph1_create = SettingPanel::create();
    addChild(setting_ph1_create, 1000);
    particles = ParticleSetup::create();
    addChild(particles, 100, GameTag::Particles);
    hint_layer = HintAnimation::create();
    addChild(hint_layer, 100, GameTag::Hints);

    // The layout comes before SetStickHint(), which uses the stick sprites, the glue sprites and
    // the brush.
    buildLayout();
    SetStick();
    // Stick 1 is the spine, the same for every shape, so shape 1's first line fits any kite.
    SetStickHint(1, 1);
    Entry(1);

    scheduleOnce(&Phase1_CreateTheKite::StartPhase, 1.0f);
    initTail();
    return true;
}

// --- glue lines ----------------------------------------------------------------------------

void Phase1_CreateTheKite::SetStickHint(int shape, int stick) {
    // Sticks are counted from 1 here and from 0 in the lists. A stick the shape lacks is logged
    // and leaves the current line and path as they were.
    if (stick < 1 || stick > static_cast<int>(stick_sprites.size())) {
        log("Phase1_CreateTheKite: kite shape %d has no stick %d", shape, stick);
        return;
    }
    current_line = stick - 1;
    stick_hint_sprites[current_line]->setVisible(true);
    glue_sprites[current_line]->setVisible(true);
    std::vector<Vec2> points;
    for (KiteTables::DesignPoint p : KiteTables::stickPath(shape, stick))
        points.push_back(toWindow(p));
    glue_path.reset(std::move(points));
    // moveGlue() draws from the brush's position, so the brush has to start on the new line, or
    // the first stroke would run across the kite from the end of the last one.
    if (!glue_path.empty()) brush->setPosition(glue_path.at(0));
    reset();
}

void Phase1_CreateTheKite::reset() {
    Sprite* hint = current_line < static_cast<int>(stick_hint_sprites.size())
                       ? stick_hint_sprites[current_line]
                       : nullptr;
    canvas_.redraw({background, cut_kite, hint});
}

void Phase1_CreateTheKite::drawTexture() {
    canvas_.stamp(brush);
}

// --- the steps -----------------------------------------------------------------------------

int Phase1_CreateTheKite::toolState() const {
    if (step_ == Step::Leaving) return kLeaving;
    // The dish counts its tools from 0, this state from 1: the stick, tool 1 in the dish, is
    // reported as 2.
    return dish_.held() + 1;
}

// The only place the step changes.
void Phase1_CreateTheKite::enterStep(Step next) {
    step_ = next;
    switch (next) {
        case Step::Glue:
            break;
        case Step::Sticks:
            stepStart("TIME TO PUT THE STICK ON IT .mp3", 2);
            break;
        case Step::Tape:
            stepStart("PUT THE CELLOTAP ON THE KITE .mp3", 3);
            break;
        case Step::Finished:
            ExitBtn(3);
            particles->ResetParticle(true, Vec2{}, 0);
            // Full opacity is also what makes the button work: beganOnNextButton() ignores it at
            // any other value.
            next_button->setOpacity(255);
            ScreenNodes::markButton(next_button);
            Motions::runBreathing(next_button, 0.5f, 0.9f);
            break;
        case Step::Leaving:
            break;
    }
}

void Phase1_CreateTheKite::Entry(int tool) {
    dish_.arrive(tool - 1);
}

void Phase1_CreateTheKite::ExitBtn(int tool) {
    dish_.leave(tool - 1);
}

void Phase1_CreateTheKite::StartPhase(float) {
    SoundEngine::shared().playEffect("APPLY THE GLUE ON HE LINE .mp3");
    setTouchEnabled(true);
    hint_layer->BlinkHint(dish_tool[0]->getPosition(), 0.6f);
}

// The next tool arrives in the dish; the hint waits where it is about to stop.
void Phase1_CreateTheKite::stepStart(const char* voice, int tool) {
    SoundEngine::shared().playEffect(voice);
    dish_.putBack();
    Entry(tool);
    // Entry() has just set the tool off, so its position is still the starting one; taking the
    // dish offset away gives the place where it will stop.
    Vec2 arriving = dish_tool[tool - 1]->getPosition() + Vec2{-kDishOffset * POSX(), 0};
    hint_layer->BlinkHint(arriving, 0.3f);
}

void Phase1_CreateTheKite::ToolComplete(float) {
    enterStep(Step::Sticks);
}

void Phase1_CreateTheKite::tapCall(float) {
    enterStep(Step::Tape);
}

void Phase1_CreateTheKite::TouchOn(float) {
    setTouchEnabled(true);
}

// --- touches -------------------------------------------------------------------------------

void Phase1_CreateTheKite::ccTouchesBegan(const TouchSet& touches) {
    const Touch* touch = gesture_.began(touches);
    if (!touch) return;
    touch_point = convertTouchToNodeSpace(touch);
    // The next button is asked first, so a touch on it is used up there and cannot also pick up a
    // tool.
    if (beganOnNextButton(touch_point)) return;
    if (step_ == Step::Leaving || dish_.isHolding()) return;
    for (int tool = 0; tool < 3; ++tool) {
        if (touchedAny(dish_tool[tool], held_tool[tool], touch_point)) {
            // From here the gesture reports this finger, so its later moves and its end reach the
            // tool just picked up.
            gesture_.follow(touch);
            return pickUp(tool, touch_point);
        }
    }
}

bool Phase1_CreateTheKite::beganOnNextButton(Vec2 p) {
    if (!ScreenNodes::holds(next_button, p) || next_button->getOpacity() != 255) return false;
    // When the leave cannot be claimed, the touch still counts as used, but nothing is saved or
    // opened a second time.
    if (!gate().claimLeave()) return true;
    setting_ph1_create->DisabledPanel();
    SoundEngine::shared().playEffect(GameSound::Tap);
    particles->setVisible(false);
    isFromLevel = 0;
    // The kite is captured and saved before the next screen is opened, while this screen's sprites
    // are still in place.
    getOnlyKite();
    SaveKite();
    openDecorationPhase();
    step_ = Step::Leaving;
    return true;
}

void Phase1_CreateTheKite::openDecorationPhase() {
    gate().leave(Routes::scene(Route::Decoration), kFadeToDecoration);
}

void Phase1_CreateTheKite::pickUp(int tool, Vec2 p) {
    SoundEngine::shared().playEffect(GameSound::Tap);
    hint_layer->HideHint();
    if (tool == 0) {
        // A line already begun goes on from where it was left, without the start marker.
        if (glue_path.index() == 0 && !glue_path.empty()) hint_layer->RoundHint(glue_path.at(0), 0);
    } else {
        if (tool == 1)
            pickUpStick();
        else
            hint_layer->RoundHint(tape_points[tapes_placed], 0);
        Motions::runPop(dish_tool[tool]);
    }
    dish_.pickUp(tool, p);
    dish_tool[tool]->setVisible(tool != 0);  // the stick and tape boxes stay in the dish
}

void Phase1_CreateTheKite::pickUpStick() {
    // The second stick is the bowed one for shapes 1 to 3; the first stick, and those of the other
    // shapes, are straight.
    bool crossStick = sticks_placed == 1 && WhichShape >= 1 && WhichShape <= 3;
    // The bowed cross stick is held by the top of its bow, above its centre.
    hint_layer->RoundHint(
        crossStick ? stick_points[1] + Vec2{0, 70 * POSY()} : stick_points[sticks_placed], 0);
    // One sprite serves for both kinds of stick, so its picture is set at each pick-up.
    held_tool[1]->setTexture(crossStick ? kCrossStick : kStraightStick);
}

void Phase1_CreateTheKite::ccTouchesMoved(const TouchSet& touches) {
    const Touch* touch = gesture_.moved(touches);
    if (!touch) return;
    touch_point = convertTouchToNodeSpace(touch);
    if (step_ == Step::Leaving || !dish_.isHolding()) return;
    // The panel and the next button are out of the way during a drag; toolUsed() or the end of the
    // touch brings them back.
    showPanelAndNext(false);
    switch (dish_.held()) {
        case 0:
            return moveGlue(touch_point);
        case 1:
            return moveStick(touch_point);
        default:
            return moveTape(touch_point);
    }
}

void Phase1_CreateTheKite::moveGlue(Vec2 p) {
    held_tool[0]->setPosition(p.x - 60 * POSX(), p.y);
    // The nozzle, not the finger, has to follow the line. At a scale of 1 a finger at (500, 300)
    // puts the tube at (440, 300) and the nozzle at (370, 380).
    glue_probe->setPosition(p.x - 130 * POSX(), p.y + 80 * POSY());  // the nozzle
    const Vec2 from = brush->getPosition();
    if (glue_path.finished() || glue_path.empty()) return;
    // Past the end reads the last point: the line closes once the nozzle stays on it.
    if (!glue_path.nextIsWithin(glue_probe->getPosition(), {20 * POSX(), 20 * POSY()})) return;

    playThrottledEffect(kGlueSound);
    hint_layer->HideRoundHint();
    const Vec2 to = glue_path.next();
    // A hop of one unit or less returns before advance(), so it neither stamps glue nor moves the
    // path on.
    if (from.distance(to) <= 1) return;
    canvas_.beginStroke();
    forEachStamp(from, to, StrokeOrder::ForwardStopShort, [&](Vec2 at) {
        // The brush stays where the last stamp was made, and the next stroke starts from there.
        // The random turn keeps the stamps from showing a repeated pattern.
        brush->setPosition(at);
        brush->setRotation(static_cast<float>(Random::shared().next() % 360));
        canvas_.stamp(brush);
    });
    canvas_.endStroke();
    if (glue_path.advance()) glueLineFinished();
}

// A tool did its work: the panel and the next button are back, the hints go, a burst where the
// work was done, and touch rests for a moment.
void Phase1_CreateTheKite::toolUsed(Vec2 burstAt) {
    showPanelAndNext(true);
    particles->ResetParticle(false, burstAt, 0);
    dish_.putBack();
    gesture_.release();
    // Touch stays off until TouchOn() runs, so each caller has to schedule it; the three callers
    // here do so right after their work.
    setTouchEnabled(false);
}

void Phase1_CreateTheKite::glueLineFinished() {
    toolUsed(stick_points[current_line]);
    scheduleOnce(&Phase1_CreateTheKite::TouchOn, 1.1f);
    // The finished streak now lies over the snapshot, which the next line redraws.
    glue_sprites[lines_glued]->setLocalZOrder(5);
    ++lines_glued;

    if (lines_glued < stick_count) {
        // Lines are counted from 0 and sticks from 1: after the first line lines_glued is 1, so
        // the hint moves to stick 2.
        SetStickHint(WhichShape, lines_glued + 1);
        return;
    }
    canvas_.clear();
    ExitBtn(1);
    // The stick box comes 0.6 s from now, before touch returns at 1.1 s, so the child cannot touch
    // an empty dish.
    scheduleOnce(&Phase1_CreateTheKite::ToolComplete, 0.6f);
}

void Phase1_CreateTheKite::moveStick(Vec2 p) {
    held_tool[1]->setPosition(p);
    stick_probe->setPosition(p);
    // After the last stick there is no next target, and reading stick_points here would run past
    // the sticks in use.
    if (sticks_placed >= stick_count) return;
    if (ScreenNodes::holds(stick_probe, stick_points[sticks_placed])) stickPlaced();
}

void Phase1_CreateTheKite::stickPlaced() {
    hint_layer->HideHint();
    hint_layer->HideRoundHint();
    SoundEngine::shared().playEffect(kPutSound);
    stick_sprites[sticks_placed]->setVisible(true);
    stick_sprites[sticks_placed]->setLocalZOrder(5);
    // The stick takes the place of its glue streak and its hint.
    glue_sprites[sticks_placed]->setVisible(false);
    stick_hint_sprites[sticks_placed]->setVisible(false);
    toolUsed(stick_points[sticks_placed]);
    ++sticks_placed;
    scheduleOnce(&Phase1_CreateTheKite::TouchOn, 0.6f);

    if (sticks_placed == stick_count) {
        ExitBtn(2);
        scheduleOnce(&Phase1_CreateTheKite::tapCall, 0.6f);
        // Scheduling TouchOn() again moves it from 0.6 s to 1.1 s, so for the last stick touch
        // returns after tapCall() has sent the tape on its way.
        scheduleOnce(&Phase1_CreateTheKite::TouchOn, 1.1f);
    } else {
        hint_layer->BlinkHint(dish_tool[1]->getPosition(), 0.3f);
    }
}

void Phase1_CreateTheKite::moveTape(Vec2 p) {
    // The tape is held 100 design points above the finger, where the hand does not hide it, and it
    // is the tape's own area that has to cover the target.
    held_tool[2]->setPosition(p.x, p.y + 100 * POSY());
    if (tapes_placed >= tape_count) return;
    if (ScreenNodes::holds(held_tool[2], tape_points[tapes_placed])) tapePlaced();
}

void Phase1_CreateTheKite::tapePlaced() {
    hint_layer->HideHint();
    hint_layer->HideRoundHint();
    tape_sprites[tapes_placed]->setVisible(true);
    tape_sprites[tapes_placed]->setLocalZOrder(5);
    toolUsed(tape_points[tapes_placed]);
    ++tapes_placed;
    SoundEngine::shared().playEffect(kPutSound);
    // Touch is off until TouchOn, so this touch's end never comes: the tape is put down here.
    scheduleOnce(&Phase1_CreateTheKite::TouchOn, 0.6f);

    if (tapes_placed < tape_count) {
        hint_layer->BlinkHint(dish_tool[2]->getPosition(), 0.3f);
        return;
    }
    // No timer here, unlike after the glue and the sticks: the celebration starts at once, while
    // touch rests for 0.6 s more.
    enterStep(Step::Finished);
}

void Phase1_CreateTheKite::ccTouchesEnded(const TouchSet& touches) {
    const Touch* touch = gesture_.ended(touches);
    if (!touch) return;
    touch_point = convertTouchToNodeSpace(touch);
    log("ccp(POSX*%.0f,POSY*%.0f)", touch_point.x, touch_point.y);
    showPanelAndNext(true);
    if (step_ == Step::Leaving || !dish_.isHolding()) return;
    putDown();
}

// The held tool goes back to the dish; whatever was glued, placed or taped stays.
void Phase1_CreateTheKite::putDown() {
    // Read before putBack(), after which the dish no longer holds the tool.
    const int tool = dish_.held();
    hint_layer->HideRoundHint();
    dish_.putBack();
    if (tool == 1) stick_probe->setPosition(kParked);
    hint_layer->BlinkHint(dish_tool[tool]->getPosition());
}

// This changes visibility alone; whether the next button can be used is kept in its opacity, so
// hiding it during a drag does not lose that.
void Phase1_CreateTheKite::showPanelAndNext(bool on) {
    setting_ph1_create->setVisible(on);
    next_button->setVisible(on);
}

// --- the saved kite ------------------------------------------------------------------------

void Phase1_CreateTheKite::getOnlyKite() {
    KiteSnapshot::getOnlyKite(this, kCreateTheKiteSnapshot);
}

// The cut kite picture is the mask: the sticks, glue and tape on it stay, the table goes.
void Phase1_CreateTheKite::SaveKite() {
    KiteSnapshot::SaveKite(this, kCreateTheKiteSnapshot, cut_kite);
}
