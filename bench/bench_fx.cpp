// One frame of a busy park scene's effects: 8 skeletons of 20 bones and 3 particle systems of
// 200 particles, updated and drawn onto a 1024 x 768 surface.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "core/Layer.h"
#include "fx/ParticleSystem.h"
#include "platform/Log.h"
#include "render/Renderer.h"
#include "render/TextureCache.h"
#include "skeleton/SkeletonAnimation.h"

using namespace gust;

namespace {

// Builds a synthetic scene of walking skeletons and particle fountains under one root node, and
// times stepping it, drawing it, and both together. Each benchmark constructs its own ParkScene,
// whose constructor also runs the systems up to a steady population, so none of that set-up falls
// inside a timed loop. The skeletons share one immutable SkeletonData and find their picture in
// the texture cache by name.
constexpr int kBones = 20;
constexpr int kSkeletons = 8;
constexpr int kSystems = 3;
constexpr float kDt = 1 / 60.f;

// A Turn channel uses one value, so b stays 0 there; a Move channel passes x and y.
Keyframe key(float time, float a, float b = 0) {
    Keyframe k;
    k.time = time;
    k.v[0] = a;
    k.v[1] = b;
    return k;
}

// A figure of 20 bones (a spine of 4 and four limbs of 4), a picture on every bone, and a walk
// that turns and moves every bone.
std::shared_ptr<const SkeletonData> figure() {
    auto d = std::make_shared<SkeletonData>();
    d->bones.push_back({"root", -1, {0, 0}, 0, {1, 1}, 0});
    for (int i = 1; i < kBones; ++i) {
        // Chains start at bones 1, 5, 9, 13 and 17, hung on the root at -90, -45, 0, 45 and 90
        // degrees. Bone 6, for example, has parent 5 and sits 30 along it; the last chain ends at
        // bone 19.
        bool limbStart = (i - 1) % 4 == 0;
        int parent = limbStart ? 0 : i - 1;
        float turn = limbStart ? -90.f + 45.f * float((i - 1) / 4) : 10;
        d->bones.push_back(
            {"b" + std::to_string(i), parent, {limbStart ? 0.f : 30.f, 0}, turn, {1, 1}, 30});
    }
    AnimationData walk{"walk", 1, {}};
    for (int i = 0; i < kBones; ++i) {
        d->slots.push_back({"s" + std::to_string(i),
                            i,
                            "bench:limb",
                            {15, 0},
                            0,
                            {1, 1},
                            {0.5f, 0.5f},
                            Size{30, 12},
                            {1, 1, 1, 1}});
        // The first and last keys are equal in both channels, so the looped walk wraps round
        // without a jump.
        Channel turn{ChannelProperty::Turn, i, Interp::Linear, {}};
        turn.keys = {key(0, 0), key(0.5f, 15), key(1, 0)};
        Channel move{ChannelProperty::Move, i, Interp::Linear, {}};
        move.keys = {key(0, 0, 0), key(0.5f, 2, 1), key(1, 0, 0)};
        walk.channels.push_back(turn);
        walk.channels.push_back(move);
    }
    d->animations.push_back(std::move(walk));
    return d;
}

ParticleConfig fountain() {
    ParticleConfig c;
    // Capacity equals life times rate: 2 x 100 = 200. Change the three together, or the particle
    // load changes.
    c.capacity = 200;
    c.life = 2;
    c.rate = 100;  // keeps 200 alive
    c.speed = 120;
    c.speedSpread = 40;
    c.directionSpread = 40;
    c.gravity = {0, -60};
    c.sizeStart = 24;
    c.sizeEnd = 8;
    c.blend = ParticleBlend::Additive;
    return c;
}

struct ParkScene {
    ParkScene() : surface(1024, 768), renderer(&surface) {
        Log::setStderr(false);
        Image limb(32, 12);
        limb.fill({200, 120, 60, 255});
        // The name must match the one that figure() writes into its slots.
        TextureCache::shared().addImage(std::move(limb), "bench:limb");
        root = RefPtr<Node>(Node::create());
        auto data = figure();
        for (int i = 0; i < kSkeletons; ++i) {
            auto* s = SkeletonAnimation::createWithData(data);
            s->setPosition(100.f + 110.f * float(i), 300);
            s->setAnimation(0, "walk", true);
            root->addChild(s);
            skeletons.push_back(s);
        }
        for (int i = 0; i < kSystems; ++i) {
            auto* p = ParticleSystem::createWithConfig(fountain());
            p->setPosition(200.f + 300.f * float(i), 100);
            root->addChild(p);
            systems.push_back(p);
        }
        // 180 steps of 1/60 are 3 seconds, longer than the particle life of 2.
        for (int i = 0; i < 180; ++i) update();  // fill the systems
    }
    void update() {
        for (auto* s : skeletons) s->update(kDt);
        for (auto* p : systems) p->update(kDt);
    }
    void draw() {
        surface.fill({90, 160, 230, 255});
        root->visit(renderer, Renderer::frameTransform({1024, 768}, 1024, 768));
    }

    // The renderer is built on a pointer to surface, so surface must be declared, and thereby
    // constructed, first.
    Image surface;
    Renderer renderer;
    RefPtr<Node> root;
    std::vector<SkeletonAnimation*> skeletons;
    std::vector<ParticleSystem*> systems;
};

void BM_FxUpdate(benchmark::State& state) {
    ParkScene park;
    for (auto _ : state) park.update();
    // The systems have the same configuration, so the first one's count stands for each.
    state.counters["particles"] = double(park.systems[0]->getParticleCount() * kSystems);
}
BENCHMARK(BM_FxUpdate);

void BM_FxDraw(benchmark::State& state) {
    ParkScene park;
    for (auto _ : state) park.draw();
}
BENCHMARK(BM_FxDraw)->Unit(benchmark::kMillisecond);

void BM_FxFrame(benchmark::State& state) {
    ParkScene park;
    for (auto _ : state) {
        park.update();
        park.draw();
    }
}
BENCHMARK(BM_FxFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
