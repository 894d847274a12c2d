/*
 * Runs the park scene as a chain of steps: a timed opening, the joystick run, the kite in the
 * tree, the maze and the way out. Two gate timers set during init carry the opening; after that,
 * touches, the run's ticks and the maze's LevelComplete call ask for the next step. enterStep
 * stores the step and then does its entry work, and the touch and frame code reads step_ to decide
 * what is allowed. The scenery must be built before the family, which needs its park layer, and an
 * ambient loop must be stopped before another one takes over its id.
 */
#include "Phase5_FlyTheKite.h"

#include "CCSoundAction.h"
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
#include "render/Sprite.h"

using namespace gust;

namespace {

constexpr const char* kWind = "WIND .mp3";
constexpr const char* kKidsRun = "kids run.mp3";
constexpr const char* kParentsTalk = "mother father left.mp3";
constexpr const char* kRunLoop = "JOY STICK MOVE - KIDS RUN .mp3";
constexpr const char* kKiteStuck = "KITE STUCK UP IN TREE.mp3";
constexpr const char* kCheer = "CHEER AFTER FINISH PUZZLE.mp3";

// The seconds hold up whatever follows the line in its sequence, and the start times below are
// matched to these lengths.
struct Voice {
    const char* file;
    float seconds;
};
// What is said, after a wait of 2 s each time: on the way in, and on the happy walk.
// clang-format off
constexpr Voice kNarration[] = {
    {"ITS A LOVELY SUNNY DAY AND AMMA AND HARRY WANTS TO FLY A KITE THEY ARE HERE IN THE PARK WITH THEIR PARENTS.mp3", 7},
    {"LOOK HE IS SO EXCEITED .mp3", 3}};
// clang-format on
constexpr Voice kHappyTalk[] = {{"HO I AM LOVING IT .mp3", 2.5f}, {"ITS SO MUCH FUN .mp3", 3}};
constexpr Voice kBoyUpset = {"BOY UPSET .mp3", 3};

// The narration takes 2 s of wait plus lines of 7 s and 3 s, so it ends at 12 s, just as the walk
// starts. Lengthening a line means moving this too.
constexpr float kWalkAt = 12;
// Counted from the same moment as kWalkAt, not from the walk. The happy talk runs from 12 + 2 s
// for 2.5 + 3 s and ends at 19.5 s, before the joystick lights.
constexpr float kJoystickAt = 21;
constexpr float kRunTick = 0.1f;
constexpr float kParkStep = -30;     // design points each tick, at camera scale 2
// At 30 points a tick, 7700 points take 257 ticks, nearly 26 s of running if the park starts from
// 0. Both values are scaled to the screen, so the number of ticks does not depend on its width.
constexpr float kEndOfPark = -7700;  // design points: the big tree is in view
constexpr Vec2 kStuckHint{395, 505};
constexpr Vec2 kJoystickHint{40, -40};  // from the joystick's centre

constexpr ScreenNodes::SpriteRow kNextButton = {"Phase1_CTK_next.png", 975, 714, 1, 1, 5,
                                                GameTag::NextButton};
constexpr uint8_t kNextDimmed = 150;
// beganOnNext compares the button's opacity with exactly this value, so it also serves as the sign
// that the button may be pressed.
constexpr uint8_t kNextLit = 255;

// A voice after a wait, then the next, in one sequence on `node`.
void speakAfter(Node* node, float wait, const Voice& first, const Voice& second) {
    node->runAction(Sequence::create(DelayTime::create(wait),
                                     CCSoundAction::create(first.file, first.seconds),
                                     CCSoundAction::create(second.file, second.seconds)));
}

SoundEngine& sound() {
    return SoundEngine::shared();
}

}  // namespace

const ScreenStartup Phase5_FlyTheKite::kStartup = {
    .screen = "Phase5_FlyTheKite",
    .reportedName = "Breezle: Phase 5-Fly the kits",
    .runningLevel = 4,
    .textureCache = CacheEmptied::AtStart,
    .touch = {{.after = InputSwitch::kAtHead, .on = true}},
    .backKeyAfter = {2.0f},
    .viewScale = ViewScale::Variant::Logging,
    .levelMap = {.level = 5, .resetsPaperAndShape = false},
};

// The global is cleared only if the maze is a child of this very scene, so destroying one scene
// cannot wipe a pointer that belongs to another.
Phase5_FlyTheKite::~Phase5_FlyTheKite() {
    if (ScreenNodes::hasChild(this, puzzle)) puzzle = nullptr;
}

void Phase5_FlyTheKite::prefetch() {
    ParkScenery::prefetchSkeletons();
    ParkFamily::prefetchSkeletons();
}

