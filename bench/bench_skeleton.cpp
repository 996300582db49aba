// The skeleton node's speed: a caterpillar of 30 bones (a root and 29 segments, each hanging from
// the one before, each showing a round 20 x 20 picture with clear corners) looping a one-second
// wave that turns every bone, moves the root, fades one slot and swaps one slot's picture. Stepped
// one frame and drawn by the software renderer into a 256 x 256 frame; the same into a context
// that only counts, for the node's own part (tracks, pose, draw calls); the frame without the
// figure, for the renderer's own share. Goal: 50 µs or less for the figure stepped and drawn.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "bench/FigureBench.h"
#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/scene/Engine.h"
#include "engine/scene/RenderContext.h"
#include "engine/scene/Scene.h"
#include "engine/scene/View.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine/storage/Files.h"
#include "engine/textures/Texture.h"

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kSegments = 29;

std::string figureJson() {
    std::ostringstream j;
    j << R"({ "skeleton": { "x": -128, "y": -128, "width": 256, "height": 256 }, "bones": [ { "name": "root" })";
    for (int i = 0; i < kSegments; ++i)
        j << R"(, { "name": "s)" << i << R"(", "parent": ")" << (i ? "s" + std::to_string(i - 1) : "root")
          << R"(", "x": )" << (i ? 7 : -100) << R"(, "rotation": )" << (i % 2 ? 4 : -2) << " }";
    j << R"(], "slots": [)";
    for (int i = 0; i < kSegments + 1; ++i)
        j << (i ? ", " : "") << R"({ "name": "p)" << i << R"(", "bone": ")"
          << (i ? "s" + std::to_string(i - 1) : "root") << R"(", "attachment": ")" << (i % 2 ? "dot" : "ring")
          << R"(" })";
    j << R"(], "skins": [ { "name": "default", "attachments": {)";
    for (int i = 0; i < kSegments + 1; ++i)
        j << (i ? ", " : "") << R"("p)" << i << R"(": { "dot": {}, "ring": {} })";
    j << R"(} } ], "animations": { "wave": { "bones": {)";
    j << R"("root": { "translate": [ { "time": 0 }, { "time": 0.5, "x": 8, "y": 4 }, { "time": 1 } ] })";
    for (int i = 0; i < kSegments; ++i)
        j << R"(, "s)" << i << R"(": { "rotate": [ { "time": 0, "angle": -6 }, { "time": 0.5, "angle": 6 }, )"
          << R"({ "time": 1, "angle": -6 } ] })";
    j << R"(}, "slots": { "p3": { "color": [ { "time": 0, "color": "ffffffff" }, { "time": 1, "color": "ffffff40" } ] },)"
      << R"( "p5": { "attachment": [ { "time": 0.5, "name": "dot" } ] } } } } })";
    return j.str();
}

// A page of two round pictures with clear corners, as drawn parts come out of the vector sources.
void writePage(const std::string& path) {
    e2d::Image page(64, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) {
            int cx = x < 32 ? 10 : 42, dx = x - cx, dy = y - 10;
            bool in = y < 20 && dx * dx + dy * dy < 100;
            page.set(x, y, in ? e2d::Color4B(122, 204, 90, 255) : e2d::Color4B(0, 0, 0, 0));
        }
    e2d::ImageCodec::writePng(path, page, true);
}

e2d::Scene* setUp() {
    e2d::LogCapture::setEcho(false);
    e2d::Engine& engine = e2d::Engine::instance();
    engine.reset();
    static std::string dir;
    if (dir.empty()) {
        dir =
            std::filesystem::temp_directory_path().string() + "/bench-skeleton-" + std::to_string(::getpid());
        std::filesystem::create_directories(dir);
        std::ofstream(dir + "/caterpillar.json") << figureJson();
        std::ofstream(dir + "/caterpillar.atlas") << "\ncaterpillar.png\nsize: 64,32\ndot\n  xy: 0, 0\n  "
                                                     "size: 20, 20\nring\n  xy: 32, 0\n  size: 20, 20\n";
        writePage(dir + "/caterpillar.png");
        e2d::Files::instance().setDefaultRoot(dir);
    }
    e2d::Scene* scene = e2d::Scene::create();
    engine.runFirst(scene);
    engine.applyPendingSwitch();
    return scene;
}

e2d::SkeletonNode* figure(e2d::Node* parent) {
    e2d::SkeletonNode* n = e2d::SkeletonNode::create("caterpillar.json", "caterpillar.atlas");
    if (!n) return nullptr;
    n->setPosition(128, 128);
    n->setAnimation(0, "wave", true);
    parent->addChild(n);
    return n;
}

using bench::CountingContext;

// 1: as the game draws it (its frames kept composed once the loop repeats); 2: with the renderer
// keeping nothing (budget 0: every part blended onto the figure's own picture every frame);
// 0: the same frame without the figure.
void BM_SkeletonStepAndRender(benchmark::State& state) {
    e2d::Scene* scene = setUp();
    if (state.range(0) && !figure(scene)) {
        state.SkipWithError("no skeleton");
        return;
    }
    bench::stepAndRender256(state, scene, kFrame, state.range(0) != 2);
}
BENCHMARK(BM_SkeletonStepAndRender)->Arg(1)->Arg(2)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_SkeletonStepAndDrawCalls(benchmark::State& state) {
    e2d::Scene* scene = setUp();
    e2d::SkeletonNode* n = figure(scene);
    if (!n) {
        state.SkipWithError("no skeleton");
        return;
    }
    CountingContext ctx;
    for (auto _ : state) {
        e2d::Engine::instance().step(kFrame);
        n->draw(ctx, n->worldTransform(), 255, e2d::Color3B::WHITE);
    }
    if (ctx.pictures / static_cast<long>(state.iterations()) != kSegments + 1)
        state.SkipWithError("not every part drawn");
    e2d::Engine::instance().reset();
}
BENCHMARK(BM_SkeletonStepAndDrawCalls)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
