// The tyre, light and paint stations reached from the hall with its first car: a frame step of the
// pump while it strokes and its bar climbs, and of the wiring puzzle while the child drags the
// spark (goals: 150 µs or less each), and building each station (goal: 5 ms or less).

#include <benchmark/benchmark.h>

#include <cmath>

#include "app/TandrelEntry.h"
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

using e2d::Vec2;
using e2d::host::HeadlessHost;

e2d::host::BootOptions guideDone() {
    e2d::host::BootOptions options;
    options.assetRoot = E2D_SOURCE_ROOT;
    options.presetBool("SAVE_ID_BOOL_IS_FIRST_INSTALL", true);
    options.presetBool("SAVE_ID_BOOL_IS_FIRST_GUID", false);
    return options;
}

GameScene* toHallWithCar(HeadlessHost& host) {
    host.advance(3.0);
    if (!host.tap("Panel_2")) return nullptr;
    host.advance(HomeForm::kStartDelay);
    auto* scene = dynamic_cast<GameScene*>(host.runningScene());
    if (!scene || !scene->hall()) return nullptr;
    const bool waiting = host.runUntil(
        [] {
            for (const auto& post : e2d::Notifications::instance().posts())
                if (post.name == "ENotify_ReadyForEnter") return Player::getInstance()->CurrentCar != nullptr;
            return false;
        },
        10.0);
    return waiting ? scene : nullptr;
}

template <class T>
T* form(int id) {
    return dynamic_cast<T*>(UIManager::getInstance()->findForm(id));
}

Vec2 centre(const e2d::Node* node) {
    const e2d::Rect box = HeadlessHost::worldBox(node);
    return Vec2(box.midX(), box.midY());
}

void BM_TyrePumpFrame(benchmark::State& state) {
    e2d::LogCapture::setEcho(false);
    HeadlessHost host([] { tandrelEntry(nullptr); }, guideDone());
    GameScene* scene = toHallWithCar(host);
    if (!scene) {
        state.SkipWithError("no hall with a car: asset pack or tables not found");
        return;
    }
    scene->showWinForm(WINDOW_ID_TYRE_SELECT);
    host.advance(2.0 + 1.2);
    auto* station = form<TyreSelectForm>(WINDOW_ID_TYRE_SELECT);
    Decoration* tyre = ItemList::getInstance()->getDecorationByID(1);
    if (!station || !tyre) {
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
    e2d::LogCapture::setEcho(false);
    HeadlessHost host([] { tandrelEntry(nullptr); }, guideDone());
    GameScene* scene = toHallWithCar(host);
    if (!scene) {
        state.SkipWithError("no hall with a car: asset pack or tables not found");
        return;
    }
    scene->showWinForm(WINDOW_ID_LIGHT_SELECT);
    host.advance(2.0 + 1.2);
    auto* station = form<LightSelectForm>(WINDOW_ID_LIGHT_SELECT);
    if (!station || station->choiceItems().empty()) {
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
    e2d::LogCapture::setEcho(false);
    HeadlessHost host([] { tandrelEntry(nullptr); }, guideDone());
    if (!toHallWithCar(host)) {
        state.SkipWithError("no hall with a car: asset pack or tables not found");
        return;
    }
    for (auto _ : state) {
        T* station = T::create();
        state.PauseTiming();
        if (!station) {
            state.SkipWithError("the station cannot be built");
            break;
        }
        // The autorelease pool lets it go at the end of the frame; its textures go 0.02 s later.
        host.step(3);
        state.ResumeTiming();
    }
}
BENCHMARK_TEMPLATE(buildStation, TyreSelectForm)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(buildStation, LightSelectForm)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(buildStation, ColorSelectForm)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
