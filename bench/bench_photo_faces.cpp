// The menu's photo and falling faces as the child meets them, reached from the title with the
// first-time guide done: a photo of the hall on a 1136 x 640 screen taken and written as a JPEG
// (goal: 20 ms or less), and a frame step of the falling faces over the washing station (goal:
// 200 µs or less).

#include <benchmark/benchmark.h>

#include <rapidjson/document.h>

#include <chrono>

#include "app/TandrelEntry.h"
#include "data/Face.h"
#include "engine/base/Log.h"
#include "engine/render/PictureSaver.h"
#include "game/GameScene.h"
#include "hosts/headless/HeadlessHost.h"
#include "menus/BulletFaceForm.h"
#include "menus/HomeForm.h"
#include "menus/PhotoForm.h"
#include "ui/WINDOW_ID.h"

namespace {

e2d::host::BootOptions guideDone() {
    e2d::host::BootOptions options;
    options.assetRoot = E2D_SOURCE_ROOT;
    options.frameSize = e2d::Size(1136, 640);
    options.presetBool("SAVE_ID_BOOL_IS_FIRST_INSTALL", true);
    options.presetInt("Enum_SaveID_LoginMonth", 2);
    options.presetInt("Enum_SaveID_LoginDate", 4);
    options.presetBool("SAVE_ID_BOOL_IS_FIRST_GUID", false);
    return options;
}

GameScene* toGame(e2d::host::HeadlessHost& host) {
    host.advance(3.0);
    if (!host.tap("Panel_2")) return nullptr;
    host.advance(HomeForm::kStartDelay + 2.0);
    return dynamic_cast<GameScene*>(host.runningScene());
}

// Opening the pop-up photographs the hall; a press saves it, and the next frame waits for the
// JPEG to be written and hands it on.
void BM_PhotoOfTheHallSavedAsJpeg(benchmark::State& state) {
    e2d::LogCapture::setEcho(false);
    e2d::host::HeadlessHost host([] { tandrelEntry(nullptr); }, guideDone());
    if (!toGame(host)) {
        state.SkipWithError("no game scene: asset pack or tables not found");
        return;
    }
    // Where the time goes: opening (layout and the photograph), the press (the picture handed to the
    // worker) and the next frame (waiting for the JPEG to be encoded and written).
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double, std::milli>(b - a).count();
    };
    double tShow = 0, tPress = 0, tStep = 0;
    host.screenshot();  // the hall on the screen, as the window draws it every frame
    for (auto _ : state) {
        const auto t0 = Clock::now();
        PhotoForm* photo = PhotoForm::create(WINDOW_ID_HALL);
        photo->show();
        const auto t1 = Clock::now();
        photo->press(PhotoForm::Wish::Share);
        const auto t2 = Clock::now();
        host.step();
        const auto t3 = Clock::now();
        tShow += ms(t0, t1);
        tPress += ms(t1, t2);
        tStep += ms(t2, t3);
        state.PauseTiming();
        if (!photo->savedPath().empty() || e2d::PictureSaver::instance().pending() != 0) {
            state.SkipWithError("the save did not complete in the next frame");
            return;
        }
        photo->removeFromParent();
        host.step();
        host.screenshot();
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["open_ms"] = tShow / n;
    state.counters["press_ms"] = tPress / n;
    state.counters["save_frame_ms"] = tStep / n;
}
BENCHMARK(BM_PhotoOfTheHallSavedAsJpeg)->Unit(benchmark::kMillisecond);

// A long rain over the washing station: faces keep coming and falling, none is caught.
void BM_FallingFacesFrame(benchmark::State& state) {
    e2d::LogCapture::setEcho(false);
    e2d::host::HeadlessHost host([] { tandrelEntry(nullptr); }, guideDone());
    GameScene* scene = toGame(host);
    if (!scene) {
        state.SkipWithError("no game scene: asset pack or tables not found");
        return;
    }
    scene->showWinForm(WINDOW_ID_SPRAY);
    host.advance(2.5);
    rapidjson::Document doc;
    doc.Parse(
        R"({"ID": 9, "Key": "Face_bench", "Type": 2, "Pic": "{imgs/face/face_2.png}", "Delay": 100000, "OutPut": 1})");
    Face face(doc);
    BulletFaceForm* bonus = BulletFaceForm::create(&face, e2d::Vec2(480, 320));
    if (!bonus) {
        state.SkipWithError("no bonus: its layout was not found");
        return;
    }
    bonus->show();
    host.advance(5.0);  // the rain is going
    for (auto _ : state) host.step();
    bonus->removeFromParent();
    host.step();
}
BENCHMARK(BM_FallingFacesFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
