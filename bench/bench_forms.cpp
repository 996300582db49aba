// Frame-step cost of the two loading screens: the splash as the game launches it, and the station
// loading screen in a scene of its own. Goal: 50 µs or less each.

#include <benchmark/benchmark.h>

#include "app/TandrelEntry.h"
#include "engine/base/Log.h"
#include "engine/scene/Engine.h"
#include "hosts/headless/HeadlessHost.h"
#include "menus/GameSceneLoadingForm.h"
#include "menus/LoadingForm.h"

namespace {

constexpr float kFrame = 1.0f / 60;
// Each screen ends after 120 frames; a fresh one comes in well before that.
constexpr int kFramesPerScreen = 100;

e2d::host::BootOptions wideScreen() {
    e2d::host::BootOptions options;
    options.frameSize = e2d::Size(1920, 1080);
    options.assetRoot = E2D_SOURCE_ROOT;
    return options;
}

void BM_SplashFrame(benchmark::State& state) {
    e2d::LogCapture::setEcho(false);
    e2d::host::HeadlessHost host([] { tandrelEntry(nullptr); }, wideScreen());
    e2d::Engine& engine = e2d::Engine::instance();
    // Checked before the loop, so a splash without its layout is skipped rather than timed as an
    // empty scene.
    if (!host.find("Panel_Loading")) {
        state.SkipWithError("the splash has no layout: asset pack not found");
        return;
    }
    int frames = 0;
    for (auto _ : state) {
        // The first screen gets 99 timed steps. The 100th iteration swaps it and then times a step
        // on the new one, so later screens get 100 timed steps plus the untimed one below, 101 in
        // all and still short of 120.
        if (++frames == kFramesPerScreen) {
            state.PauseTiming();
            frames = 0;
            engine.replaceScene(LoadingForm::scene());
            // Steps once while the clock is stopped, so the change of scene and the new splash's
            // first frame stay out of the result.
            engine.step(kFrame);
            state.ResumeTiming();
        }
        engine.step(kFrame);
    }
}
BENCHMARK(BM_SplashFrame)->Unit(benchmark::kMicrosecond);

void BM_StationLoadingFrame(benchmark::State& state) {
    e2d::LogCapture::setEcho(false);
    e2d::host::HeadlessHost host([] { tandrelEntry(nullptr); }, wideScreen());
    e2d::Engine& engine = e2d::Engine::instance();
    e2d::Scene* scene = e2d::Scene::create();
    // An empty scene takes the splash's place, so the timed steps carry the station loading screen
    // alone; the step lets the switch happen before the screen is added.
    engine.replaceScene(scene);
    engine.step(kFrame);
    // Installed before the first screen is created, so a screen that finishes loading has an empty
    // handler to call and opens nothing.
    GameSceneLoadingForm::setFinishLoadingHandler([](e2d::Scene*) {});
    GameSceneLoadingForm* screen = GameSceneLoadingForm::create();
    scene->addChild(screen, 1);
    if (!screen->root()) {
        state.SkipWithError("the station loading screen has no layout: asset pack not found");
        return;
    }
    int frames = 0;
    for (auto _ : state) {
        if (++frames == kFramesPerScreen) {
            state.PauseTiming();
            frames = 0;
            // The old screen leaves before the new one joins, so one screen at a time is stepped.
            // The scene itself stays, so no extra step is needed here and the new screen's first
            // frame is timed.
            screen->removeFromParent(true);
            screen = GameSceneLoadingForm::create();
            scene->addChild(screen, 1);
            state.ResumeTiming();
        }
        engine.step(kFrame);
    }
}
BENCHMARK(BM_StationLoadingFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