// The layers come first because CreateAnimation builds the family on the park layer. A failed
// initHead stops everything before any node is built.
bool Phase5_FlyTheKite::init() {
    if (!initHead()) return false;
    buildLayers();
    CreateAnimation();
    joystick_.build(this);
    startSounds();
    schedule(&Phase5_FlyTheKite::Update);
    initTail();
    return true;
}

void Phase5_FlyTheKite::buildLayers() {
    // Both saved kites decoded at once: the park waits for each of them.
    KiteSnapshot::readAhead({"Image_Save_Kites1.png", "Image_Save_Kites.png"});
    hintLayer_ = HintAnimation::create();
    addChild(hintLayer_, 100, GameTag::Hints);
    particles_ = ParticleSetup::create();
    addChild(particles_, 100);
    settings_ = SettingPanel::create();
    // Above the hints and particles at 100 and the maze at 50, so the settings panel stays on top
    // even while the maze is open.
    addChild(settings_, 2000);
    scenery_.build(this, KiteSnapshot::kitePicture("Image_Save_Kites1.png", "ph5_kite1.png"));
    ScreenNodes::addSprites(this, &kNextButton, 1, &nextButton_);
    nextButton_->setOpacity(kNextDimmed);
}

void Phase5_FlyTheKite::startSounds() {
    // The id of the wind loop is not kept, so stopAmbient does not touch it and the wind blows on
    // under the changing ambient sounds.
    sound().playEffect(kWind, true);
    playAmbient(kKidsRun);
    speakAfter(this, 2, kNarration[0], kNarration[1]);
}

// --- the story ---------------------------------------------------------------------------

void Phase5_FlyTheKite::CreateAnimation() {
    family_.build(scenery_.park(),
                  KiteSnapshot::kitePicture("Image_Save_Kites.png", "camera-icon-hi.png"),
                  KiteSnapshot::kitePicture("Image_Save_Kites1.png", "ph5_kite1.png"));
    family_.startEntryWalk();
    scenery_.startCamera();
    gate().after(kWalkAt, "startWalk", [this] { startWalk(); });
    gate().after(kJoystickAt, "SatrtJoyStick", [this] { SatrtJoyStick(); });
}

// Swaps the children's running sound for the parents' talk. The old loop is stopped first because
// playAmbient overwrites the only id by which it can be stopped.
void Phase5_FlyTheKite::startWalk() {
    stopAmbient();
    playAmbient(kParentsTalk);
    speakAfter(this, 2, kHappyTalk[0], kHappyTalk[1]);
    scenery_.startBirds();
    family_.walkHappily();
}

// The guard makes a repeated call harmless: once the opening is over, the story cannot be thrown
// back to Ready.
void Phase5_FlyTheKite::SatrtJoyStick() {
    if (step_ == Step::Opening) enterStep(Step::Ready);
}

void Phase5_FlyTheKite::Update(float) {
    everyFrame();
}

void Phase5_FlyTheKite::RunAction(float) {
    runTick();
}

void Phase5_FlyTheKite::everyFrame() {
    family_.keepDoublesOn();
    // The thread is aimed only in Standing and Running; before the launch the boy carries the
    // kite, and afterwards it is in the tree.
    if (kiteFlying()) family_.aimThread();
}

// One tick of the run: the park scrolls by a step and the family walks on, until the big tree
// is in view.
void Phase5_FlyTheKite::runTick() {
    Layer* park = scenery_.park();
    // The move lasts exactly one tick, so each one ends about when the next begins and the park
    // scrolls evenly instead of jumping 30 points at a time.
    park->runAction(MoveBy::create(kRunTick, designPoint(kParkStep, 0)));
    family_.stepOn();
    log("BgPos :- %0.f", park->getPositionX());
    // The park moves to negative x, hence the "less or equal". The move started above has yet to
    // play out, so the test sees the position reached by the earlier ticks.
    if (park->getPositionX() <= kEndOfPark * POSX()) enterStep(Step::Stuck);
}

// Counts only while the maze is open, so a second call cannot start the celebration again.
void Phase5_FlyTheKite::LevelComplete() {
    if (step_ == Step::PuzzleOpen) enterStep(Step::Solved);
}

void Phase5_FlyTheKite::nextCAll() {
    ShowHelp = 0;
    gate().leave(Routes::scene(Route::Flying), 1.0f);
}

// --- steps -------------------------------------------------------------------------------

