/*
 * Builds a node tree that shows skeletons, a bone follower and particle systems without asset
 * files: the skeletons are JSON text and their pictures are painted pixel by pixel. createFxDemo()
 * first puts the pictures into the shared TextureCache under `fxdemo:` keys, then parses the
 * skeletons, whose slots name those same keys, and starts a looping animation on each. The
 * particle helpers only fill in a configuration; createFxDemo() places the systems and adds them
 * to the tree.
 */
#include "FxDemo.h"

#include <cmath>
#include <string>

#include "core/Node.h"
#include "fx/ParticleSystem.h"
#include "render/Renderer.h"
#include "render/TextureCache.h"
#include "skeleton/BoneFollower.h"
#include "skeleton/SkeletonAnimation.h"
#include "skeleton/SkeletonJson.h"

namespace host {
namespace {

using namespace gust;

// The figure: hips with a body, a head, two legs and an arm that holds the kite's string.
const char* kFigure = R"({
  "bones": [
    { "name": "hips", "at": [0, 90] },
    { "name": "body", "parent": "hips", "turn": -90, "length": 70 },
    { "name": "head", "parent": "body", "at": [70, 0], "turn": 90 },
    { "name": "legL", "parent": "hips", "turn": 80, "length": 90 },
    { "name": "legR", "parent": "hips", "turn": 100, "length": 90 },
    { "name": "arm", "parent": "body", "at": [60, 0], "turn": 60, "length": 60 },
    { "name": "hand", "parent": "arm", "at": [60, 0] }
  ],
  "slots": [
    { "name": "legL", "bone": "legL", "picture": "fxdemo:limb", "at": [45, 0], "size": [90, 18] },
    { "name": "body", "bone": "body", "picture": "fxdemo:body", "at": [35, 0], "size": [76, 46] },
    { "name": "legR", "bone": "legR", "picture": "fxdemo:limb", "at": [45, 0], "size": [90, 18] },
    { "name": "arm", "bone": "arm", "picture": "fxdemo:limb", "at": [30, 0], "size": [60, 14] },
    { "name": "head", "bone": "head", "picture": "fxdemo:head", "at": [0, 30], "size": [56, 56] }
  ],
  "animations": [
    { "name": "walk", "duration": 1, "channels": [
      { "bone": "legL", "property": "turn", "keys": [[0, -25], [0.5, 25], [1, -25]] },
      { "bone": "legR", "property": "turn", "keys": [[0, 25], [0.5, -25], [1, 25]] },
      { "bone": "hips", "property": "move", "keys": [[0, 0, 0], [0.25, 0, 6], [0.5, 0, 0], [0.75, 0, 6], [1, 0, 0]] },
      { "bone": "arm", "property": "turn", "keys": [[0, -10], [0.5, 10], [1, -10]] },
      { "bone": "head", "property": "turn", "interp": "step", "keys": [[0, 0], [0.5, 8]] }
    ] }
  ]
})";

// The pole's -90 turns its x axis upwards, and the cloth's 90 brings it level again, 190 along the
// 200 long pole. The pivot [0, 0.5] puts the middle of the cloth's left edge on its bone, so it
// swings from the pole. First and last keys match, so the loop has no jump.
const char* kFlag = R"({
  "bones": [
    { "name": "pole", "turn": -90, "length": 200 },
    { "name": "cloth", "parent": "pole", "at": [190, 0], "turn": 90 }
  ],
  "slots": [
    { "name": "pole", "bone": "pole", "picture": "fxdemo:limb", "at": [100, 0], "size": [200, 8],
      "color": [0.4, 0.3, 0.2, 1] },
    { "name": "cloth", "bone": "cloth", "picture": "fxdemo:body", "pivot": [0, 0.5],
      "size": [110, 70], "color": [1, 0.3, 0.3, 1] }
  ],
  "animations": [
    { "name": "wave", "duration": 1.2, "channels": [
      { "bone": "cloth", "property": "turn", "keys": [[0, 0], [0.6, 14], [1.2, 0]] },
      { "bone": "cloth", "property": "scale", "keys": [[0, 1, 1], [0.6, 0.85, 1.1], [1.2, 1, 1]] }
    ] }
  ]
})";

// Pictures drawn in code: rounded shapes in flat colours.
void addPicture(const char* key, int w, int h, Color4B colour, bool round) {
    Image image(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Pixel centres are mapped to -1..1 on both axes, so the same test fits any picture
            // size. At a width of 32, column 0 gives -0.97 and is left out of a rectangle, while
            // column 1 gives -0.91 and is in.
            float dx = (x + 0.5f) / w * 2 - 1, dy = (y + 0.5f) / h * 2 - 1;
            bool inside =
                round ? dx * dx + dy * dy <= 1 : std::abs(dx) < 0.95f && std::abs(dy) < 0.9f;
            if (inside) image.setPixel(x, y, colour);
        }
    }
    TextureCache::shared().addImage(std::move(image), key);
}

