// The mini games as a child meets them: a frame step of whack-a-mole with a mouse running in every
// lane (goal: 200 µs or less), and pushing the mini-game scene over the title up to the loading
// screen's first frame (goal: 10 ms or less). The pictures are decoded afresh each time: leaving
// the mini games releases them.

#include <benchmark/benchmark.h>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/scene/Engine.h"
#include "engine/storage/Store.h"
#include "hosts/headless/HeadlessHost.h"
#include "minigames/MiniGTools.h"
#include "minigames/MiniGame.h"
#include "minigames/MiniHitMouseScene.h"
#include "minigames/tests/MiniTestSupport.h"

namespace {

using minitest::Peek;
using minitest::Visit;

// Four plain mice, one a lane, just set off.
void fillLanes(MiniHitMouseScene* game) {
    for (int lane = 0; lane < 4; ++lane) {
        e2d::RandomScript::set({10, lane});
        game->createMouseWave();
    }
}

void BM_WhackAMoleFrameEveryLane(benchmark::State& state) {
    e2d::LogCapture::setEcho(false);
    Visit v;
    MiniHitMouseScene* game = v.toPlay();
    if (!game) {
        state.SkipWithError("whack-a-mole cannot be reached from the title");
        return;
    }
    fillLanes(game);
    int frames = 0;
    for (auto _ : state) {
        v.host.step();
        if (++frames % 240 == 0) {  // before the mice reach the house: a fresh set, the clock kept up
            state.PauseTiming();
            Peek::clockOf(game) = MiniHitMouseScene::kStartSeconds;
            fillLanes(game);
            state.ResumeTiming();
        }
    }
    state.counters["mice"] = static_cast<double>(minitest::mice(game).size());
}
BENCHMARK(BM_WhackAMoleFrameEveryLane)->Unit(benchmark::kMicrosecond);

void BM_PushMiniGamesToLoadingFirstFrame(benchmark::State& state) {
    e2d::LogCapture::setEcho(false);
    // The entry flushes the settings store; its fsync is the disk's time, measured in bench_store.
    e2d::Store::setSyncEnabled(false);
    Visit v;
    if (!v.toTitle()) {
        state.SkipWithError("no title");
        return;
    }
    for (auto _ : state) {
        e2d::Engine::instance().pushScene(MiniGame::loadMiniGame(true));
        v.host.step();  // the switch: the loading screen enters and builds itself
        state.PauseTiming();
        if (!v.loading()) {
            state.SkipWithError("no loading screen");
            break;
        }
        MiniGTools::getInstance()->returnGameMainScene(MINI_GAME_RESULT_NOT_PLAYED);
        v.host.step(3);
        state.ResumeTiming();
    }
    e2d::Store::setSyncEnabled(true);
}
BENCHMARK(BM_PushMiniGamesToLoadingFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