void Phase5_FlyTheKite::enterStep(Step next) {
    // The old step is kept because Running is entered from both Ready and Standing, and only the
    // first of these launches the kite.
    const Step was = step_;
    step_ = next;
    switch (next) {
        case Step::Opening:
            break;
        case Step::Ready:
            stopAmbient();
            hintLayer_->BlinkHint(joystick_.centre() +
                                  designPoint(kJoystickHint.x, kJoystickHint.y));
            joystick_.light(true);
            family_.standIdle();
            break;
        case Step::Running:
            if (was == Step::Ready) family_.launchKite();  // the first run only
            startRunning();
            break;
        case Step::Standing:
            stopRunning();
            break;
        case Step::Stuck:
            kiteStuck();
            break;
        case Step::PuzzleOpen:
            openPuzzle();
            break;
        case Step::Solved:
            celebrate();
            break;
        case Step::Leaving:
            pressNext();
            break;
    }
}

// Entered from Ready or from Standing. The flag keeps the loops from being started twice, which
// would lose the id of the first pair; stopRunning and kiteStuck clear it.
void Phase5_FlyTheKite::startRunning() {
    if (!runSoundsPlaying_) {
        sound().playEffect(GameSound::Tap);
        playAmbient(kKidsRun);
        runSound_ = sound().playEffect(kRunLoop, true);
        runSoundsPlaying_ = true;
    }
    // The ticks exist only during a run: leaving Running, to Standing or to Stuck, unschedules
    // them, so the park cannot scroll while the family stands.
    schedule(&Phase5_FlyTheKite::RunAction, kRunTick);
    family_.runLoops();
}

// Undoes startRunning but leaves the joystick lit and the kite in the air, so the next push
// resumes the run from the same place in the park.
void Phase5_FlyTheKite::stopRunning() {
    stopAmbient();
    family_.standIdle();
    runSoundsPlaying_ = false;
    sound().stopEffect(runSound_);
    unschedule(&Phase5_FlyTheKite::RunAction);
}

// Running goes straight to Stuck without passing through Standing, so the loops and ticks of the
// run are ended here as well.
void Phase5_FlyTheKite::kiteStuck() {
    runSoundsPlaying_ = false;
    sound().stopEffect(runSound_);
    sound().playEffect(kKiteStuck);
    runAction(Sequence::create(DelayTime::create(1),
                               CCSoundAction::create(kBoyUpset.file, kBoyUpset.seconds)));
    // Needed for the next step too: beganOnStuckKite refuses a tap while the joystick is lit.
    joystick_.light(false);
    gesture_.release();  // the run is over: another finger may tap the kite
    hintLayer_->BlinkHint(designPoint(kStuckHint.x, kStuckHint.y));
    family_.loseKite();
    scenery_.stuckKite()->setVisible(true);
    ScreenNodes::markButton(scenery_.stuckKite());  // until its tap opens the maze
    family_.showSad();
    stopAmbient();
    unschedule(&Phase5_FlyTheKite::RunAction);
}

void Phase5_FlyTheKite::openPuzzle() {
    sound().playEffect(GameSound::Tap);
    hintLayer_->HideHint();
    ScreenNodes::markButton(scenery_.stuckKite(), false);
    puzzle = Phase5_Puzzle::create();
    if (!puzzle) {
        log("Phase5_FlyTheKite: the maze could not be built; the kite stays in the tree");
        return;
    }
    addChild(puzzle, 50);
    // Starts invisible, waits 0.5 s and grows for 0.5 s, so the maze is at full size one second
    // after the tap.
    puzzle->setScale(0);
    puzzle->runAction(Sequence::create(DelayTime::create(0.5f), ScaleTo::create(0.5f, 1)));
}

void Phase5_FlyTheKite::celebrate() {
    nextButton_->setOpacity(kNextLit);
    ScreenNodes::markButton(nextButton_);
    Motions::runBreathing(nextButton_, 0.5f, 0.9f);
    family_.celebrate();
    // The kite in the tree goes as the family gets one to hold, so that the kite is not seen in
    // two places.
    scenery_.stuckKite()->setVisible(false);
    family_.holdKite();
    particles_->ResetParticle(true, Vec2{0, 0}, 0);
    sound().playEffect(kCheer);
}

// The press pulse first; the change of scene is claimed now so that nothing else leaves.
void Phase5_FlyTheKite::pressNext() {
    settings_->DisabledPanel();
    sound().playEffect(GameSound::Tap);
    isFromLevel = 0;
    // Ends the breathing started in celebrate, which would otherwise work against the dip.
    // nextCAll is handed to the dip as its callback and makes the change of scene.
    nextButton_->stopAllActions();
    Motions::runPressDip(nextButton_, CallFunc::create(this, &Phase5_FlyTheKite::nextCAll));
}

