/*
 * Builds four skeleton characters and their doubles from one table, then drives them with cue
 * lists, moves and flips. build() has to come first, since the animation, movement and kite
 * functions use the nodes it makes. play() and flip() act on a character and its double alike,
 * while moves go to the characters and reach the doubles when keepDoublesOn() copies the
 * positions. The kites hang below the boy in the node tree, so whatever moves or mirrors him
 * carries them along.
 */
#include "ParkFamily.h"

#include <cmath>

#include "ScreenLayout.h"
#include "ScreenNodes.h"
#include "actions/Actions.h"
#include "core/Layer.h"
#include "skeleton/BoneFollower.h"

using namespace gust;
using Cue = ParkFamily::Cue;

namespace {

struct Person {
    const char* json;
    const char* atlas;
    const char* doubleJson;
    const char* doubleAtlas;
    float skeletonScale;
    Vec2 start;
    const char* walk;  // the start animation, and the loop of the run
    // The spelling belongs to the skeleton: the grandmother's is Idle_EB, the others' Idle_Eb, so
    // a cue has to use its own member's form.
    const char* idle;
    Vec2 entry[3];  // the walk into the park: 8 s, 4 s, 9 s
};
// Rows stand in the order of Member, whose value is the index here. The starts differ, yet the
// three entry moves bring everyone to nearly the same height: the girl ends at -456 + 710 + 100 +
// 0 = 354, the father at -540 + 720 + 160 + 0 = 340.
constexpr Person kPeople[ParkFamily::kMembers] = {
    {"girl.json",
     "girl.atlas",
     "girl1.json",
     "girl1.atlas",
     0.08f,
     {250, -456},
     "Run_Eb",
     "Idle_Eb",
     {{600, 710}, {450, 100}, {650, 0}}},
    {"boy.json",
     "boy.atlas",
     "boy1.json",
     "boy1.atlas",
     0.06f,
     {299, -425},
     "Run_with_kite_Look_back_Eb",
     "Idle_Eb",
     {{600, 700}, {450, 80}, {650, 0}}},
    {"dada.json",
     "dada.atlas",
     "dada1.json",
     "dada1.atlas",
     0.08f,
     {186, -540},
     "Walk_Eb",
     "Idle_Eb",
     {{600, 720}, {450, 160}, {650, 0}}},
    {"gradma.json",
     "gradma.atlas",
     "gradma1.json",
     "gradma1.atlas",
     0.08f,
     {199, -495},
     "Walk",
     "Idle_EB",
     {{600, 730}, {450, 120}, {650, 0}}},
};
constexpr float kEntrySeconds[3] = {8, 4, 9};

constexpr const char* kHandBone = "IMAGES";
constexpr Vec2 kHandOffset{5, 0};
constexpr float kHeldKiteTurn = 38;
constexpr float kHeldKiteScale = 0.1f;
// The held kite's scale of 0.1 shrinks this flight as well: 2200 units here are 220 in the boy's
// own space.
constexpr Vec2 kKiteFlight{-2200, 700};  // in the held kite's space, in 1 s
// The thread hangs towards this point beside the flying kite, and is a little shorter than
// the way to the kite.
constexpr Vec2 kThreadAim{400, -100};
// Taken off the scale, not the length, so the gap depends on the picture: for a thread 1000 units
// high it is 180 units.
constexpr float kThreadShortening = 0.18f;

constexpr float kStepSeconds = 0.1f;
constexpr float kStepLength = 15;
constexpr float kBoyWalksOff = 100;

float degrees(float radians) {
    return radians * 180.0f / 3.14159265358979f;
}

// Replaces what track 0 was playing: the first play starts at once and the rest queue behind it.
// {A, false, 3}, {B, true} makes one setAnimation call and three addAnimation calls. A cue with
// times 0 is skipped, and the next one then counts as the first.
void playCues(SkeletonAnimation* skeleton, std::initializer_list<Cue> cues) {
    skeleton->clearTrack(0);
    bool first = true;
    for (const Cue& cue : cues)
        for (int i = 0; i < cue.times; ++i) {
            if (first)
                skeleton->setAnimation(0, cue.name, cue.loop);
            else
                skeleton->addAnimation(0, cue.name, cue.loop);
            first = false;
        }
}

// The target scale is fixed when the action is made, not when it runs, so a flip() in between is
// not taken into account.
ScaleTo* turnedRound(Node* node) {
    return ScaleTo::create(0, -node->getScaleX(), node->getScaleY());
}

}  // namespace

