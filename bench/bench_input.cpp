// One touch (began and ended) dispatched over a screen of 200 touchable widgets: ten row panels of
// twenty touch-enabled panels under a form-like layer, with a fixed -2 overlay listener above them
// as in the game. Goal: 20 µs or less a touch.

#include <benchmark/benchmark.h>

#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Panel.h"

namespace {

constexpr int kRows = 10;
constexpr int kColumns = 20;
constexpr float kCell = 45;

int gClicks = 0;

void buildScreen(bool overlay) {
    e2d::Engine& engine = e2d::Engine::instance();
    engine.reset();
    e2d::Scene* scene = e2d::Scene::create();
    engine.runFirst(scene);
    engine.applyPendingSwitch();
    e2d::Layer* form = e2d::Layer::create();
    scene->addChild(form, 1);
    for (int r = 0; r < kRows; ++r) {
        e2d::ui::Panel* row = e2d::ui::Panel::create(e2d::Size(kColumns * kCell, kCell));
        row->setPosition(0, static_cast<float>(r) * kCell);
        form->addChild(row);
        for (int c = 0; c < kColumns; ++c) {
            e2d::ui::Panel* cell = e2d::ui::Panel::create(e2d::Size(kCell - 5, kCell - 5));
            cell->setPosition(static_cast<float>(c) * kCell, 0);
            cell->setTouchEnabled(true);
            cell->onClick([](e2d::ui::Widget*) { ++gClicks; });
            row->addChild(cell);
        }
    }
    if (overlay) {
        auto* l = e2d::TouchListener::create();
        l->onBegan = [](const e2d::Touch&) { return false; };
        engine.dispatcher().addListener(l, -2);
    }
    e2d::AutoreleasePool::drain();
}

// Where the touch lands: on the widget asked first (the last one added), on the one asked last,
// or between the widgets so that every one of them is asked and none takes it.
e2d::Vec2 target(int where) {
    if (where == 0) return e2d::Vec2((kColumns - 1) * kCell + 10, (kRows - 1) * kCell + 10);
    if (where == 1) return e2d::Vec2(10, 10);
    return e2d::Vec2(kCell - 2, kCell - 2);
}

void BM_TouchDispatch(benchmark::State& state) {
    e2d::LogCapture::setEcho(false);
    buildScreen(true);
    e2d::EventDispatcher& d = e2d::Engine::instance().dispatcher();
    const e2d::Vec2 at = target(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        d.dispatchTouch(e2d::TouchPhase::Began, 0, at);
        d.dispatchTouch(e2d::TouchPhase::Ended, 0, at);
    }
    benchmark::DoNotOptimize(gClicks);
    state.SetLabel(state.range(0) == 0 ? "first widget" : state.range(0) == 1 ? "last widget" : "no widget");
    e2d::Engine::instance().reset();
}
BENCHMARK(BM_TouchDispatch)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The back key over the same screen with twenty forms listening, the top one stopping it.
void BM_BackKey(benchmark::State& state) {
    e2d::LogCapture::setEcho(false);
    buildScreen(false);
    e2d::Engine& engine = e2d::Engine::instance();
    for (int i = 0; i < 20; ++i) {
        e2d::Layer* f = e2d::Layer::create();
        engine.runningScene()->addChild(f, 2 + i);
        auto* l = e2d::KeyListener::create();
        l->onReleased = [](e2d::KeyEvent& e) {
            if (e.code() == e2d::kKeyBack) e.stopPropagation();
        };
        engine.dispatcher().addListener(l, f);
    }
    for (auto _ : state) {
        engine.dispatcher().dispatchKey(e2d::kKeyBack, true);
        engine.dispatcher().dispatchKey(e2d::kKeyBack, false);
    }
    engine.reset();
}
BENCHMARK(BM_BackKey)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
