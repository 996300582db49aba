// Frame-step cost of a scene full of running sequences, how it grows with the node count, and the
// cost of building and tearing down a large tree.

#include <benchmark/benchmark.h>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"

namespace {

constexpr float kFrame = 1.0f / 60;

e2d::Scene* runScene() {
    e2d::Engine& engine = e2d::Engine::instance();
    engine.reset();
    e2d::Scene* scene = e2d::Scene::create();
    engine.runFirst(scene);
    engine.applyPendingSwitch();
    return scene;
}

// Every node runs, over and over, a move, a scale and a call; lengths differ a little from node to
// node so that sequences switch children and calls fire spread over the frames, as in a game.
void fillScene(e2d::Scene* scene, int nodes, long* calls) {
    for (int i = 0; i < nodes; ++i) {
        e2d::Node* n = e2d::Node::create();
        n->setPosition(static_cast<float>(i % 960), static_cast<float>(i % 640));
        float d = 0.25f + 0.05f * static_cast<float>(i % 8);
        n->runAction(e2d::RepeatForever::create(e2d::Sequence::create({
            e2d::MoveBy::create(d, e2d::Vec2(10, -10)),
            e2d::ScaleTo::create(d, (i & 1) ? 1.2f : 0.8f),
            e2d::Call::create([calls] { ++*calls; }),
        })));
        scene->addChild(n);
    }
    e2d::AutoreleasePool::drain();
}

void BM_FrameStep(benchmark::State& state) {
    e2d::LogCapture::setEcho(false);
    const int nodes = static_cast<int>(state.range(0));
    long calls = 0;
    fillScene(runScene(), nodes, &calls);
    e2d::Engine& engine = e2d::Engine::instance();
    for (int i = 0; i < 60; ++i) engine.step(kFrame);  // past the first passes
    for (auto _ : state) engine.step(kFrame);
    state.SetComplexityN(nodes);
    state.counters["ns_per_node"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * nodes,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    benchmark::DoNotOptimize(calls);
    engine.reset();
}
// The goal: 5,000 nodes in 1 ms or less. The other sizes show the growth (it should be linear).
BENCHMARK(BM_FrameStep)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->Arg(50000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

// 100,000 nodes made and added to one parent, then the parent (and so every child) destroyed.
// Goal: 50 ms or less.
void BM_CreateDestroyTree(benchmark::State& state) {
    const int nodes = static_cast<int>(state.range(0));
    for (auto _ : state) {
        e2d::Node* parent = e2d::Node::create();
        parent->retain();
        for (int i = 0; i < nodes; ++i) parent->addChild(e2d::Node::create());
        e2d::AutoreleasePool::drain();
        parent->release();
    }
}
BENCHMARK(BM_CreateDestroyTree)->Arg(100000)->Unit(benchmark::kMillisecond);

// The same on the running scene: each child enters as it is added, and the parent leaves with
// clean-up before it goes.
void BM_CreateDestroyOnStage(benchmark::State& state) {
    e2d::Scene* scene = runScene();
    const int nodes = static_cast<int>(state.range(0));
    for (auto _ : state) {
        e2d::Node* parent = e2d::Node::create();
        scene->addChild(parent);
        for (int i = 0; i < nodes; ++i) parent->addChild(e2d::Node::create());
        e2d::AutoreleasePool::drain();
        parent->removeFromParent();
    }
    e2d::Engine::instance().reset();
}
BENCHMARK(BM_CreateDestroyOnStage)->Arg(100000)->Unit(benchmark::kMillisecond);

// Emptying a parent child by child through removeAllChildren.
void BM_CreateRemoveAllChildren(benchmark::State& state) {
    const int nodes = static_cast<int>(state.range(0));
    e2d::Node* parent = e2d::Node::create();
    parent->retain();
    for (auto _ : state) {
        for (int i = 0; i < nodes; ++i) parent->addChild(e2d::Node::create());
        e2d::AutoreleasePool::drain();
        parent->removeAllChildren();
    }
    parent->release();
    state.SetComplexityN(nodes);
}
BENCHMARK(BM_CreateRemoveAllChildren)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
