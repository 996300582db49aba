// The tyre, light and paint stations reached from the hall with its first car: a frame step of the
// pump while it strokes and its bar climbs, and of the wiring puzzle while the child drags the
// spark (goals: 150 µs or less each), and building each station (goal: 5 ms or less).

#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/BenchStations.h"
#include "core/Player.h"
#include "data/Decoration.h"
#include "data/ItemList.h"
#include "engine/base/Log.h"
#include "engine/base/Notifications.h"
#include "game/GameScene.h"
#include "hosts/headless/HeadlessHost.h"
#include "menus/HomeForm.h"
#include "stations/ColorSelectForm.h"
#include "stations/LightLineDialogForm.h"
#include "stations/LightSelectForm.h"
#include "stations/TyrePumpForm.h"
#include "stations/TyreSelectForm.h"
#include "ui/ListItemNode.h"
#include "ui/UIManager.h"

namespace {

using bench_stations::centre;
using bench_stations::enterStation;
using bench_stations::game;
using bench_stations::guideDone;
using e2d::Vec2;
using e2d::host::HeadlessHost;

void BM_TyrePumpFrame(benchmark::State& state) {
    HeadlessHost host(game(), guideDone());
    auto* station = enterStation<TyreSelectForm>(state, host, WINDOW_ID_TYRE_SELECT, 1.2);
    if (!station) return;
    Decoration* tyre = ItemList::getInstance()->getDecorationByID(1);
    if (!tyre) {
        state.SkipWithError("no tyre station");
        return;
    }
    int frame = 0;
    for (auto _ : state) {
        if (frame++ % 20 == 0) {
            state.PauseTiming();
            TyrePumpForm* pump = station->pump();
            // A full pump is replaced by a fresh one, as a second tyre would.
            if (!pump || pump->strokeCount() >= TyrePumpForm::kFullStrokes) {
                if (pump) pump->removeFromParent();
                station->onTapTyre(station->entryOf(1), tyre);
                pump = station->pump();
                host.advance(0.5);
            }
            if (pump) host.tap(pump->touchPanel());
            state.ResumeTiming();
        }
        host.step();
    }
}
BENCHMARK(BM_TyrePumpFrame)->Unit(benchmark::kMicrosecond);

void BM_WiringPuzzleFrame(benchmark::State& state) {
    HeadlessHost host(game(), guideDone());
    auto* station = enterStation<LightSelectForm>(state, host, WINDOW_ID_LIGHT_SELECT, 1.2);
    if (!station) return;
    if (station->choiceItems().empty()) {
        state.SkipWithError("no light station with lights");
        return;
    }
    station->onTapEntry(station->entries().front(), station->choiceItems().front());
    host.advance(1.5);
    LightLineDialogForm* puzzle = station->puzzle();
    if (!puzzle || !puzzle->startArea()) {
        state.SkipWithError("no wiring puzzle");
        return;
    }
    // The spark held and moved in small circles near the start, never reaching the end.
    const Vec2 start = centre(puzzle->startArea());
    host.touchBegan(start);
    host.step();
    if (!puzzle->spark()) {
        state.SkipWithError("the spark did not start");
        return;
    }
    int frame = 0;
    for (auto _ : state) {
        const float a = static_cast<float>(frame++) * 0.2f;
        host.touchMoved(start + Vec2(std::cos(a) * 20.0f, std::sin(a) * 20.0f));
        host.step();
    }
    host.touchEnded(start);
}
BENCHMARK(BM_WiringPuzzleFrame)->Unit(benchmark::kMicrosecond);

template <class T>
void buildStation(benchmark::State& state) {
    bench_stations::buildStation<T>(state);
}
BENCHMARK_TEMPLATE(buildStation, TyreSelectForm)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(buildStation, LightSelectForm)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(buildStation, ColorSelectForm)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