Vec2 ParkFamily::doubleOffset() {
    return designPoint(-1, 1);
}

void ParkFamily::prefetchSkeletons() {
    for (const Person& p : kPeople) {
        SkeletonAnimation::prefetchFile(p.json, p.skeletonScale);
        SkeletonAnimation::prefetchFile(p.doubleJson, p.skeletonScale);
    }
}

void ParkFamily::build(Layer* park, const std::string& heldKitePicture,
                       const std::string& flyingKitePicture) {
    for (int i = 0; i < kMembers; ++i) {
        const Person& p = kPeople[i];
        characters_[i] = ScreenNodes::addSkeleton(park, p.json, p.atlas, p.skeletonScale, p.start.x,
                                                  p.start.y, 1, 1);
        doubles_[i] = ScreenNodes::addSkeleton(park, p.doubleJson, p.doubleAtlas, p.skeletonScale,
                                               p.start.x, p.start.y, 1, 1);
        // Characters share one z-order above the doubles' one, so no member's outline can cover
        // another member.
        park->reorderChild(characters_[i], 2);
        park->reorderChild(doubles_[i], 1);
        play(Member(i), {{p.walk, true}});
    }
    // The doubles were made right on their characters' start points; this gives them their offset
    // before the first frame.
    keepDoublesOn();
    buildKites(heldKitePicture, flyingKitePicture);
}

void ParkFamily::buildKites(const std::string& heldKitePicture,
                            const std::string& flyingKitePicture) {
    heldKite_ = BoneFollower::create(heldKitePicture, kHandBone);
    heldKite_->setOffset(kHandOffset);
    // With rotation and scale not followed, the fixed turn and scale set below hold whatever the
    // hand does; the bone gives the place alone.
    heldKite_->setFollowRotation(false);
    heldKite_->setFollowScale(false);
    heldKite_->setRotation(kHeldKiteTurn);
    heldKite_->setScale(kHeldKiteScale);
    characters_[Boy]->addChild(heldKite_);
    const Size held = heldKite_->getContentSize();
    const Vec2 centre{held.width / 2, held.height / 2};

    flyingKite_ = Sprite::create(flyingKitePicture);
    flyingKite_->setPosition(centre);
    flyingKite_->setVisible(false);
    heldKite_->addChild(flyingKite_, -1);
    knot_ = Sprite::create("Img_Thread_6.png");
    const Size kite = flyingKite_->getContentSize();
    // The knot sits at five sixths of the kite's width, so x = 100 on a kite 120 wide. As a child
    // of the flying kite it appears and vanishes with it.
    knot_->setPosition({kite.width / 1.2f, kite.height / 2});
    flyingKite_->addChild(knot_, 1);

    thread_ = Sprite::create("ph5_thread.png");
    // Anchored at the middle of its lower edge, the thread turns and stretches from the held
    // kite's centre, which aimThread() relies on.
    thread_->setAnchorPoint({0.5f, 0});
    thread_->setPosition(centre);
    thread_->setVisible(false);
    heldKite_->addChild(thread_, -1);
}

void ParkFamily::startEntryWalk() {
    for (int i = 0; i < kMembers; ++i) {
        const Vec2* e = kPeople[i].entry;
        characters_[i]->runAction(
            Sequence::create(MoveBy::create(kEntrySeconds[0], designPoint(e[0].x, e[0].y)),
                             MoveBy::create(kEntrySeconds[1], designPoint(e[1].x, e[1].y)),
                             MoveBy::create(kEntrySeconds[2], designPoint(e[2].x, e[2].y))));
    }
}

void ParkFamily::walkHappily() {
    const std::pair<Member, const char*> children[] = {{Girl, "Walk"},
                                                       {Boy, "Walk_With_Firki_Happy_Eb"}};
    for (auto [who, walk] : children)
        for (SkeletonAnimation* s : {characters_[who], doubles_[who]}) {
            // Unlike play(), this clears all tracks and restores the setup pose, so nothing an
            // earlier animation changed on the skeleton shows through in the walk.
            s->clearTracks();
            s->setToSetupPose();
            s->setAnimation(0, walk, true);
        }
}

void ParkFamily::standIdle() {
    for (int i = 0; i < kMembers; ++i) play(Member(i), {{kPeople[i].idle, true}});
}

