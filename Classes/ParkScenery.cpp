/*
 * Builds the sky on the screen and the park on a layer of its own, from tables of places and
 * scales, and sets the scenery moving with endless actions. build() makes the park layer before
 * the ground and trees that are added to it, and has to run before startCamera() and startBirds().
 * Trees, branches and clouds move from the moment they are built, while the camera and the birds'
 * flights wait for their own calls. Random draws vary the swaying and the birds' delay, so no two
 * visits need look the same.
 */
#include "ParkScenery.h"

#include "ScreenLayout.h"
#include "ScreenNodes.h"
#include "actions/Actions.h"
#include "core/Layer.h"
#include "fx/ParticleSystem.h"
#include "platform/Random.h"

using namespace gust;
using namespace Motions;
using namespace ScreenNodes;

namespace {

// A fraction in [0, 1) and one in [0, 1].
float belowOne() {
    return static_cast<float>(Random::shared().next() / 4294967296.0);
}
float upToOne() {
    return Random::shared().unit();
}

// The park's ground, left to right, 1024 design points apart; the last piece goes on.
constexpr const char* kGround[] = {"Phase4_bg1.png", "Phase4_bg2.png", "Phase4_bg3.png",
                                   "Phase4_bg3.png", "Phase4_bg3.png", "Phase4_bg3.png"};

struct Tree {
    const char* file;
    float scale;
    float x, y;
    int z = 1;
};
// The small trees; every one sways but the last.
constexpr Tree kTrees[] = {
    {"Phase4_CTK_tree3.png", 0.2f, 857, 379},    {"Phase4_CTK_tree3.png", 0.2f, 673, 401},
    {"Phase4_CTK_tree3.png", 0.2f, 599, 371},    {"Phase4_CTK_tree3.png", 0.2f, 331, 451},
    {"Phase4_CTK_tree3.png", 0.2f, 80, 296},     {"Phase4_CTK_tree3.png", 0.2f, 348, 196},
    {"Phase4_CTK_tree3.png", 0.35f, 405, 405},   {"Phase4_CTK_tree3.png", 0.35f, 506, 351},
    {"Phase4_CTK_tree3.png", 0.35f, 525, 232},   {"Phase4_CTK_tree3.png", 0.35f, 428, 297},
    {"Phase4_CTK_tree3.png", 0.35f, 98, 453},    {"Phase4_CTK_tree3.png", 0.35f, 141, 362},
    {"Phase4_CTK_tree5.png", 0.2f, 797, 420},    {"Phase4_CTK_tree5.png", 0.2f, 723, 425},
    {"Phase4_CTK_tree5.png", 0.2f, 792, 352},    {"Phase4_CTK_tree5.png", 0.2f, 566, 406},
    {"Phase4_CTK_tree5.png", 0.2f, 734, 389},    {"Phase4_CTK_tree5.png", 0.2f, 643, 336},
    {"Phase4_CTK_tree5.png", 0.35f, 278, 377},   {"Phase4_CTK_tree5.png", 0.35f, 311, 264},
    {"Phase4_CTK_tree5.png", 0.3f, 614, 247},    {"Phase4_CTK_tree5.png", 0.3f, 743, 285},
    {"Phase4_CTK_tree2.png", 0.2f, 925, 313},    {"Phase4_CTK_tree2.png", 0.2f, 581, 45},
    {"Phase4_CTK_tree2.png", 0.2f, 1003, 77, 6},  // in front of the family
    {"Phase4_CTK_tree1.png", 0.15f, 1181, 359},
};
// The still tree is picked by its place in the table: of the 26 rows, 0 to 24 sway. A row added at
// the end would become the still one and set the present last tree swaying.
constexpr size_t kSwayingTrees = std::size(kTrees) - 1;

// The big tree at the far end of the park, back to front; the stuck kite hangs between its
// trunk and its front branch.
constexpr SpriteRow kBigTreeBack[] = {
    {"Phase4_BigTree_trees.png", 4484, 665, 0.33f, 0.33f, 1},
    {"Phase4_BigTree_2.png", 4301, 606, 0.2f, 0.2f, 5},
    {"Phase4_BigTree_3.png", 4315, 518, 0.2f, 0.2f, 5},
    {"Phase4_BigTree_truck.png", 4500, 580, 0.3f, 0.3f, 1},
};
// Kept apart from the back parts so that addBigTree() can add the stuck kite between the two.
constexpr SpriteRow kBigTreeFront = {"Phase4_BigTree_1.png", 4279, 557, 0.2f, 0.2f, 5};
// Runs parallel to kBigTreeBack, row by row: the trunk, in the last row, stands still.
constexpr bool kBigTreeBackSways[] = {true, true, true, false};
constexpr float kStuckKiteScale = 0.1f;
constexpr float kStuckKiteTurn = 30;

constexpr const char* kSunJson = "sun.json";
constexpr float kSunSkeletonScale = 0.15f;
constexpr const char* kBirdJson = "Bird.json";

// The restart point need not be the start: the first bird begins at height 582 but starts later
// rounds at 542 and climbs to 582 on the way across.
struct Flight {
    float skeletonScale;
    Vec2 start, target, restart;
};
constexpr Flight kFlights[ParkScenery::kBirds] = {
    {0.5f, {-260, 582}, {2000, 582}, {-260, 542}},
    {0.53f, {-200, 542}, {2000, 542}, {-200, 542}},
    {0.55f, {-250, 502}, {2000, 502}, {-250, 542}},
};

// Rocks between two absolute angles for ever; which swing comes first is drawn too.
void sway(Node* node, float back, float forth, float backSeconds, float forthSeconds) {
    // The angles are absolute, so the swing cannot drift however long it runs. The node starts at
    // neither end, so its first swing is shorter than the later ones but takes the full time.
    auto* toBack = RotateTo::create(backSeconds, -back);
    auto* toForth = RotateTo::create(forthSeconds, forth);
    if (Random::shared().next() & 1)
        runForever(node, toBack, toForth);
    else
        runForever(node, toForth, toBack);
}

void swayLikeATree(Node* node) {
    // Angles come to between 1 and 3 degrees and times to between 2 and 2.5 s: a draw of 0.5 gives
    // 2 degrees or 2.25 s. Each side has its own draws, so neighbouring trees fall out of step.
    const float back = 1 + 2 * belowOne(), forth = 1 + 2 * belowOne();
    const float backSeconds = 2 + 0.5f * upToOne(), forthSeconds = 2 + 0.5f * upToOne();
    sway(node, back, forth, backSeconds, forthSeconds);
}

void swayLikeABranch(Node* node) {
    sway(node, 1, 1, 2 + 0.5f * upToOne(), 2 + 0.5f * upToOne());
}

// A cloud crossing the sky for ever, after `wait` seconds each time round.
void addCloud(Layer* screen, float y, float wait, float seconds) {
    Sprite* cloud = addSprite(screen, "Phase4_cloud.png", -200, y, 0);
    setDesignScale(cloud, 0.5f);
    auto* cross = MoveTo::create(seconds, designPoint(2000, y));
    // The jump back happens off to the left of the sky, at x = -200. The second cloud's round
    // takes 10 + 18 + 2 = 30 s, the first one's 20 + 2 = 22 s.
    auto* back = Place::create(designPoint(-200, y));
    runForever(cloud, wait > 0 ? DelayTime::create(wait) : nullptr, cross, back,
               DelayTime::create(2));
}

}  // namespace

