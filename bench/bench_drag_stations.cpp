// The interior-cleaning and outside-repair stations as the child plays them, reached from the hall
// with its first car: a frame step while the duster or a repair tool works under a moving finger
// (goal: 150 µs or less), and building each station with its pictures loaded afresh (goal: 5 ms
// or less).

#include <benchmark/benchmark.h>

#include "app/TandrelEntry.h"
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

using e2d::Vec2;
using e2d::host::HeadlessHost;

e2d::host::BootOptions guideDone() {
    e2d::host::BootOptions options;
    options.assetRoot = E2D_SOURCE_ROOT;
    options.presetBool("SAVE_ID_BOOL_IS_FIRST_INSTALL", true);
    // Signed in on the host's default date (4 March): no login reward over the hall.
    options.presetInt("Enum_SaveID_LoginMonth", 2);
    options.presetInt("Enum_SaveID_LoginDate", 4);
    options.presetBool("SAVE_ID_BOOL_IS_FIRST_GUID", false);
    return options;
}

// The splash, the title, the first car waiting in the hall.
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
T* station(int window) {
    return dynamic_cast<T*>(UIManager::getInstance()->findForm(window));
}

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
    e2d::LogCapture::setEcho(false);
    HeadlessHost host([] { tandrelEntry(nullptr); }, guideDone());
    GameScene* scene = toHallWithCar(host);
    if (!scene) {
        state.SkipWithError("no hall with a car: asset pack or tables not found");
        return;
    }
    scene->showWinForm(WINDOW_ID_INSIDE_CLEAN);
    host.advance(2.0 + 1.0);
    auto* form = station<InsideCleanForm>(WINDOW_ID_INSIDE_CLEAN);
    if (!form || form->dustClouds().empty() || !form->tool()->isVisible()) {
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
    e2d::LogCapture::setEcho(false);
    HeadlessHost host([] { tandrelEntry(nullptr); }, guideDone());
    GameScene* scene = toHallWithCar(host);
    if (!scene) {
        state.SkipWithError("no hall with a car: asset pack or tables not found");
        return;
    }
    scene->showWinForm(WINDOW_ID_OUTSIDE_MAINTAIN);
    host.advance(2.0 + 0.5);
    auto* form = station<OutsideMaintainForm>(WINDOW_ID_OUTSIDE_MAINTAIN);
    if (!form || !form->carPicture() || form->carPicture()->getHurtByType(1).size() < 2) {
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

template <class T>
void buildStation(benchmark::State& state) {
    e2d::LogCapture::setEcho(false);
    HeadlessHost host([] { tandrelEntry(nullptr); }, guideDone());
    if (!toHallWithCar(host)) {
        state.SkipWithError("no hall with a car: asset pack or tables not found");
        return;
    }
    for (auto _ : state) {
        T* form = T::create();
        state.PauseTiming();
        if (!form) {
            state.SkipWithError("the station cannot be built");
            break;
        }
        // The autorelease pool lets it go at the end of the frame; its textures go 0.02 s later.
        host.step(3);
        state.ResumeTiming();
    }
}

void BM_InsideCleanBuild(benchmark::State& state) {
    buildStation<InsideCleanForm>(state);
}
BENCHMARK(BM_InsideCleanBuild)->Unit(benchmark::kMillisecond);

void BM_OutsideMaintainBuild(benchmark::State& state) {
    buildStation<OutsideMaintainForm>(state);
}
BENCHMARK(BM_OutsideMaintainBuild)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