// --- sounds ------------------------------------------------------------------------------

void Phase5_FlyTheKite::playAmbient(const char* file) {
    ambientSound_ = sound().playEffect(file, true);
}

// An id of 0 means that no ambient sound has been started yet.
void Phase5_FlyTheKite::stopAmbient() {
    if (ambientSound_) sound().stopEffect(ambientSound_);
}

// --- touches -----------------------------------------------------------------------------

void Phase5_FlyTheKite::ccTouchesBegan(const TouchSet& touches) {
    const Touch* touch = gesture_.beginGesture(touches);
    if (!touch) return;
    // Set before the switch because beganOnStuckKite tests this point, in park coordinates, rather
    // than the touch itself.
    lastTouch_ = scenery_.park()->convertTouchToNodeSpace(touch);
    switch (step_) {
        case Step::Ready:
        case Step::Standing:
        case Step::Running:
            joystickBegan(touch);
            break;
        case Step::Stuck:
            if (beganOnStuckKite(touch)) enterStep(Step::PuzzleOpen);
            break;
        case Step::Solved:
            // The order matters: the leave is claimed only after the touch is known to be on the
            // lit button, so a miss claims nothing.
            if (beganOnNext(touch) && gate().claimLeave()) enterStep(Step::Leaving);
            break;
        default:
            break;
    }
}

// Only gives the tap sound and hides the hint. The run itself starts in ccTouchesMoved, when the
// joystick has been pushed far enough to ask for it.
void Phase5_FlyTheKite::joystickBegan(const Touch* touch) {
    if (!joystick_.isLit() || !joystick_.holds(joystick_.layer()->convertTouchToNodeSpace(touch)))
        return;
    sound().playEffect(GameSound::Tap);
    hintLayer_->HideHint();
}

// The stuck kite answers only while the joystick is dimmed (the run is over).
bool Phase5_FlyTheKite::beganOnStuckKite(const Touch*) {
    return !joystick_.isLit() && ScreenNodes::holds(scenery_.stuckKite(), lastTouch_);
}

bool Phase5_FlyTheKite::beganOnNext(const Touch* touch) {
    return nextButton_->getOpacity() == kNextLit &&
           ScreenNodes::holds(nextButton_, convertTouchToNodeSpace(touch));
}

void Phase5_FlyTheKite::ccTouchesMoved(const TouchSet& touches) {
    const Touch* touch = gesture_.moved(touches);
    if (!touch) return;
    lastTouch_ = scenery_.park()->convertTouchToNodeSpace(touch);
    joystick_.follow(joystick_.layer()->convertTouchToNodeSpace(touch));
    // Both changes depend on the current step, so holding the joystick over does not enter Running
    // again on every move, and a push during the opening starts nothing.
    if (joystick_.asksToRun() && (step_ == Step::Ready || step_ == Step::Standing))
        enterStep(Step::Running);
    else if (joystick_.asksToStand() && step_ == Step::Running)
        enterStep(Step::Standing);
}

void Phase5_FlyTheKite::ccTouchesEnded(const TouchSet& touches) {
    const Touch* touch = gesture_.ended(touches);
    if (!touch) return;
    lastTouch_ = scenery_.park()->convertTouchToNodeSpace(touch);
    joystick_.recentre();
    // Lifting the finger stops a run wherever the joystick stood. In any other step the lift
    // changes nothing in the story.
    if (step_ == Step::Running) enterStep(Step::Standing);
    log("ccp(POSX*%.0f,POSY*%.0f)", lastTouch_.x, lastTouch_.y);
}

// --- read by tests -----------------------------------------------------------------------

int Phase5_FlyTheKite::runState() const {
    switch (step_) {
        case Step::Running:
            return 1;
        case Step::Stuck:
        case Step::PuzzleOpen:
        case Step::Solved:
        case Step::Leaving:
            return 10;
        default:
            return 0;
    }
}

bool Phase5_FlyTheKite::kiteFlying() const {
    return step_ == Step::Standing || step_ == Step::Running;
}

// Every step after the flight counts as 2, including Solved and Leaving, when the family already
// holds the kite again.
int Phase5_FlyTheKite::kiteState() const {
    if (kiteFlying()) return 1;
    return step_ == Step::Opening || step_ == Step::Ready ? 0 : 2;
}

int Phase5_FlyTheKite::puzzleState() const {
    switch (step_) {
        case Step::Stuck:
            return 1;
        case Step::PuzzleOpen:
        case Step::Solved:
        case Step::Leaving:
            return 2;
        default:
            return 0;
    }
}