void ParkFamily::runLoops() {
    for (int i = 0; i < kMembers; ++i) play(Member(i), {{kPeople[i].walk, true}});
}

void ParkFamily::stepOn() {
    for (SkeletonAnimation* c : characters_)
        c->runAction(MoveBy::create(kStepSeconds, designPoint(kStepLength, 0)));
}

// The girl and the grandmother are turned by negating their scale, so this is not repeatable: a
// second call would turn them back. celebrate() relies on it having run once, as its own flips
// undo these.
void ParkFamily::showSad() {
    play(Girl, {{"Sad_Up_Eb", true}});
    flip(Girl);
    play(Boy, {{"Walk_With_Firki_Happy_Eb"}, {"Sad_Up_Eb", true}});
    turnTheBoyAround();
    play(Father, {{"Think_Step_1"},
                  {"Think_Step_2_lipsing"},
                  {"Think_Step_2"},
                  {"Think_Step_3"},
                  {"Idle_Eb", true}});
    play(Grandmother, {{"Idle_EB", true}});
    flip(Grandmother);
}

// He walks on a little towards the tree and turns back to look at it; his double, kept on him
// every frame, only turns round with him.
void ParkFamily::turnTheBoyAround() {
    SkeletonAnimation* boy = characters_[Boy];
    boy->runAction(
        Sequence::create(MoveBy::create(1, designPoint(kBoyWalksOff, 0)), turnedRound(boy)));
    // keepDoublesOn() copies the position and not the scale, so the double needs its own turn,
    // delayed by the same 1 s as the boy's walk.
    doubles_[Boy]->runAction(Sequence::create(DelayTime::create(1), turnedRound(doubles_[Boy])));
}

void ParkFamily::celebrate() {
    play(Girl, {{"Happy_Eb", false, 3}, {"Idle_Eb", true}});
    flip(Girl);
    play(Boy, {{"Jump", false, 3}, {"Happy_Eb", true}});
    play(Father, {{"Laughing_Eb", false, 2}, {"Idle_Eb", true}});
    play(Grandmother, {{"Smile"}, {"Idle_EB", true}});
    flip(Grandmother);
}

void ParkFamily::launchKite() {
    thread_->setVisible(true);
    heldKite_->setOpacity(0);  // the kite leaves his hands; its children stay visible
    flyingKite_->setVisible(true);
    flyingKite_->runAction(MoveBy::create(1, kKiteFlight));
}

// aimThread() sets the thread's vertical scale outright, so it has to stop being called from here
// on, or it would undo the shrinking.
void ParkFamily::loseKite() {
    thread_->runAction(EaseElasticOut::create(ScaleTo::create(0.5f, 0)));
    flyingKite_->setVisible(false);
}

void ParkFamily::holdKite() {
    // The held picture is restored, while the thread and the flying kite stay as loseKite() left
    // them.
    heldKite_->setVisible(true);
    heldKite_->setOpacity(255);
}

void ParkFamily::keepDoublesOn() {
    for (int i = 0; i < kMembers; ++i)
        doubles_[i]->setPosition(characters_[i]->getPosition() + doubleOffset());
}

void ParkFamily::aimThread() {
    const Vec2 kite = flyingKite_->getPosition(), from = thread_->getPosition();
    const float dx = kite.x + kThreadAim.x - from.x, dy = kite.y + kThreadAim.y - from.y;
    thread_->setRotation(0);
    // The arguments are x first because rotation 0 points up and positive angles turn clockwise.
    // At the end of the flight the kite is (-2200, 700) from the thread's foot, the aim is (-1800,
    // 600), and the angle is about -72 degrees.
    thread_->setRotation(degrees(std::atan2(dx, dy)));
    // The length is measured to the kite itself, not to the shifted aim point: about 2309 at the
    // end of the flight, which gives a 1000 unit high thread a scale of 2.31 - 0.18 = 2.13.
    const float length = std::hypot(kite.x - from.x, kite.y - from.y);
    const float height = thread_->getContentSize().height;
    if (height > 0) thread_->setScaleY(length / height - kThreadShortening);
}

void ParkFamily::play(Member who, std::initializer_list<Cue> cues) {
    playCues(characters_[who], cues);
    playCues(doubles_[who], cues);
}

void ParkFamily::flip(Member who) {
    for (SkeletonAnimation* s : {characters_[who], doubles_[who]}) s->setScaleX(-s->getScaleX());
}