void ParkScenery::build(Layer* screen, const std::string& stuckKitePicture) {
    addSky(screen);
    park_ = Layer::create();
    screen->addChild(park_, 1);
    addGround();
    addTrees();
    addBigTree(stuckKitePicture);
}

void ParkScenery::prefetchSkeletons() {
    SkeletonAnimation::prefetchFile(kSunJson, kSunSkeletonScale);
    // The birds share one file but differ in scale, so it is asked for once per scale.
    for (const Flight& f : kFlights) SkeletonAnimation::prefetchFile(kBirdJson, f.skeletonScale);
}

void ParkScenery::addSky(Layer* screen) {
    addSprite(screen, "Phase4_sky.png", 512, 384, 0);
    ParticleSystem* sparkles = ParticleSystem::create("SkyParticle.plist");
    sparkles->setPosition(designPoint(512, 384));
    setDesignScale(sparkles, 1);
    screen->addChild(sparkles, 0);
    SkeletonAnimation* sun =
        addSkeleton(screen, kSunJson, "sun.atlas", kSunSkeletonScale, 700, 640, 1, 1);
    sun->setAnimation(0, "Idle", true);
    addCloud(screen, 542, 0, 20);
    addCloud(screen, 272, 10, 18);
    for (int i = 0; i < kBirds; ++i) {
        const Flight& f = kFlights[i];
        // The birds start left of the screen's edge and flap on the spot there until startBirds()
        // moves them.
        birds_[i] = addSkeleton(screen, kBirdJson, "Bird.atlas", f.skeletonScale, f.start.x,
                                f.start.y, 1, 1);
        birds_[i]->setAnimation(0, "Fly", true);
    }
}

