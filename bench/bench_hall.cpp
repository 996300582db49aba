// The hall as the child plays it, reached from the title with the first-time guide done: a frame
// step with a car waiting at its station, the menu and the hint overlay (goal: 100 µs or less), and
// showing the hall again after a station (goal: 1 ms or less); the hall drawn at three frames.

#include <benchmark/benchmark.h>

#include "app/TandrelEntry.h"
#include "engine/base/Log.h"
#include "engine/base/Notifications.h"
#include "engine/render/SoftwareRenderer.h"
#include "game/GameScene.h"
#include "game/HallForm.h"
#include "hosts/headless/HeadlessHost.h"
#include "menus/HomeForm.h"
#include "ui/WINDOW_ID.h"

namespace {

constexpr int kLoadingFrames = 120;

e2d::host::BootOptions guideDone() {
    e2d::host::BootOptions options;
    options.assetRoot = E2D_SOURCE_ROOT;
    options.presetBool("SAVE_ID_BOOL_IS_FIRST_INSTALL", true);
    // Signed in on the host's default date (4 March): no login reward over the hall.
    options.presetInt("Enum_SaveID_LoginMonth", 2);
    options.presetInt("Enum_SaveID_LoginDate", 4);
    options.presetBool("SAVE_ID_BOOL_IS_FIRST_GUID", false);
    options.presetBool("Enum_SaveID_IsShowAd", true);
    return options;
}

// The splash, the title and its start area, then the game scene once its first car waits.
GameScene* toHallWithCar(e2d::host::HeadlessHost& host) {
    host.advance(3.0);
    if (!host.tap("Panel_2")) return nullptr;
    host.advance(HomeForm::kStartDelay);
    auto* scene = dynamic_cast<GameScene*>(host.runningScene());
    if (!scene || !scene->hall()) return nullptr;
    HallForm* hall = scene->hall();
    const bool waiting = host.runUntil(
        [hall] {
            for (const auto& post : e2d::Notifications::instance().posts())
                if (post.name == "ENotify_ReadyForEnter") return hall->car() != nullptr;
            return false;
        },
        10.0);
    return waiting ? scene : nullptr;
}

void BM_HallFrameWithCar(benchmark::State& state) {
    e2d::LogCapture::setEcho(false);
    e2d::host::HeadlessHost host([] { tandrelEntry(nullptr); }, guideDone());
    if (!toHallWithCar(host)) {
        state.SkipWithError("no hall with a car: asset pack or tables not found");
        return;
    }
    for (auto _ : state) host.step();
}
BENCHMARK(BM_HallFrameWithCar)->Unit(benchmark::kMicrosecond);

// The same hall drawn, with the drawn pictures of the build tree's pack, at the device frame in
// Args. Only the drawing is timed.
void BM_HallDraw(benchmark::State& state) {
    e2d::LogCapture::setEcho(false);
    e2d::host::BootOptions options = guideDone();
    options.frameSize = e2d::Size(static_cast<float>(state.range(0)), static_cast<float>(state.range(1)));
    e2d::host::HeadlessHost host([] { tandrelEntry(nullptr); }, options);
    if (!toHallWithCar(host)) {
        state.SkipWithError("no hall with a car: asset pack or tables not found");
        return;
    }
    e2d::SoftwareRenderer& renderer = host.renderer();
    renderer.renderFrame();
    for (auto _ : state) {
        state.PauseTiming();
        host.step();
        state.ResumeTiming();
        renderer.renderFrame();
    }
    state.counters["draws"] = renderer.stats().draws;
    state.counters["copies"] = renderer.stats().copies;
    state.counters["cleared_px"] = static_cast<double>(renderer.stats().cleared);
}
BENCHMARK(BM_HallDraw)
    ->Args({1136, 640})
    ->Args({1920, 1080})
    ->Args({2960, 1440})
    ->Unit(benchmark::kMillisecond);

void BM_HallShownAgainAfterStation(benchmark::State& state) {
    e2d::LogCapture::setEcho(false);
    e2d::host::HeadlessHost host([] { tandrelEntry(nullptr); }, guideDone());
    GameScene* scene = toHallWithCar(host);
    if (!scene) {
        state.SkipWithError("no hall with a car: asset pack or tables not found");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        scene->showWinForm(WINDOW_ID_SPRAY);
        host.step(kLoadingFrames + 1);
        state.ResumeTiming();
        scene->showWinForm(WINDOW_ID_HALL);
    }
}
BENCHMARK(BM_HallShownAgainAfterStation)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
