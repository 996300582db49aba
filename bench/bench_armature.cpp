// The armature node's speed: one figure of six bones (body, head, two arms, two legs, each a 64 x 64
// picture) looping a 30-frame movement that keys every bone, stepped one frame and drawn by the
// software renderer into a 256 x 256 frame (its frames kept composed as the game draws them, none
// kept, and walking so that no frame repeats); the same drawn into a context
// that only counts, for the node's own part; the frame without the figure, for the renderer's own
// share; and 100 figures stepped together. Goals: 20 µs or less for one stepped and drawn, 1 ms or
// less for 100 stepped.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/FigureBench.h"
#include "engine/armature/ArmatureDataCache.h"
#include "engine/armature/ArmatureNode.h"
#include "engine/base/Log.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/scene/Engine.h"
#include "engine/scene/RenderContext.h"
#include "engine/scene/Scene.h"
#include "engine/scene/View.h"
#include "engine/sprites/FrameCache.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/storage/Files.h"
#include "engine/textures/Texture.h"

namespace {

constexpr float kFrame = 1.0f / 60;

const char* kFigure = R"({ "armatures": [ { "name": "Figure", "bones": [
  { "name": "body", "picture": "fig_body.png" },
  { "name": "head", "parent": "body", "y": 60, "picture": "fig_head.png" },
  { "name": "armL", "parent": "body", "x": -40, "y": 20, "z": -1, "picture": "fig_arm.png" },
  { "name": "armR", "parent": "body", "x": 40, "y": 20, "picture": "fig_arm.png" },
  { "name": "legL", "parent": "body", "x": -20, "y": -50, "z": -1, "picture": "fig_leg.png" },
  { "name": "legR", "parent": "body", "x": 20, "y": -50, "picture": "fig_leg.png" } ],
 "movements": [ { "name": "walk", "frames": 30, "loop": true, "bones": {
  "body": [ { "frame": 0, "y": 0 }, { "frame": 15, "y": 6 }, { "frame": 30, "y": 0 } ],
  "head": [ { "frame": 0, "y": 60, "rotation": -5 }, { "frame": 15, "y": 62, "rotation": 5 }, { "frame": 30, "y": 60, "rotation": -5 } ],
  "armL": [ { "frame": 0, "x": -40, "y": 20, "rotation": 30 }, { "frame": 15, "x": -40, "y": 20, "rotation": -30 }, { "frame": 30, "x": -40, "y": 20, "rotation": 30 } ],
  "armR": [ { "frame": 0, "x": 40, "y": 20, "rotation": -30 }, { "frame": 15, "x": 40, "y": 20, "rotation": 30 }, { "frame": 30, "x": 40, "y": 20, "rotation": -30 } ],
  "legL": [ { "frame": 0, "x": -20, "y": -50, "rotation": -20 }, { "frame": 15, "x": -20, "y": -50, "rotation": 20, "opacity": 200 }, { "frame": 30, "x": -20, "y": -50, "rotation": -20 } ],
  "legR": [ { "frame": 0, "x": 20, "y": -50, "rotation": 20 }, { "frame": 15, "x": 20, "y": -50, "rotation": -20 }, { "frame": 30, "x": 20, "y": -50, "rotation": 20 } ]
 } } ] } ] })";

e2d::Texture* solid(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    std::vector<uint8_t> px(static_cast<std::size_t>(w) * h * 4);
    for (std::size_t i = 0; i < px.size(); i += 4) {
        px[i] = r;
        px[i + 1] = g;
        px[i + 2] = b;
        px[i + 3] = (i / 4) % 7 == 0 ? 0 : 255;  // a few clear pixels, as drawn pictures have
    }
    return e2d::Texture::create(w, h, std::move(px));
}

// The figure's file and frames, and a running scene.
e2d::Scene* setUp() {
    e2d::LogCapture::setEcho(false);
    e2d::Engine& engine = e2d::Engine::instance();
    engine.reset();
    static std::string dir;
    if (dir.empty()) {
        dir =
            std::filesystem::temp_directory_path().string() + "/bench-armature-" + std::to_string(::getpid());
        std::filesystem::create_directories(dir);
        std::ofstream(dir + "/Figure.json") << kFigure;
        e2d::Files::instance().setDefaultRoot(dir);
        const char* names[] = {"fig_body.png", "fig_head.png", "fig_arm.png", "fig_leg.png"};
        for (int i = 0; i < 4; ++i) {
            e2d::Texture* t = solid(64, 64, static_cast<uint8_t>(60 * i), 120, 200);
            e2d::FrameCache::instance().addFrame(e2d::SpriteFrame::create(t, e2d::Rect(0, 0, 64, 64)),
                                                 names[i]);
        }
        e2d::ArmatureDataCache::instance().addFile("Figure.json");
    }
    e2d::Scene* scene = e2d::Scene::create();
    engine.runFirst(scene);
    engine.applyPendingSwitch();
    return scene;
}

e2d::ArmatureNode* figure(e2d::Node* parent, float x, float y) {
    e2d::ArmatureNode* n = e2d::ArmatureNode::create("Figure");
    n->setPosition(x, y);
    n->playIndex(0);
    parent->addChild(n);
    return n;
}

using bench::CountingContext;

// 1: as the game draws it (its frames kept composed once the loop repeats); 2: with the renderer
// keeping nothing (budget 0: every bone blended onto the figure's own picture every frame);
// 3: walking 0.3137 pixels a frame, so no frame repeats and nothing kept serves (a figure crossing
// the screen); 0: the same frame without the figure, the renderer's own share (clearing the frame).
void BM_ArmatureStepAndRender(benchmark::State& state) {
    e2d::Scene* scene = setUp();
    if (state.range(0)) {
        e2d::ArmatureNode* n = figure(scene, 128, 128);
        if (state.range(0) == 3)
            e2d::Engine::instance().addFrameHook("bench.walk", [n](float) {
                float x = n->position().x + 0.3137f;
                n->setPosition(x > 160 ? x - 64 : x, 128);
            });
    }
    bench::stepAndRender256(state, scene, kFrame, state.range(0) != 2);
}
BENCHMARK(BM_ArmatureStepAndRender)->Arg(1)->Arg(2)->Arg(3)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_ArmatureStepAndDrawCalls(benchmark::State& state) {
    e2d::Scene* scene = setUp();
    e2d::ArmatureNode* n = figure(scene, 128, 128);
    CountingContext ctx;
    for (auto _ : state) {
        e2d::Engine::instance().step(kFrame);
        n->draw(ctx, n->worldTransform(), 255, e2d::Color3B::WHITE);
    }
    benchmark::DoNotOptimize(ctx.pictures);
    e2d::Engine::instance().reset();
}
BENCHMARK(BM_ArmatureStepAndDrawCalls)->Unit(benchmark::kMicrosecond);

void BM_HundredArmaturesStepped(benchmark::State& state) {
    e2d::Scene* scene = setUp();
    for (int i = 0; i < 100; ++i)
        figure(scene, static_cast<float>(i % 10) * 100, static_cast<float>(i / 10) * 60);
    for (auto _ : state) e2d::Engine::instance().step(kFrame);
    e2d::Engine::instance().reset();
}
BENCHMARK(BM_HundredArmaturesStepped)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