void ParkScenery::addGround() {
    for (size_t i = 0; i < std::size(kGround); ++i) {
        // x is the centre of a piece: 512, 1536, 2560 and so on up to 5632, so six pieces cover 0
        // to 6144.
        Sprite* piece = addSprite(park_, kGround[i], 512 + 1024.0f * i, 384, 1);
        setDesignScale(piece, 0.5f);
    }
}

void ParkScenery::addTrees() {
    for (size_t i = 0; i < std::size(kTrees); ++i) {
        const Tree& t = kTrees[i];
        Sprite* tree = addSprite(park_, t.file, t.x, t.y, t.z);
        // The anchor is the foot of the trunk, so the tree rocks about its foot and the table's y
        // is where it stands, not its middle.
        tree->setAnchorPoint({0.5f, 0});
        setDesignScale(tree, t.scale);
        if (i < kSwayingTrees) swayLikeATree(tree);
    }
}

void ParkScenery::addBigTree(const std::string& stuckKitePicture) {
    Sprite* parts[std::size(kBigTreeBack)];
    addSprites(park_, kBigTreeBack, parts);
    for (size_t i = 0; i < std::size(kBigTreeBack); ++i)
        if (kBigTreeBackSways[i]) swayLikeABranch(parts[i]);
    // Added after the trunk at the same z-order, the kite is drawn over it, and the branches at 5
    // are drawn over the kite.
    stuckKite_ = addSprite(park_, stuckKitePicture, 4310, 557, 1);
    setDesignScale(stuckKite_, kStuckKiteScale);
    stuckKite_->setRotation(kStuckKiteTurn);
    stuckKite_->setVisible(false);
    Sprite* front = nullptr;
    addSprites(park_, &kBigTreeFront, 1, &front);
    swayLikeABranch(front);
}

void ParkScenery::startCamera() {
    // Two actions run side by side: the zoom, and the pan that starts with it after the same 7 s.
    // The pan's moves add up to (-2800, -220) in 1 + 2 + 9 = 12 s, so it ends at 19 s. Changing
    // one delay means changing the other.
    park_->runAction(
        Sequence::create(DelayTime::create(7), ScaleTo::create(1, 2.0f * POSX(), 2.0f * POSY())));
    park_->runAction(Sequence::create(DelayTime::create(7),
                                      MoveBy::create(1, designPoint(-400, -70)),
                                      EaseOut::create(MoveBy::create(2, designPoint(-600, 0)), 1),
                                      MoveBy::create(9, designPoint(-1800, -150))));
}

void ParkScenery::startBirds() {
    // Drawn once, outside the loop. The delay is part of the endless round, so separate draws
    // would pull the birds further apart with each crossing; this way their rounds stay equally
    // long, between 22 and 23 s.
    const float delay = 2 + belowOne();
    for (int i = 0; i < kBirds; ++i) {
        const Flight& f = kFlights[i];
        runForever(birds_[i], DelayTime::create(delay),
                   MoveTo::create(20, designPoint(f.target.x, f.target.y)),
                   Place::create(designPoint(f.restart.x, f.restart.y)));
    }
}
