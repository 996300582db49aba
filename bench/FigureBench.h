#pragma once
// What the armature and skeleton benchmarks share: a render context that only counts the pictures
// a node asks to draw (its own drawing cost, without pixels), and the loop that steps a scene and
// draws it into a 256 x 256 frame with the software renderer, its figures kept composed or not.

#include <cstdint>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/base/Object.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/scene/Engine.h"
#include "engine/scene/RenderContext.h"
#include "engine/scene/Scene.h"
#include "engine/scene/View.h"

namespace bench {

class CountingContext : public e2d::RenderContext {
  public:
    long pictures = 0;
    void drawTexture(const e2d::Texture&, const e2d::Rect&, const e2d::Rect&, const e2d::Affine&,
                     e2d::Color3B, uint8_t) override {
        ++pictures;
    }
    void fillRect(const e2d::Rect&, const e2d::Affine&, e2d::Color4B) override {}
    void drawText(const std::string&, const e2d::Rect&, const e2d::Affine&, const TextStyle&,
                  uint8_t) override {}
    void pushClip(const e2d::Rect&, const e2d::Affine&) override {}
    void popClip() override {}
};

// Steps the engine by one frame and draws the scene, once per iteration; resets the engine after.
// keepFigures false: the renderer keeps no figure composed (each picture blended every frame).
inline void stepAndRender256(benchmark::State& state, e2d::Scene* scene, float frame,
                             bool keepFigures = true) {
    e2d::Ref<e2d::View> view(e2d::View::create("bench"));
    view->setFrameSize(e2d::Size(256, 256));
    view->setDesignResolution(256, 256, e2d::FitPolicy::ShowAll);
    e2d::SoftwareRenderer renderer;
    if (!keepFigures) renderer.canvas().groups().setBudget(0);
    for (auto _ : state) {
        e2d::Engine::instance().step(frame);
        renderer.render(scene, view.get());
        benchmark::DoNotOptimize(renderer.pixels());
    }
    // How often a frame came from a kept figure, and how many figures were composed to be kept.
    const e2d::GroupCache& groups = renderer.canvas().groups();
    state.counters["kept_share"] =
        static_cast<double>(groups.reuses()) / static_cast<double>(state.iterations());
    state.counters["kept_made"] = static_cast<double>(groups.compositions());
    e2d::Engine::instance().reset();
}

}  // namespace bench
