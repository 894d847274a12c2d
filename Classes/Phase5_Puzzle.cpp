/*
 * Runs the thread maze: a finger drags a pen from the reel to the kite, and touching a wall wipes
 * the line and sends the pen back. Touches move the steps between Waiting, Tracing and Solved
 * through enterStep, while trace advances the pen, draws its dots and tests the walls. Pen,
 * finger, walls and pictures share this node's coordinates, so the walls are scaled to the screen
 * once during init. Once solved, the line is completed to the kite, and after a delay the maze
 * shrinks and reports to its parent.
 */
#include "Phase5_Puzzle.h"

#include "GameGlobals.h"
#include "GameSounds.h"
#include "Geometry.h"
#include "HintAnimation.h"
#include "KiteSnapshot.h"
#include "KiteTables.h"
#include "ParticleSetup.h"
#include "ScreenLayout.h"
#include "ScreenNodes.h"
#include "actions/Actions.h"
#include "audio/SoundEngine.h"
#include "platform/Log.h"
#include "render/DrawNode.h"
#include "render/Sprite.h"

using namespace gust;
using ScreenNodes::SpriteRow;

const ScreenStartup Phase5_Puzzle::kStartup = {
    .screen = "Phase5_Puzzle",
    .reportedName = "Breezle: Phase 5-Puzzle",
    .runningLevel = ScreenStartup::kUnchanged,
    .textureCache = CacheEmptied::AtEnd,
    .touch = {{.after = InputSwitch::kAtHead, .on = true}},
    .backKeyAfter = {2.0f},
    .viewScale = ViewScale::Variant::Logging,
    .levelMap = {},
    .effectRelease = EffectRelease::StopAllEffects,
};

namespace {

constexpr const char* kTraceSound = "number trace.mp3";
constexpr const char* kStockKite = "Phase4_Trans_kite.png";
// The reel, the kite and the walls are the maze picture's own (KiteTables draws it too).
constexpr Vec2 kKiteAt{KiteTables::kMazeKite.x, KiteTables::kMazeKite.y};
constexpr float kDotRadius = 5;
constexpr float kBottomStrip = 180;  // no line below this height, where the reel sits
constexpr float kCloseAfter = 2.0f;
// Above the maze, reel and kite, which lie at 5, so the thread is drawn over them.
constexpr int kLineZ = 10;

enum Picture { kBackdrop, kPanel, kPanelBackground, kMaze, kReel, kPictures };
// clang-format off
constexpr SpriteRow kLayout[kPictures] = {
    {"Phase4_Trans_bg.png",       512, 384, 1.2f, 1, 1},
    {"Phase4_Trans_panel.png",    512, 384, 1, 1, 1},
    {"Phase4_Trans_panel_bg.png", 512, 384, 1, 1, 1},
    {"Phase4_Trans_maze.png",     512, 384, 1, 1, 5},
    {"Phase4_Trans_firki.png",    KiteTables::kMazeReel.x, KiteTables::kMazeReel.y, 1, 1, 5},
};

// clang-format on

}  // namespace

bool Phase5_Puzzle::init() {
    if (!initHead()) return false;
    hint_ = HintAnimation::create();
    addChild(hint_, 100);
    particles_ = ParticleSetup::create();
    addChild(particles_, 100);
    buildLayout();
    SetVertext();
    // Must follow buildLayout, which creates the reel and the kite that the pen and the hint start
    // from and point to.
    pen_ = reel_->getPosition();
    const Vec2 kite = kite_->getPosition();
    hint_->OneWayHintAnimation(0.5f, pen_.x, pen_.y - 30 * POSY(), kite.x, kite.y, -1, 2);
    initTail();
    return true;
}

void Phase5_Puzzle::buildLayout() {
    Sprite* pictures[kPictures] = {};
    ScreenNodes::addSprites(this, kLayout, pictures);
    backdrop_ = ScreenNodes::markCover(pictures[kBackdrop]);
    backdrop_->setOpacity(200);
    reel_ = ScreenNodes::markButton(pictures[kReel]);
    addKite();
}

// The child's own kite when the walk was reached by playing through, else the stock one.
void Phase5_Puzzle::addKite() {
    const std::string file = KiteSnapshot::kitePicture("Image_Save_Kites.png", kStockKite);
    kite_ = ScreenNodes::addSprite(this, file, kKiteAt.x, kKiteAt.y, 5);
    const float s = POSXY_MEAN();
    // The file name tells which picture came back. A saved kite gets 0.15 of the stock kite's
    // scale: with a mean factor of 2, that is 0.3 against 2.
    kite_->setScale(file == kStockKite ? s : 0.15f * s);
}

// The table must hold kWalls entries: the index is not checked here, and penStep goes through
// exactly that many.
void Phase5_Puzzle::SetVertext() {
    size_t k = 0;
    for (const KiteTables::MazeWall& w : KiteTables::mazeWalls())
        walls_[k++] = {designPoint(w.a.x, w.a.y), designPoint(w.b.x, w.b.y)};
}

// --- steps -----------------------------------------------------------------------------------

// The only place the step changes.
void Phase5_Puzzle::enterStep(Step next) {
    step_ = next;
    ScreenNodes::markButton(reel_, next == Step::Waiting);  // a trace starts on the reel
    switch (next) {
        case Step::Waiting:
            // Every wipe ends here, so a new trace starts from the reel and not from where the
            // last one failed.
            pen_ = reel_->getPosition();
            break;
        case Step::Tracing:
            startTrace();
            break;
        case Step::Solved:
            solved();
            break;
    }
}

