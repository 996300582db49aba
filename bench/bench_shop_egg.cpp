// The shop and the egg show over the hall, as the coin board and the shop open them: building and
// showing each (goal: 5 ms or less), and a frame step of the egg show while its burst effects run
// (goal: 300 µs or less). No renderer attached: the game's own work.

#include <benchmark/benchmark.h>

#include <functional>

#include "bench/BenchStations.h"
#include "engine/base/Object.h"
#include "engine/textures/TextureCache.h"
#include "engine/ui/Widget.h"
#include "hosts/headless/HeadlessHost.h"
#include "menus/MenuOpenings.h"
#include "menus/NavMenuForm.h"
#include "menus/ShopForm.h"
#include "menus/ShowEggDialogForm.h"
#include "ui/UIManager.h"
#include "ui/WINDOW_ID.h"

namespace {

using bench_stations::form;
using bench_stations::game;
using bench_stations::guideDone;
using bench_stations::toHallWithCar;
using e2d::host::HeadlessHost;

constexpr int kDailyEgg = 1;

// The hall's menu, the one that opens both forms; null with the benchmark skipped.
Form* menuOverTheHall(benchmark::State& state, HeadlessHost& host) {
    e2d::LogCapture::setEcho(false);
    GameScene* scene = toHallWithCar(host);
    if (!scene || !scene->getNavForm())
        state.SkipWithError("no hall with a car: asset pack or tables not found");
    return scene ? scene->getNavForm() : nullptr;
}

// Timed: the opening. Untimed: the form let go again and, unless a second form keeps them, its
// pictures with it (the shop lets them go itself when it closes; the egg show leaves them cached).
template <class T>
void openAndLetGo(benchmark::State& state, HeadlessHost& host, int window,
                  const std::function<bool()>& open) {
    const bool cached = state.range(0) == 1;
    e2d::Ref<T> keeper(cached ? T::create() : nullptr);
    for (auto _ : state) {
        const bool opened = open();
        state.PauseTiming();
        T* shown = form<T>(window);
        if (!opened || !shown) {
            state.SkipWithError("the form did not open");
            break;
        }
        shown->removeFromParent();
        host.step(3);
        if (!cached) e2d::TextureCache::instance().removeUnusedTextures();
        state.ResumeTiming();
    }
}

// Argument 0: every picture decoded afresh, as at a first opening; 1: the pictures cached.
void BM_ShopOpen(benchmark::State& state) {
    HeadlessHost host(game(), guideDone());
    Form* menu = menuOverTheHall(state, host);
    if (!menu) return;
    openAndLetGo<ShopForm>(state, host, WINDOW_ID_SHOP, [menu] { return openings::openShop(menu); });
}
BENCHMARK(BM_ShopOpen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_EggShowOpen(benchmark::State& state) {
    HeadlessHost host(game(), guideDone());
    Form* menu = menuOverTheHall(state, host);
    if (!menu) return;
    openAndLetGo<ShowEggDialogForm>(state, host, WINDOW_ID_SHOW_EGG_DIALOG,
                                    [menu] { return openings::openEggShow(menu, kDailyEgg, 0); });
}
BENCHMARK(BM_EggShowOpen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// An egg tapped four times: from the burst on, its four effects and the opening run. Every 40
// frames (while they still run) the egg show is let go and a fresh one tapped open, untimed.
void BM_EggShowFrameBursting(benchmark::State& state) {
    HeadlessHost host(game(), guideDone());
    Form* menu = menuOverTheHall(state, host);
    if (!menu) return;
    constexpr int kFramesPerEgg = 40;
    ShowEggDialogForm* egg = nullptr;
    int frame = 0;
    for (auto _ : state) {
        if (frame++ % kFramesPerEgg == 0) {
            state.PauseTiming();
            if (egg) egg->removeFromParent();
            host.step(3);
            egg = openings::openEggShow(menu, kDailyEgg, 0)
                      ? form<ShowEggDialogForm>(WINDOW_ID_SHOW_EGG_DIALOG)
                      : nullptr;
            auto* content =
                egg ? dynamic_cast<e2d::ui::Widget*>(HeadlessHost::findIn(egg, "Panel_Content")) : nullptr;
            if (!content) {
                state.SkipWithError("no egg show to tap");
                break;
            }
            host.advance(1.2);
            for (int i = 0; i < ShowEggDialogForm::kTaps; ++i) {
                host.tap(content);
                host.step();
                host.runUntil(
                    [&] { return content->isTouchEnabled() || egg->tapCount() == ShowEggDialogForm::kTaps; },
                    2.0);
            }
            if (!host.runUntil([&] { return HeadlessHost::playingAnimation(egg->egg()) == "open"; }, 2.0)) {
                state.SkipWithError("the egg did not burst");
                break;
            }
            state.ResumeTiming();
        }
        host.step();
    }
}
BENCHMARK(BM_EggShowFrameBursting)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
