// Per-frame cost of the scene graph: 10,000 nodes, each with a running action (or a timer),
// stepped and visited once a frame.
#include <benchmark/benchmark.h>

#include "actions/Actions.h"
#include "core/Director.h"
#include "core/Layer.h"
#include "platform/Log.h"

using namespace gust;

namespace {

Scene* buildScene(int count) {
    Director::getInstance()->reset();
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    // A hundred groups of a hundred, as screens nest their sprites under a few parents.
    for (int g = 0; g < count / 100; ++g) {
        Node* group = Node::create();
        group->setPosition(float(g % 10) * 100, float(g / 10) * 70);
        scene->addChild(group, g % 3);
        for (int i = 0; i < 100; ++i) {
            Node* n = Node::create();
            n->setContentSize({32, 32});
            n->setPosition(float(i % 10) * 10, float(i / 10) * 7);
            ActionInterval* move = MoveBy::create(0.5f + (i % 7) * 0.1f, {20, 10});
            n->runAction(RepeatForever::create(Sequence::create(move, move->reverse(), nullptr)));
            if (i % 4 == 0) n->runAction(RepeatForever::create(RotateBy::create(1, 90)));
            group->addChild(n, i % 5);
        }
    }
    Director::getInstance()->mainLoop();
    return scene;
}

// World transforms of every node, the work a draw pass does before it rasterizes anything.
double visitTransforms(Node* node, const AffineTransform& parent) {
    AffineTransform t = parent * node->getNodeToParentTransform();
    double sum = t.tx;
    for (Node* c : node->getChildren()) sum += visitTransforms(c, t);
    return sum;
}

void BM_UpdateAndVisit10kNodes(benchmark::State& state) {
    Log::setStderr(false);
    Scene* scene = buildScene(10000);
    for (auto _ : state) {
        Director::getInstance()->mainLoop();
        benchmark::DoNotOptimize(
            visitTransforms(scene, Director::getInstance()->designToFrameTransform()));
    }
    state.counters["nodes"] = 10000;
    Director::getInstance()->reset();
}
BENCHMARK(BM_UpdateAndVisit10kNodes)->Unit(benchmark::kMillisecond);

void BM_UpdateOnly10kNodes(benchmark::State& state) {
    Log::setStderr(false);
    buildScene(10000);
    for (auto _ : state) Director::getInstance()->mainLoop();
    Director::getInstance()->reset();
}
BENCHMARK(BM_UpdateOnly10kNodes)->Unit(benchmark::kMillisecond);

// A timer on every node, as screens run their per-frame game logic through schedule().
struct TimedNode : Node {
    float total = 0;
    void tick(float dt) { total += dt; }
};

void BM_Timers10kNodes(benchmark::State& state) {
    Log::setStderr(false);
    Director::getInstance()->reset();
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    for (int i = 0; i < 10000; ++i) {
        auto* n = createAutoreleased<TimedNode>();
        n->schedule(&TimedNode::tick);
        scene->addChild(n);
    }
    for (auto _ : state) Director::getInstance()->mainLoop();
    state.counters["nodes"] = 10000;
    Director::getInstance()->reset();
}
BENCHMARK(BM_Timers10kNodes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
