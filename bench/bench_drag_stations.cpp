// The interior-cleaning and outside-repair stations as the child plays them, reached from the hall
// with its first car: a frame step while the duster or a repair tool works under a moving finger
// (goal: 150 µs or less), and building each station with its pictures loaded afresh (goal: 5 ms
// or less).

#include <benchmark/benchmark.h>

#include "bench/BenchStations.h"
#include "core/GTools.h"
#include "core/Player.h"
#include "engine/base/Log.h"
#include "engine/base/Notifications.h"
#include "game/CarRender.h"
#include "game/GameScene.h"
#include "game/HallForm.h"
#include "hosts/headless/HeadlessHost.h"
#include "menus/HomeForm.h"
#include "stations/InsideCleanForm.h"
#include "stations/OutsideMaintainForm.h"
#include "ui/PropNode.h"
#include "ui/UIManager.h"
#include "ui/WINDOW_ID.h"

namespace {

using bench_stations::enterStation;
using bench_stations::game;
using bench_stations::guideDone;
using e2d::Vec2;
using e2d::host::HeadlessHost;

// The finger down on the tool; the offset from the finger to the middle of its collision panel.
Vec2 grab(HeadlessHost& host, StationForm* form) {
    const e2d::Rect grip = HeadlessHost::worldBox(form->tool()->getCollisionWidget());
    const Vec2 finger(grip.midX(), grip.midY());
    host.touchBegan(finger);
    host.step();
    return finger - HeadlessHost::worldPosition(form->tool()) -
           Vec2(-StationForm::kToolGripX, -StationForm::kToolGripY);
}

// Frames with the finger moving over one object; the object comes back whenever it is gone, so
// the tool always has work and the phase never ends.
template <class Restore>
void workFrames(benchmark::State& state, HeadlessHost& host, e2d::Node* object, Vec2 toCollision,
                Restore restore) {
    const Vec2 at = HeadlessHost::worldPosition(object) - toCollision;
    float wiggle = 2;
    for (auto _ : state) {
        if (!object->isVisible()) {
            state.PauseTiming();
            restore(object);
            state.ResumeTiming();
        }
        wiggle = -wiggle;
        host.touchMoved(at + Vec2(wiggle, 0));
        host.step();
    }
}

void BM_InsideCleanFrameDusting(benchmark::State& state) {
    HeadlessHost host(game(), guideDone());
    auto* form = enterStation<InsideCleanForm>(state, host, WINDOW_ID_INSIDE_CLEAN, 1.0);
    if (!form) return;
    if (form->dustClouds().empty() || !form->tool()->isVisible()) {
        state.SkipWithError("no interior station with its duster and dust");
        return;
    }
    const Vec2 toCollision = grab(host, form);
    workFrames(state, host, form->dustClouds().front(), toCollision, [](e2d::Node* cloud) {
        cloud->setScale(1);
        cloud->setTag(1);
        cloud->setVisible(true);
    });
}
BENCHMARK(BM_InsideCleanFrameDusting)->Unit(benchmark::kMicrosecond);

void BM_OutsideMaintainFrameRubbing(benchmark::State& state) {
    HeadlessHost host(game(), guideDone());
    auto* form = enterStation<OutsideMaintainForm>(state, host, WINDOW_ID_OUTSIDE_MAINTAIN, 0.5);
    if (!form) return;
    if (!form->carPicture() || form->carPicture()->getHurtByType(1).size() < 2) {
        state.SkipWithError("no outside station with two grooves on its car");
        return;
    }
    const Vec2 toCollision = grab(host, form);
    workFrames(state, host, form->carPicture()->getHurtByType(1).front(), toCollision, [](e2d::Node* spot) {
        spot->setOpacity(255);
        spot->setTag(1);
        spot->setVisible(true);
    });
}
BENCHMARK(BM_OutsideMaintainFrameRubbing)->Unit(benchmark::kMicrosecond);

void BM_InsideCleanBuild(benchmark::State& state) {
    bench_stations::buildStation<InsideCleanForm>(state);
}
BENCHMARK(BM_InsideCleanBuild)->Unit(benchmark::kMillisecond);

void BM_OutsideMaintainBuild(benchmark::State& state) {
    bench_stations::buildStation<OutsideMaintainForm>(state);
}
BENCHMARK(BM_OutsideMaintainBuild)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