void Phase5_Puzzle::ccTouchesBegan(const TouchSet& touches) {
    const Touch* touch = gesture_.began(touches);
    if (!touch) return;
    finger_ = convertTouchToNodeSpace(touch);
    if (step_ != Step::Waiting || !ScreenNodes::holds(reel_, finger_)) return;
    gesture_.follow(touch);
    enterStep(Step::Tracing);
}

void Phase5_Puzzle::startTrace() {
    SoundEngine::shared().playEffect(GameSound::Tap);
    hint_->HideHint();
    // The tag is the count before it is raised: the first line gets 0, and newestLine looks for
    // lineCount_ - 1.
    addChild(DrawNode::create(), kLineZ, lineCount_++);
}

void Phase5_Puzzle::ccTouchesMoved(const TouchSet& touches) {
    const Touch* touch = gesture_.moved(touches);
    if (!touch) return;
    finger_ = convertTouchToNodeSpace(touch);
    // In the strip the pen waits where it is and no sound plays. With POSY at 1, a finger at 180
    // is ignored and one at 181 is followed.
    if (step_ != Step::Tracing || finger_.y <= kBottomStrip * POSY()) return;
    playThrottledEffect(kTraceSound);
    trace(finger_);
}

// The pen closes in on the finger by a growing share of what is left, a dot per step; a wall
// just ahead wipes the line, the kite's box solves the maze.
void Phase5_Puzzle::trace(Vec2 finger) {
    // The distance is measured once and fixes both the number of steps and their shares. For 4
    // points the shares are 0, 0.25, 0.5 and 0.75, leaving 4, 3, 1.5 and 0.375 points: the pen
    // comes close but does not quite arrive, and the next move continues from there.
    const float d = pen_.distance(finger);
    if (!(d > 1)) return;
    const int steps = static_cast<int>(d);
    for (int i = 0; i < steps; ++i) {
        if (!penStep(finger, static_cast<float>(i) / d)) return wipe();
        if (ScreenNodes::holds(kite_, finger)) return enterStep(Step::Solved);
    }
}

bool Phase5_Puzzle::penStep(Vec2 finger, float t) {
    const Vec2 step = (finger - pen_) * t;
    pen_ = pen_ + step;
    dot();
    // The probe is a short diagonal around the point one more step ahead. At scale 1, a pen
    // stepping 4 to the right onto (104, 200) looks at (108, 200) and tests the line from (113,
    // 205) to (103, 195).
    const Vec2 bar{5 * POSX(), 5 * POSY()};
    const Vec2 c = pen_ + step + bar, d = pen_ + step - bar;
    for (int k = 0; k < kWalls; ++k) {
        const Wall& w = walls_[static_cast<size_t>(k)];
        // False makes trace wipe everything, including the dot just drawn.
        if (Geometry::segmentsIntersect(w.a, w.b, c, d)) return false;
    }
    return true;
}

void Phase5_Puzzle::dot() {
    if (DrawNode* line = newestLine()) line->drawDot(pen_, kDotRadius, {1, 1, 1, 1});
}

DrawNode* Phase5_Puzzle::newestLine() const {
    return lineCount_ > 0 ? dynamic_cast<DrawNode*>(getChildByTag(lineCount_ - 1)) : nullptr;
}

int Phase5_Puzzle::dotsDrawn() const {
    int n = 0;
    for (int tag = 0; tag < lineCount_; ++tag)
        if (auto* line = dynamic_cast<DrawNode*>(getChildByTag(tag))) n += line->shapeCount();
    return n;
}

// Used both for hitting a wall and for lifting the finger too early. The count goes back to 0 only
// after the loop, which needs it to find the lines by tag.
void Phase5_Puzzle::wipe() {
    for (int tag = 0; tag < lineCount_; ++tag) {
        if (Node* line = getChildByTag(tag)) {
            line->setVisible(false);
            removeChild(line, true);
        }
    }
    lineCount_ = 0;
    gesture_.release();  // a new trace begins on the reel, with any finger
    enterStep(Step::Waiting);
}

void Phase5_Puzzle::solved() {
    const Vec2 kite = kite_->getPosition();
    particles_->ResetParticle(false, kite, 0);
    // Set before the early return below, so the maze also closes when the pen is already within a
    // point of the kite.
    gate().after(kCloseAfter, "LevelComplete", [this] { LevelComplete(); });
    const float d = pen_.distance(kite);
    if (!(d > 1)) return;
    for (int j = 0; j < static_cast<int>(d); ++j) {
        // The same growing shares as in trace, but without wall tests, since the maze is already
        // won.
        pen_ = pen_ + (kite - pen_) * (static_cast<float>(j) / d);
        dot();
    }
}

void Phase5_Puzzle::ccTouchesEnded(const TouchSet& touches) {
    const Touch* touch = gesture_.ended(touches);
    if (!touch) return;
    finger_ = convertTouchToNodeSpace(touch);
    // A lift after solving leaves the line alone, because the step is then Solved.
    if (step_ == Step::Tracing) wipe();
    log("ccp(POSX*%.0f,POSY*%.0f)", finger_.x, finger_.y);
}

// --- closing and the back key ----------------------------------------------------------------

void Phase5_Puzzle::LevelComplete(float) {
    close();
}

// The backdrop vanishes at once while the rest shrinks for 0.5 s. The parent is told without
// waiting for that, so its celebration begins behind the shrinking maze.
void Phase5_Puzzle::close() {
    backdrop_->setVisible(false);
    // The closed maze stays in the scene at scale 0: it takes no more touches or back presses.
    setTouchEnabled(false);
    setKeypadEnabled(false);
    runAction(EaseBackIn::create(ScaleTo::create(0.5f, 0)));
    if (auto* parent = dynamic_cast<PuzzleParent*>(getParent())) parent->LevelComplete();
}

void Phase5_Puzzle::Set_Keypad_On(float) {
    setKeypadEnabled(true);
}
