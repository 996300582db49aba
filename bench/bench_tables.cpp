// The shipped configuration tables: all thirteen read and parsed into the cache (goal 5 ms in
// total), every record built at the first use of the registry (goal 5 ms), and a cached open.

#include <benchmark/benchmark.h>

#include "data/ConfigDataCenter.h"
#include "data/ItemList.h"
#include "data/JsonReader.h"
#include "engine/base/Lifetime.h"
#include "engine/base/Log.h"
#include "engine/storage/Files.h"

namespace {

// A fresh process over the shipped assets: nothing cached yet.
void freshProcess() {
    // The root and the search path are set after endProcess, so the tables opened next are looked
    // up in res under the source root.
    e2d::Lifetime::endProcess();
    e2d::Files::instance().setDefaultRoot(E2D_SOURCE_ROOT);
    e2d::Files::instance().addSearchPath("res");
}

// Opens each table through its getter and adds up the rows. Zero means that no table gave any,
// which BM_ParseAllTables takes as a failed load.
std::size_t openAllTables() {
    const ConfigDataCenter* c = ConfigDataCenter::getInstance();
    rapidjson::Document* docs[] = {c->sound(),     c->message(),     c->module(),      c->car(),
                                   c->props(),     c->serviceItem(), c->decoration(),  c->demand(),
                                   c->carColor(),  c->face(),        c->loginreward(), c->eggdrop(),
                                   c->umengEvent()};
    std::size_t rows = 0;
    // rapidjson allows Size() only on an array, so a table with any other root counts as 0 rows.
    for (rapidjson::Document* d : docs) rows += d->IsArray() ? d->Size() : 0;
    return rows;
}

// The reset runs with the clock paused, so only openAllTables is timed. The row count checked
// after the loop is that of the last pass.
void BM_ParseAllTables(benchmark::State& state) {
    e2d::LogCapture::setEcho(false);
    std::size_t rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        freshProcess();
        state.ResumeTiming();
        rows = openAllTables();
        benchmark::DoNotOptimize(rows);
    }
    if (rows == 0) state.SkipWithError("no shipped tables found");
    state.counters["rows"] = static_cast<double>(rows);
    e2d::Lifetime::endProcess();
}
BENCHMARK(BM_ParseAllTables)->Unit(benchmark::kMillisecond);

// Times the first getInstance after a reset together with the getCarList call. The tables are
// opened while the clock is paused, which keeps their parsing out of the figure.
void BM_BuildAllRecords(benchmark::State& state) {
    e2d::LogCapture::setEcho(false);
    std::size_t cars = 0;
    for (auto _ : state) {
        state.PauseTiming();
        freshProcess();
        openAllTables();  // parsing is measured above
        state.ResumeTiming();
        ItemList* il = ItemList::getInstance();
        benchmark::DoNotOptimize(il);
        cars = il->getCarList().size();
    }
    if (cars == 0) state.SkipWithError("no car records built");
    e2d::Lifetime::endProcess();
}
BENCHMARK(BM_BuildAllRecords)->Unit(benchmark::kMillisecond);

// Nothing is reset between passes, so each open asks for a table loaded before the loop. The path
// string is built once, outside the timing.
void BM_CachedOpen(benchmark::State& state) {
    e2d::LogCapture::setEcho(false);
    freshProcess();
    openAllTables();
    const std::string path = "config/Decoration.json";
    for (auto _ : state) benchmark::DoNotOptimize(JsonReader::getInstance()->open(path));
    e2d::Lifetime::endProcess();
}
BENCHMARK(BM_CachedOpen);

}  // namespace

BENCHMARK_MAIN();
