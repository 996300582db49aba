// Decoding the pack's pictures, one thread: libpng alone against the quick path (libdeflate in one
// go, the filters undone here) that the pack's plain RGBA and RGB pictures take.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/textures/PngDecoder.h"
#include "hosts/headless/HeadlessHost.h"

namespace {

// Every plain-size picture of the pack's imgs/ folder, read once.
const std::vector<std::vector<std::uint8_t>>& packPictures() {
    // The lambda runs on the first call only, so both benchmarks decode the same bytes from
    // memory; decodeAll calls this before its loop, which keeps disk reads out of the timing.
    static const std::vector<std::vector<std::uint8_t>> files = [] {
        std::vector<std::vector<std::uint8_t>> out;
        const std::string root = e2d::host::BootOptions::defaultPackRoot() + "/res/imgs";
        // A missing folder yields an empty list, which decodeAll reports as a skip; iterating over
        // it would throw instead.
        if (!std::filesystem::is_directory(root)) return out;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            const std::string path = entry.path().string();
            // The test covers the whole path, so a folder with "@2x" in its name drops its
            // pictures too.
            if (!entry.is_regular_file() || path.find("@2x") != std::string::npos ||
                entry.path().extension() != ".png")
                continue;
            std::ifstream in(path, std::ios::binary);
            out.emplace_back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        }
        return out;
    }();
    return files;
}

void decodeAll(benchmark::State& state, bool quick) {
    const auto& files = packPictures();
    if (files.empty()) {
        state.SkipWithError("no asset pack built");
        return;
    }
    // Set through a static call rather than per decode, so it is put back to true after the loop
    // for whatever decodes next.
    e2d::PngDecoder::allowQuickDecoder(quick);
    std::size_t pixels = 0;
    for (auto _ : state) {
        // Restarted on each pass, so Mpixels describes one pass over the pack however many
        // iterations run.
        pixels = 0;
        for (const auto& f : files) {
            // A new picture for each file, so allocating its pixels is part of the measured cost.
            e2d::DecodedPicture picture;
            std::string why;
            e2d::PngDecoder::decode(f.data(), f.size(), picture, why);
            // Four bytes make one pixel: a 64 x 64 picture has 16384 bytes and adds 4096.
            pixels += picture.rgba.size() / 4;
            benchmark::DoNotOptimize(picture.rgba.data());
        }
    }
    e2d::PngDecoder::allowQuickDecoder(true);
    state.counters["pictures"] = static_cast<double>(files.size());
    state.counters["Mpixels"] = static_cast<double>(pixels) / 1e6;
}

void BM_DecodePackWithLibpng(benchmark::State& state) {
    decodeAll(state, false);
}
BENCHMARK(BM_DecodePackWithLibpng)->Unit(benchmark::kMillisecond);

void BM_DecodePackQuickPath(benchmark::State& state) {
    decodeAll(state, true);
}
BENCHMARK(BM_DecodePackQuickPath)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
