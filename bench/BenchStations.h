#pragma once
// What the station benchmarks share: a device past the first-time guide, the way from the title to
// the hall's first waiting car, the station form by its window, and the build of a station with
// its pictures let go after each build.

#include <benchmark/benchmark.h>

#include <string>

#include "app/TandrelEntry.h"
#include "core/Player.h"
#include "engine/base/Log.h"
#include "engine/base/Notifications.h"
#include "engine/scene/Node.h"
#include "engine/textures/TextureCache.h"
#include "game/GameScene.h"
#include "hosts/headless/HeadlessHost.h"
#include "menus/HomeForm.h"
#include "ui/UIManager.h"

namespace bench_stations {

// The repository's own res/ unless another root is given; signed in on the host's default date
// (4 March), so no login reward covers the hall.
inline e2d::host::BootOptions guideDone(const std::string& root = E2D_SOURCE_ROOT) {
    e2d::host::BootOptions options;
    options.assetRoot = root;
    options.presetBool("SAVE_ID_BOOL_IS_FIRST_INSTALL", true);
    options.presetInt("Enum_SaveID_LoginMonth", 2);
    options.presetInt("Enum_SaveID_LoginDate", 4);
    options.presetBool("SAVE_ID_BOOL_IS_FIRST_GUID", false);
    return options;
}

inline e2d::host::Entry game() {
    return [] { tandrelEntry(nullptr); };
}

// The splash, the title, the first car waiting in the hall; null when the game never gets there.
inline GameScene* toHallWithCar(e2d::host::HeadlessHost& host) {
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
T* form(int window) {
    return dynamic_cast<T*>(UIManager::getInstance()->findForm(window));
}

inline e2d::Vec2 centre(const e2d::Node* node) {
    const e2d::Rect box = e2d::host::HeadlessHost::worldBox(node);
    return e2d::Vec2(box.midX(), box.midY());
}

// The hall's first car, then the station of that window shown and its intro of that many seconds
// played after the 2-s loading screen; null, with the benchmark skipped, when it never comes.
template <class T>
T* enterStation(benchmark::State& state, e2d::host::HeadlessHost& host, int window, double intro) {
    e2d::LogCapture::setEcho(false);
    GameScene* scene = toHallWithCar(host);
    if (!scene) {
        state.SkipWithError("no hall with a car: asset pack or tables not found");
        return nullptr;
    }
    scene->showWinForm(window);
    host.advance(2.0 + intro);
    T* station = form<T>(window);
    if (!station) state.SkipWithError("the station did not open");
    return station;
}

// Building T over and over in the hall: the autorelease pool lets each one go at the end of its
// frame, its textures 0.02 s later, so every build loads its pictures afresh. The pictures decode
// on the worker pool while the build goes on; the time counted runs until the last of them is
// decoded, as the station's first frame would wait for them (`waitForPictures` false: the build
// alone).
template <class T>
void buildStation(benchmark::State& state, e2d::host::BootOptions options = guideDone(),
                  bool waitForPictures = true) {
    e2d::LogCapture::setEcho(false);
    e2d::host::HeadlessHost host(game(), std::move(options));
    if (!toHallWithCar(host)) {
        state.SkipWithError("no hall with a car: asset pack or tables not found");
        return;
    }
    for (auto _ : state) {
        T* station = T::create();
        e2d::TextureCache::instance().waitForPictures();
        state.PauseTiming();
        if (!station) {
            state.SkipWithError("the station cannot be built");
            break;
        }
        host.step(3);
        state.ResumeTiming();
    }
}

}  // namespace bench_stations
