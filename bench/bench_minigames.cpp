// Frame-step cost of fishing with a full wave of fish and the bubbles (goal: 200 µs or less), and of
// find the cat while its boxes swap (goal: 100 µs or less). The games run in the game booted on
// the headless host, started from their preview as the child starts them; no renderer.

#include <benchmark/benchmark.h>

#include "app/TandrelEntry.h"
#include "engine/base/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "hosts/headless/HeadlessHost.h"
#include "minigames/Box.h"
#include "minigames/MiniFindCatScene.h"
#include "minigames/MiniFishingScene.h"

namespace {

constexpr float kFrame = 1.0f / 60;

e2d::host::BootOptions phone() {
    e2d::host::BootOptions o;
    o.presetBool("SAVE_ID_BOOL_IS_FIRST_INSTALL", true);
    o.presetBool("SAVE_ID_BOOL_IS_FIRST_GUID", false);
    return o;
}

template <class Game>
Game* startFrom(e2d::host::HeadlessHost& host, const char* item) {
    host.advance(3.0);
    host.tap("Img_MiniGame");
    host.runUntil([&] { return host.find(item) != nullptr; }, 5.0);
    host.tap(item);
    host.step();
    host.tap("Button_Start");
    host.step();
    for (e2d::Node* child : host.runningScene()->children())
        if (auto* g = dynamic_cast<Game*>(child)) return g;
    return nullptr;
}

void BM_FishingFrameFullWave(benchmark::State& state) {
    e2d::LogCapture::setEcho(false);
    e2d::host::HeadlessHost host([] { tandrelEntry(nullptr); }, phone());
    MiniFishingScene* game = startFrom<MiniFishingScene>(host, "Item_3");
    if (!game) {
        state.SkipWithError("fishing did not start: asset pack not found");
        return;
    }
    host.advance(16.0);  // eight waves: the sea is full and the bubbles are up
    e2d::Engine& engine = e2d::Engine::instance();
    std::size_t fish = 0;
    for (auto _ : state) {
        engine.step(kFrame);
        fish += game->getPauseList().size();
        if (game->getTimeLeft() < 20) {  // keep the clock from running out
            state.PauseTiming();
            game->restartGame();
            host.step();
            for (e2d::Node* child : host.runningScene()->children())
                if (auto* fresh = dynamic_cast<MiniFishingScene*>(child)) game = fresh;
            host.advance(16.0);
            state.ResumeTiming();
        }
    }
    state.counters["fish"] = static_cast<double>(fish) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FishingFrameFullWave)->Unit(benchmark::kMicrosecond);

void BM_FindCatFrameDuringSwap(benchmark::State& state) {
    e2d::LogCapture::setEcho(false);
    e2d::host::HeadlessHost host([] { tandrelEntry(nullptr); }, phone());
    MiniFindCatScene* game = startFrom<MiniFindCatScene>(host, "Item_2");
    if (!game) {
        state.SkipWithError("find the cat did not start: asset pack not found");
        return;
    }
    e2d::Engine& engine = e2d::Engine::instance();
    auto swapping = [&] {
        for (const auto& node : game->getPauseList())
            if (node->runningActionCount() > 0 && game->getGameState() == MiniFindCatScene::kShowing)
                return true;
        return false;
    };
    // Only frames with boxes on the move are timed; between swaps the child picks the cat.
    for (auto _ : state) {
        if (!swapping()) {
            state.PauseTiming();
            host.runUntil(
                [&] {
                    if (game->getGameState() == MiniFindCatScene::kAwaitingPick)
                        for (const auto& node : game->getPauseList())
                            if (static_cast<Box*>(node.get())->getState() == BOXSTATE_CAT)
                                host.tap(node.get());
                    return swapping();
                },
                20.0);
            state.ResumeTiming();
        }
        engine.step(kFrame);
    }
    state.counters["wave"] = game->getWaveNumber() - 1;
}
BENCHMARK(BM_FindCatFrameDuringSwap)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
