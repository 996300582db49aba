// The washing station as the child plays it, reached from the hall with its first car: a frame
// step while a placed polisher works on the car (goal: 150 µs or less), and building the station
// (layout, car picture, list) with its pictures loaded afresh (goal: 5 ms or less of wall time);
// the same frame drawn with a tool working (goals: 1.5 ms at 1136 x 640, 8 ms at 2960 x 1440).

#include <benchmark/benchmark.h>

#include <functional>
#include <string>

#include "bench/BenchStations.h"
#include "core/Player.h"
#include "data/Car.h"
#include "data/ItemList.h"
#include "data/Props.h"
#include "engine/base/Log.h"
#include "engine/base/Notifications.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/render/SoftwareRenderer.h"
#include "game/CarRender.h"
#include "game/GameScene.h"
#include "game/HallForm.h"
#include "hosts/headless/HeadlessHost.h"
#include "menus/HomeForm.h"
#include "stations/SprayForm.h"
#include "ui/ListItemNode.h"
#include "ui/UIManager.h"
#include "ui/WINDOW_ID.h"

namespace {

using bench_stations::centre;
using bench_stations::game;
using bench_stations::toHallWithCar;
using e2d::Vec2;
using e2d::host::HeadlessHost;

// The washing hints still to come and the automatic polisher bought.
e2d::host::BootOptions guideDone() {
    e2d::host::BootOptions options = bench_stations::guideDone();
    options.presetBool("SAVE_ID_BOOL_IS_MODULE_GUID1", true);
    options.presetBool("Props_polisher_auto", true);
    return options;
}

SprayForm* spray() {
    return dynamic_cast<SprayForm*>(UIManager::getInstance()->findForm(WINDOW_ID_SPRAY));
}

ListItemNode* entryOf(SprayForm* station, int propId) {
    for (ListItemNode* entry : station->entries())
        if (entry->getPropData() && entry->getPropData()->getID() == propId) return entry;
    return nullptr;
}

// A tool pulled out of the list and let go again, or held at the point.
void useTool(HeadlessHost& host, ListItemNode* entry, const Vec2* holdAt) {
    if (!entry) return;
    const Vec2 start = centre(entry->getTouchWidget());
    host.touchBegan(start);
    host.step();
    host.touchMoved(start + Vec2(6, 0));
    host.step();
    if (holdAt) {
        host.touchMoved(*holdAt - Vec2(SprayForm::kToolGripX, SprayForm::kToolGripY));
        host.step();
    } else {
        host.touchEnded(start + Vec2(6, 0));
        host.advance(0.3);
    }
}

// The washing station reached from the hall, its polisher placed and working on the car; false,
// with the benchmark skipped, when it never gets there. A car without dirt goes through the first
// two steps as soon as their tools are put down; a polisher this slow never fills the bar while
// it is measured.
bool toPolishing(benchmark::State& state, HeadlessHost& host) {
    GameScene* scene = toHallWithCar(host);
    if (!scene) {
        state.SkipWithError("no hall with a car: asset pack or tables not found");
        return false;
    }
    for (Car* car : ItemList::getInstance()->getCarList()) car->setBlotRange({0, 0});
    ItemList::getInstance()->getPropsByID(8)->setSustain(1000000);
    scene->showWinForm(WINDOW_ID_SPRAY);
    host.advance(2.0 + 1.2);
    SprayForm* station = spray();
    if (!station || !station->carPicture()) {
        state.SkipWithError("no washing station with its car");
        return false;
    }
    useTool(host, entryOf(station, 2), nullptr);
    useTool(host, entryOf(station, 4), nullptr);
    const Vec2 car = HeadlessHost::worldPosition(station->carPicture());
    useTool(host, entryOf(station, 8), &car);
    if (station->phase() != 3 || !station->isBusy()) {
        state.SkipWithError("the polisher does not work on the car");
        return false;
    }
    return true;
}

void BM_SprayFramePolishing(benchmark::State& state) {
    e2d::LogCapture::setEcho(false);
    HeadlessHost host(game(), guideDone());
    if (!toPolishing(state, host)) return;
    for (auto _ : state) host.step();
}
BENCHMARK(BM_SprayFramePolishing)->Unit(benchmark::kMicrosecond);

// The same scene drawn: the station's drawn pictures (the build tree's pack), its steam and the
// polisher working, at the device frame in Args. Only the drawing is timed.
void BM_SprayDrawPolishing(benchmark::State& state) {
    e2d::LogCapture::setEcho(false);
    e2d::host::BootOptions options = guideDone();
    options.frameSize = e2d::Size(static_cast<float>(state.range(0)), static_cast<float>(state.range(1)));
    HeadlessHost host(game(), options);
    if (!toPolishing(state, host)) return;
    // Arg 2 = 0: the particle emitters hidden, to show their share of the frame.
    std::function<void(e2d::Node*)> hideEmitters = [&](e2d::Node* node) {
        if (dynamic_cast<e2d::ParticleEmitter*>(node)) node->setVisible(false);
        for (e2d::Node* child : node->children()) hideEmitters(child);
    };
    e2d::SoftwareRenderer& renderer = host.renderer();
    renderer.renderFrame();
    for (auto _ : state) {
        state.PauseTiming();
        host.step();
        if (state.range(2) == 0) hideEmitters(host.runningScene());
        state.ResumeTiming();
        renderer.renderFrame();
    }
    state.counters["draws"] = renderer.stats().draws;
    state.counters["copies"] = renderer.stats().copies;
    state.counters["cleared_px"] = static_cast<double>(renderer.stats().cleared);
}
BENCHMARK(BM_SprayDrawPolishing)
    ->Args({1136, 640, 1})
    ->Args({1920, 1080, 1})
    ->Args({2960, 1440, 1})
    ->Args({1136, 640, 0})
    ->Args({2960, 1440, 0})
    ->Unit(benchmark::kMillisecond);

// Without the build's pack every picture is the engine's placeholder, made afresh: the load the
// drawn pictures are held against.
void BM_SprayBuildPlaceholders(benchmark::State& state) {
    e2d::host::BootOptions options = guideDone();
    options.packRoot = "";
    bench_stations::buildStation<SprayForm>(state, options);
}
BENCHMARK(BM_SprayBuildPlaceholders)->Unit(benchmark::kMillisecond);

// The same from the built asset pack: the drawn pictures decoded from their PNGs.
void BM_SprayBuildDrawnPictures(benchmark::State& state) {
    bench_stations::buildStation<SprayForm>(state, guideDone());
}
BENCHMARK(BM_SprayBuildDrawnPictures)->Unit(benchmark::kMillisecond);

// The same with its pictures still in the texture cache (a second station keeps them in use).
void BM_SprayBuildPicturesCached(benchmark::State& state) {
    e2d::LogCapture::setEcho(false);
    HeadlessHost host(game(), guideDone());
    if (!toHallWithCar(host)) {
        state.SkipWithError("no hall with a car: asset pack or tables not found");
        return;
    }
    e2d::Ref<SprayForm> keeper(SprayForm::create());
    for (auto _ : state) {
        SprayForm* station = SprayForm::create();
        state.PauseTiming();
        if (!station) {
            state.SkipWithError("the washing station cannot be built");
            break;
        }
        host.step(3);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SprayBuildPicturesCached)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
