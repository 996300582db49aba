// Layouts: loading and building the largest layout file of the asset pack (goal 2 ms), and a
// look-up by name in a 500-element tree (goal 20 µs).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/Log.h"
#include "engine/base/Object.h"
#include "engine/layout/LayoutReader.h"
#include "engine/storage/Files.h"
#include "engine/textures/TextureCache.h"
#include "engine/ui/Widgets.h"

namespace fs = std::filesystem;

namespace {

// The biggest layout file under res/ui and res/Minigames, as a name for the search paths.
std::string largestShippedLayout() {
    std::string best;
    std::uintmax_t bestSize = 0;
    const fs::path res = fs::path(E2D_SOURCE_ROOT) / "res";
    for (const char* folder : {"ui", "Minigames"}) {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(res / folder, ec)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".csb" && ext != ".json")) continue;
            if (entry.file_size() > bestSize) {
                bestSize = entry.file_size();
                best = std::string(folder) + "/" + entry.path().filename().string();
            }
        }
    }
    return best;
}

// A screen of 20 panels of 10 mixed widgets each, for when the asset pack has no layouts yet.
std::string writeStandInLayout() {
    const fs::path dir = fs::temp_directory_path() / "tandrel-bench-layout";
    fs::create_directories(dir / "ui");
    std::ofstream out(dir / "ui" / "Bench.csb");
    out << R"({"root": {"kind": "panel", "name": "Panel_Game", "size": [960, 640], "children": [)";
    for (int p = 0; p < 20; ++p) {
        out << (p ? "," : "") << R"({"kind": "panel", "name": "Panel_)" << p
            << R"(", "position": [10, 20], "size": [200, 100], "children": [)";
        for (int w = 0; w < 10; ++w) {
            out << (w ? "," : "");
            switch (w % 4) {
                case 0:
                    out << R"({"kind": "picture", "name": "Img_)" << p << "_" << w
                        << R"(", "picture": "imgs/bench/pic.png", "position": [40, 50], "size": [64, 64]})";
                    break;
                case 1:
                    out << R"({"kind": "button", "name": "Btn_)" << p << "_" << w
                        << R"(", "normal": "imgs/bench/btn.png", "pressed": "imgs/bench/btn_p.png"})";
                    break;
                case 2:
                    out << R"({"kind": "text", "name": "Txt_)" << p << "_" << w
                        << R"(", "text": "x100", "fontSize": 24, "textColor": [255, 255, 0]})";
                    break;
                default:
                    out << R"({"kind": "node", "name": "Node_)" << p << "_" << w
                        << R"(", "scale": 1.2, "rotation": 10})";
            }
        }
        out << "]}";
    }
    out << "]}}";
    e2d::Files::instance().addSearchPath(dir.string(), true);
    return "ui/Bench.csb";
}

std::string benchLayout() {
    e2d::Files::instance().setDefaultRoot(E2D_SOURCE_ROOT);
    e2d::Files::instance().addSearchPath("res");
    std::string path = largestShippedLayout();
    return path.empty() ? writeStandInLayout() : path;
}

int countNodes(const e2d::Node* n) {
    int c = 1;
    for (const e2d::Node* k : n->children()) c += countNodes(k);
    return c;
}

// Pictures already in the texture cache, as when a screen opens a second time.
void BM_LoadLargestLayout(benchmark::State& state) {
    e2d::LogCapture::setEcho(false);
    const std::string path = benchLayout();
    int nodes = 0;
    for (auto _ : state) {
        e2d::Node* root = e2d::LayoutReader::load(path);
        benchmark::DoNotOptimize(root);
        state.PauseTiming();
        if (!root) {
            state.SkipWithError(("cannot build " + path).c_str());
            break;
        }
        nodes = countNodes(root);
        e2d::AutoreleasePool::drain();
        state.ResumeTiming();
    }
    state.SetLabel(path);
    state.counters["nodes"] = nodes;
}
BENCHMARK(BM_LoadLargestLayout)->Unit(benchmark::kMicrosecond);

// Every picture loaded afresh (placeholders made again), as at the first opening.
void BM_LoadLargestLayoutCold(benchmark::State& state) {
    e2d::LogCapture::setEcho(false);
    const std::string path = benchLayout();
    for (auto _ : state) {
        state.PauseTiming();
        e2d::TextureCache::instance().clear();
        state.ResumeTiming();
        e2d::Node* root = e2d::LayoutReader::load(path);
        benchmark::DoNotOptimize(root);
        state.PauseTiming();
        e2d::AutoreleasePool::drain();
        e2d::LogCapture::clear();
        state.ResumeTiming();
    }
    state.SetLabel(path);
}
BENCHMARK(BM_LoadLargestLayoutCold)->Unit(benchmark::kMicrosecond);

// A 221-element screen of mixed widgets, whatever the asset pack holds.
void BM_LoadWideLayout(benchmark::State& state) {
    e2d::LogCapture::setEcho(false);
    benchLayout();
    const std::string path = writeStandInLayout();
    int nodes = 0;
    for (auto _ : state) {
        e2d::Node* root = e2d::LayoutReader::load(path);
        benchmark::DoNotOptimize(root);
        state.PauseTiming();
        nodes = root ? countNodes(root) : 0;
        e2d::AutoreleasePool::drain();
        state.ResumeTiming();
    }
    state.counters["nodes"] = nodes;
}
BENCHMARK(BM_LoadWideLayout)->Unit(benchmark::kMicrosecond);

// 500 elements: 10 panels of 49 pictures, the way a big screen nests.
e2d::Node* treeOf500() {
    e2d::Node* root = e2d::ui::Panel::create();
    root->setName("Panel_Game");
    for (int p = 0; p < 10; ++p) {
        e2d::Node* panel = e2d::ui::Panel::create();
        panel->setName("Panel_" + std::to_string(p));
        for (int i = 0; i < 49; ++i) {
            e2d::Node* img = e2d::ui::ImageView::create();
            img->setName("Img_" + std::to_string(p) + "_" + std::to_string(i));
            panel->addChild(img);
        }
        root->addChild(panel);
    }
    return root;
}

void BM_FindByName500(benchmark::State& state) {
    e2d::Ref<e2d::Node> root(treeOf500());
    // The last element in search order, and a name nothing has: both walk the whole tree.
    const std::string name = state.range(0) ? "Img_9_48" : "Img_Missing";
    for (auto _ : state) {
        e2d::Node* hit = e2d::LayoutReader::find(root.get(), name);
        benchmark::DoNotOptimize(hit);
    }
    state.SetLabel(state.range(0) ? "last element" : "no match");
    state.counters["nodes"] = countNodes(root.get());
}
BENCHMARK(BM_FindByName500)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
