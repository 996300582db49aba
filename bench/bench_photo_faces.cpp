// The menu's photo and falling faces as the child meets them, reached from the title with the
// first-time guide done: a photo of the hall on a 1136 x 640 screen taken and written as a JPEG
// (goal: 20 ms or less), and a frame step of the falling faces over the washing station (goal:
// 200 µs or less).

#include <benchmark/benchmark.h>

#include <rapidjson/document.h>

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
    for (auto _ : state) {
        PhotoForm* photo = PhotoForm::create(WINDOW_ID_HALL);
        photo->show();
        photo->press(PhotoForm::Wish::Share);
        host.step();
        state.PauseTiming();
        if (!photo->savedPath().empty() || e2d::PictureSaver::instance().pending() != 0) {
            state.SkipWithError("the save did not complete in the next frame");
            return;
        }
        photo->removeFromParent();
        host.step();
        state.ResumeTiming();
    }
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
