// Frame-step cost of an open message box over the hall car driving in (goal: 100 µs or less), and
// of the watch-video box with its attention loop over the same car.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "data/ItemList.h"
#include "engine/base/Log.h"
#include "engine/scene/App.h"
#include "engine/scene/Engine.h"
#include "engine/scene/View.h"
#include "engine/storage/Files.h"
#include "engine/ui/Panel.h"
#include "game/CarArmature.h"
#include "hosts/headless/HeadlessHost.h"
#include "ui/AlertDialog.h"

namespace {

constexpr float kFrame = 1.0f / 60;

class StageApp : public e2d::App {
  public:
    bool onLaunch() override {
        e2d::Engine& engine = e2d::Engine::instance();
        e2d::View* view = e2d::View::create("bench");
        engine.setView(view);
        view->setDesignResolution(960, 640, e2d::FitPolicy::ShowAll);
        e2d::Files::instance().addSearchPath(std::string(E2D_SOURCE_ROOT) + "/res");
        engine.runFirst(e2d::Scene::create());
        return true;
    }
};

e2d::host::BootOptions stageOptions() {
    e2d::host::BootOptions o;
    o.frameSize = e2d::Size(960, 640);
    o.presetBool("Enum_SaveID_IsShowAd", true);
    return o;
}

// The hall's car with three stations, on a panel the size of the hall, driving in from the left.
CarArmature* addCar(e2d::Node* panel) {
    ItemList* items = ItemList::getInstance();
    const std::vector<Car*> cars = items->getCarList();
    if (cars.empty()) return nullptr;
    CarArmature* car = CarArmature::create(cars.front(), e2d::Color3B(200, 40, 40));
    if (!car) return nullptr;
    for (int id : {1, 2, 3})
        if (Module* m = items->getModuleByID(id)) car->StationList.push_back(m);
    panel->addChild(car);
    car->fresh();
    return car;
}

void runWithBox(benchmark::State& state, AlertDialog* (*makeBox)()) {
    e2d::LogCapture::setEcho(false);
    e2d::host::HeadlessHost host(e2d::host::HeadlessHost::entryOf<StageApp>(), stageOptions());
    e2d::Engine& engine = e2d::Engine::instance();
    e2d::Node* hall = e2d::ui::Panel::create(e2d::Size(960, 640));
    host.runningScene()->addChild(hall, 1);
    CarArmature* car = addCar(hall);
    AlertDialog* box = makeBox();
    if (!car || !box) {
        state.SkipWithError("no car or no message box: asset pack not found");
        return;
    }
    box->show();
    host.advance(0.5);  // the box has opened
    if (!box->root()) {
        state.SkipWithError("the message box has no layout: asset pack not found");
        return;
    }
    long cars = 1;
    for (auto _ : state) {
        // A car that has arrived is swapped for a new one, so a car is always on the move.
        if (!car->isDriving()) {
            state.PauseTiming();
            car->removeFromParent();
            car = addCar(hall);
            ++cars;
            engine.step(kFrame);
            state.ResumeTiming();
        }
        engine.step(kFrame);
    }
    state.counters["frames_per_car"] = static_cast<double>(state.iterations()) / static_cast<double>(cars);
}

AlertDialog* leaveConfirmation() {
    return AlertDialog::createDialog(10, true, nullptr);
}

AlertDialog* watchVideoBox() {
    return AlertDialog::createWatchVideoDialog(nullptr);
}

void BM_MessageBoxOverCarFrame(benchmark::State& state) {
    runWithBox(state, &leaveConfirmation);
}
BENCHMARK(BM_MessageBoxOverCarFrame)->Unit(benchmark::kMicrosecond);

void BM_WatchVideoBoxOverCarFrame(benchmark::State& state) {
    runWithBox(state, &watchVideoBox);
}
BENCHMARK(BM_WatchVideoBoxOverCarFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
