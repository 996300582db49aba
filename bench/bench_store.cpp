// A flush of a settings store of 500 keys: the whole file rewritten, atomically. Measured without the
// fsyncs (the figure the goal is about) and with them (what the disk adds), apart.

#include "engine/base/Log.h"
#include "engine/storage/Store.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr int kKeys = 500;

class StoreFolder {
  public:
    StoreFolder() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/e2d-bench-store-XXXXXX";
        if (::mkdtemp(pattern.data())) dir_ = pattern;
    }
    ~StoreFolder() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::string file() const { return dir_ + "/settings.store"; }

  private:
    std::string dir_;
};

// Keys like the game's: slot names, item keys, a few floats.
void fill(e2d::Store& s) {
    for (int i = 0; i < kKeys; ++i) {
        std::string key = "SAVE_ID_ITEM_KEY_" + std::to_string(i);
        if (i % 3 == 0)
            s.setBool(key, i % 2 == 0);
        else if (i % 3 == 1)
            s.setInt(key, i * 37);
        else
            s.setFloat(key, static_cast<float>(i) / 7.0f);
    }
}

void flushBench(benchmark::State& state, bool sync) {
    e2d::LogCapture::setEcho(false);
    StoreFolder folder;
    e2d::Store::open(folder.file());
    e2d::Store& s = e2d::Store::instance();
    fill(s);
    e2d::Store::setSyncEnabled(sync);
    int n = 0;
    for (auto _ : state) {
        s.setInt("SAVE_ID_INT_COIN", ++n);  // every game setter changes one value, then flushes
        s.flush();
    }
    e2d::Store::setSyncEnabled(true);
    if (s.flushCount() != static_cast<unsigned>(n)) state.SkipWithError("a flush failed");
    e2d::Store::kill();
}

void BM_StoreFlush500Keys(benchmark::State& state) {
    flushBench(state, false);
}
void BM_StoreFlush500KeysWithFsync(benchmark::State& state) {
    flushBench(state, true);
}

BENCHMARK(BM_StoreFlush500Keys)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoreFlush500KeysWithFsync)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