// A pixel is inside the diamond when its distances from the middle, across plus down, come to at
// most 32. The colour test holds in two opposite quarters, which gives a two by two check.
void addKite() {
    Image image(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            if (std::abs(x - 31.5f) / 32 + std::abs(y - 31.5f) / 32 <= 1)
                image.setPixel(
                    x, y,
                    (x < 32) == (y < 32) ? Color4B{255, 210, 40, 255} : Color4B{40, 120, 230, 255});
    TextureCache::shared().addImage(std::move(image), "fxdemo:kite");
}

SkeletonAnimation* skeletonFrom(const char* json, float scale) {
    std::string error;
    auto data = parseSkeletonJson(json, scale, &error);
    // Text that does not parse is replaced by a SkeletonData without bones, so createWithData
    // still gets a valid pointer.
    return SkeletonAnimation::createWithData(
        std::make_shared<const SkeletonData>(data.value_or(SkeletonData{})));
}

// A grass and sky backdrop.
class Backdrop : public Node {
public:
    static Backdrop* create() { return createAutoreleased<Backdrop>(); }
    void draw(Renderer& r, const AffineTransform& t) override {
        r.drawSolidRect({0, 0, 1024, 768}, t, {120, 190, 240, 255}, BlendFunc::DISABLE);
        // Drawn second because both rectangles are opaque and the grass has to cover the lowest
        // 220 units of the sky.
        r.drawSolidRect({0, 0, 1024, 220}, t, {90, 170, 70, 255}, BlendFunc::DISABLE);
    }
};

ParticleSystem* fountain() {
    ParticleConfig c;
    // 100 particles a second living about 2 seconds make 200 alive at once, so a higher rate or
    // longer life needs more capacity.
    c.capacity = 200;
    c.life = 2;
    c.lifeSpread = 0.4f;
    c.speed = 260;
    c.speedSpread = 40;
    c.directionSpread = 12;
    c.gravity = {0, -260};
    c.sizeStart = 22;
    c.sizeEnd = 8;
    c.colorStart = {0.6f, 0.8f, 1, 1};
    c.colorEnd = {1, 1, 1, 0};
    c.blend = ParticleBlend::Additive;
    c.rate = 100;
    return ParticleSystem::createWithConfig(c);
}

ParticleSystem* snow() {
    ParticleConfig c;
    // 16 flakes a second for 5 seconds fill these 80 places.
    c.capacity = 80;
    c.life = 5;
    c.rate = 16;
    c.spawnSpread = {500, 0};
    c.speed = 50;
    c.direction = 270;
    c.directionSpread = 20;
    c.sizeStart = 12;
    c.colorStart = {1, 1, 1, 0.9f};
    c.colorEnd = {1, 1, 1, 0.2f};
    c.positionType = ParticlePositionType::Relative;
    return ParticleSystem::createWithConfig(c);
}

ParticleSystem* spentBurst() {
    ParticleConfig c;
    c.duration = 0;
    // All 40 particles come in the burst: the rate is 0 and the total equals the burst, so none
    // follow.
    c.burst = c.total = c.capacity = 40;
    c.rate = 0;
    c.life = 0.3f;
    c.speed = 200;
    c.directionSpread = 180;
    c.colorStart = {1, 0.2f, 0.9f, 1};
    return ParticleSystem::createWithConfig(c);
}

}  // namespace

Node* createFxDemo() {
    addPicture("fxdemo:limb", 32, 8, {60, 60, 160, 255}, false);
    addPicture("fxdemo:body", 32, 32, {230, 90, 60, 255}, false);
    addPicture("fxdemo:head", 32, 32, {250, 210, 170, 255}, true);
    addKite();

    Node* root = Node::create();
    root->addChild(Backdrop::create(), -1);

    // At 1.2 the hips stand 90 * 1.2 = 108 above the node's position and the legs are 108 long, so
    // the feet come near y 120, on the grass.
    SkeletonAnimation* walker = skeletonFrom(kFigure, 1.2f);
    walker->setPosition(380, 120);
    walker->setAnimation(0, "walk", true);
    walker->setTimeScale(0.8f);
    root->addChild(walker, 2);

    // The skeleton moves its followers after posing its bones, so the kite is added as its child.
    // It takes only the hand's position; with rotation and scale following off, the 20 degrees and
    // 1.4 set here stay.
    BoneFollower* kite = BoneFollower::create("fxdemo:kite", "hand");
    kite->setOffset({10, 0});
    kite->setFollowRotation(false);
    kite->setFollowScale(false);
    kite->setRotation(20);
    kite->setScale(1.4f);
    walker->addChild(kite, 1);

    SkeletonAnimation* flag = skeletonFrom(kFlag, 1);
    flag->setPosition(760, 200);
    flag->setAnimation(0, "wave", true);
    root->addChild(flag, 1);

    ParticleSystem* water = fountain();
    water->setPosition(160, 200);
    root->addChild(water, 3);
    ParticleSystem* flakes = snow();
    // 780 is just above the 768 high screen, so the flakes start out of sight.
    flakes->setPosition(512, 780);
    root->addChild(flakes, 4);
    ParticleSystem* burst = spentBurst();
    burst->setPosition(600, 500);
    root->addChild(burst, 4);  // spent after 0.3 s: stays in the tree, draws nothing
    return root;
}

}  // namespace host
