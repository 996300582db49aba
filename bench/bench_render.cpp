// The renderer's speed: the benchmark scene (300 pictures of 64 to 256 pixels with tints and
// opacity, every fifth turned, ten texts, 1136 x 640) beside bench_pixman_reference's raw pixman
// time for the same pictures; the splash screen; memory over 1,000 frames of the same screen; and
// how the cost grows with the number of pictures and with the frame size.

#include <benchmark/benchmark.h>

#include "bench/BenchScenePictures.h"

#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <new>
#include <vector>

#include "app/TandrelEntry.h"
#include "engine/base/Log.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/scene/View.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/Texture.h"
#include "engine/ui/Text.h"
#include "hosts/headless/HeadlessHost.h"

// Every allocation through operator new is counted, to show what a frame allocates (not under
// the sanitizers, which keep their own allocator).
std::atomic<long> g_allocations{0};

#if !defined(__SANITIZE_ADDRESS__)
__attribute__((noinline)) void* operator new(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
__attribute__((noinline)) void operator delete(void* p) noexcept {
    std::free(p);
}
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#endif

namespace {

using bench_scene::benchPictures;
using bench_scene::fillPicture;
using bench_scene::kH;
using bench_scene::kW;
using bench_scene::Pic;

// ------------------------------------------------------------------------------------------------

const char* const kTexts[] = {
    "Coins 12345",  "Wash the car", "Tyres and lights", "Paint it blue", "Next car in 3 s",
    "Daily reward", "Shop",         "Take a photo",     "Find the cat!", "Great job!"};

// The scene graph for the pictures (and the texts): what bench_pixman_reference composites, drawn
// through sprites.
e2d::Node* benchScene(int count, bool rotated, bool texts) {
    e2d::Node* root = e2d::Node::create();
    std::vector<Pic> pics = benchPictures(count, rotated);
    std::vector<std::uint8_t> rgba;
    for (std::size_t i = 0; i < pics.size(); ++i) {
        const Pic& p = pics[i];
        fillPicture(static_cast<int>(i), p.w, p.h, rgba);
        e2d::Sprite* s = e2d::Sprite::createWithTexture(e2d::Texture::create(p.w, p.h, rgba));
        if (p.rotation != 0) {
            s->setPosition(p.x, p.y);
            s->setRotation(p.rotation);
        } else {
            // The same whole pixels as the reference's copy.
            int left = static_cast<int>(p.x) - p.w / 2;
            int top = static_cast<int>(static_cast<float>(kH) - p.y) - p.h / 2;
            s->setAnchor(e2d::Vec2(0, 0));
            s->setPosition(static_cast<float>(left), static_cast<float>(kH - top - p.h));
        }
        s->setColor(e2d::Color3B(p.r, p.g, p.b));
        s->setOpacity(p.opacity);
        root->addChild(s);
    }
    if (texts) {
        for (int i = 0; i < 10; ++i) {
            e2d::ui::Text* t = e2d::ui::Text::create(kTexts[i], "", static_cast<float>(20 + 2 * i));
            t->setPosition(static_cast<float>(120 + (i % 2) * 500), static_cast<float>(60 + i * 55));
            t->setTextColor(e2d::Color4B(255, 255, 255, 255));
            if (i % 2) t->setOutline(e2d::Color4B(0, 0, 0, 255), 2);
            root->addChild(t);
        }
    }
    return root;
}

e2d::View* viewOf(int w, int h) {
    e2d::View* v = e2d::View::create("bench");
    v->setFrameSize(e2d::Size(static_cast<float>(w), static_cast<float>(h)));
    v->setDesignResolution(kW, kH, e2d::FitPolicy::ShowAll);
    return v;
}

long rssKb() {
    std::ifstream in("/proc/self/statm");
    long pages = 0, resident = 0;
    in >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void drawScene(benchmark::State& state, int count, bool rotated, bool texts, int frameW, int frameH) {
    e2d::LogCapture::setEcho(false);
    e2d::Ref<e2d::Node> root(benchScene(count, rotated, texts));
    e2d::Ref<e2d::View> view(viewOf(frameW, frameH));
    e2d::AutoreleasePool::drain();
    e2d::SoftwareRenderer renderer;
    // The first frame fills the caches, the second bakes the tints kept, the third makes the
    // scaled copies of still pictures.
    for (int warm = 0; warm < 3; ++warm) renderer.render(root.get(), view.get());
    long before = g_allocations.load();
    for (auto _ : state) {
        renderer.render(root.get(), view.get());
        benchmark::DoNotOptimize(renderer.pixels());
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations());
    state.counters["draws"] = renderer.stats().draws;
    state.counters["MB_held"] = static_cast<double>(renderer.bytes()) / (1024 * 1024);
}

// The scene: Args are (every fifth turned, texts).
void BM_BenchScene(benchmark::State& state) {
    drawScene(state, 300, state.range(0) != 0, state.range(1) != 0, kW, kH);
}
BENCHMARK(BM_BenchScene)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);

// SDL2's kind of scene (bench_sdl_reference): the 300 pictures from four shared textures, each with
// its own tint and opacity. Args: the frame (the design's own, and fitted to 1080p).
void BM_SharedTextures(benchmark::State& state) {
    e2d::LogCapture::setEcho(false);
    e2d::Ref<e2d::Node> root(e2d::Node::create());
    const std::vector<Pic> pics = bench_scene::sharedTexturePictures(300);
    std::vector<e2d::Texture*> textures;
    std::vector<std::uint8_t> rgba;
    for (int i = 0; i < bench_scene::kSharedTextures; ++i) {
        fillPicture(i, pics[static_cast<std::size_t>(i)].w, pics[static_cast<std::size_t>(i)].h, rgba);
        textures.push_back(e2d::Texture::create(pics[static_cast<std::size_t>(i)].w,
                                                pics[static_cast<std::size_t>(i)].h, rgba));
    }
    for (std::size_t i = 0; i < pics.size(); ++i) {
        const Pic& p = pics[i];
        e2d::Sprite* s = e2d::Sprite::createWithTexture(textures[i % bench_scene::kSharedTextures]);
        int left = static_cast<int>(p.x) - p.w / 2;
        int top = static_cast<int>(static_cast<float>(kH) - p.y) - p.h / 2;
        s->setAnchor(e2d::Vec2(0, 0));
        s->setPosition(static_cast<float>(left), static_cast<float>(kH - top - p.h));
        s->setColor(e2d::Color3B(p.r, p.g, p.b));
        s->setOpacity(p.opacity);
        root->addChild(s);
    }
    e2d::Ref<e2d::View> view(viewOf(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))));
    e2d::AutoreleasePool::drain();
    e2d::SoftwareRenderer renderer;
    for (int warm = 0; warm < 3; ++warm) renderer.render(root.get(), view.get());
    for (auto _ : state) {
        renderer.render(root.get(), view.get());
        benchmark::DoNotOptimize(renderer.pixels());
    }
    state.counters["MB_held"] = static_cast<double>(renderer.bytes()) / (1024 * 1024);
}
BENCHMARK(BM_SharedTextures)->Args({kW, kH})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

// Growth with the number of pictures (no turns, no texts; the reference has 100, 300 and 600).
void BM_PictureCount(benchmark::State& state) {
    drawScene(state, static_cast<int>(state.range(0)), false, false, kW, kH);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PictureCount)
    ->Arg(100)
    ->Arg(300)
    ->Arg(600)
    ->Arg(1200)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// Growth with the frame size: the 1136 x 640 design fitted into other frames, so every picture is
// scaled. Args: frame width, height, every fifth turned (0/1); texts are on.
void BM_FrameSize(benchmark::State& state) {
    drawScene(state, 300, state.range(2) != 0, true, static_cast<int>(state.range(0)),
              static_cast<int>(state.range(1)));
}
BENCHMARK(BM_FrameSize)
    ->Args({568, 320, 0})
    ->Args({960, 540, 0})
    ->Args({1136, 640, 0})
    ->Args({1920, 1080, 0})
    ->Args({2560, 1440, 0})
    ->Args({1920, 1080, 1})
    ->Unit(benchmark::kMillisecond);

// The benchmark scene without texts fitted to 1080p, beside bench_pixman_reference's fitted run.
// Args: every fifth turned (0/1).
void BM_BenchSceneFitted(benchmark::State& state) {
    drawScene(state, 300, state.range(0) != 0, false, 1920, 1080);
}
BENCHMARK(BM_BenchSceneFitted)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The real splash screen, its loop running between frames (the frame steps are not timed).
void BM_Splash(benchmark::State& state) {
    e2d::LogCapture::setEcho(false);
    e2d::host::BootOptions options;
    options.frameSize = e2d::Size(static_cast<float>(state.range(0)), static_cast<float>(state.range(1)));
    e2d::host::HeadlessHost host([] { tandrelEntry(nullptr); }, options);
    host.step(1);
    host.renderer().renderFrame();
    long allocs = 0, warmAllocs = 0, warmFrames = 0;
    unsigned long conversions = 0;
    int sinceStart = 1;
    for (auto _ : state) {
        state.PauseTiming();
        // The splash gives way to the title after 2 s: a new process starts it again.
        if (host.frames() >= 110) {
            host.restart();
            host.renderer().renderFrame();
            sinceStart = 1;
        }
        host.step(1);
        e2d::SoftwareRenderer& renderer = host.renderer();
        long before = g_allocations.load();
        unsigned long converted = renderer.canvas().textures().conversions();
        state.ResumeTiming();
        renderer.renderFrame();
        benchmark::DoNotOptimize(renderer.pixels());
        long made = g_allocations.load() - before;
        allocs += made;
        // Warm: after the splash's first loop (60 frames), every size of its swaying picture and
        // label has been drawn once.
        if (++sinceStart > 61) {
            warmAllocs += made;
            ++warmFrames;
        }
        conversions += renderer.canvas().textures().conversions() - converted;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocs) / static_cast<double>(state.iterations());
    state.counters["allocs_per_warm_frame"] =
        warmFrames ? static_cast<double>(warmAllocs) / static_cast<double>(warmFrames) : 0;
    state.counters["conversions_per_frame"] =
        static_cast<double>(conversions) / static_cast<double>(state.iterations());
    state.counters["draws"] = host.renderer().stats().draws;
    state.counters["cleared_px"] = static_cast<double>(host.renderer().stats().cleared);
    state.counters["MB_held"] = static_cast<double>(host.renderer().bytes()) / (1024 * 1024);
}
// Args: the device frame (the game's default, and a 1080p phone: the design then scaled 1.6875).
BENCHMARK(BM_Splash)->Args({1136, 640})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);

// 1,000 frames of one screen: the benchmark scene with a tenth of its pictures moving and turning a
// little each frame and a coin count that changes every frame. What the renderer holds and the
// process's resident memory after the first 10 frames, after 100 (every cache settled) and at the
// end: the screen's framebuffer and texture copies, with no growth. Args: the frame (at 1920 x 1080 every
// picture is scaled, and the still ones get scaled copies up to their budget).
void BM_Memory1000Frames(benchmark::State& state) {
    e2d::LogCapture::setEcho(false);
    for (auto _ : state) {
        e2d::Ref<e2d::Node> root(benchScene(300, true, true));
        e2d::Ref<e2d::View> view(viewOf(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))));
        e2d::ui::Text* coins = e2d::ui::Text::create("0", "", 30);
        coins->setPosition(1000, 600);
        root->addChild(coins);
        e2d::AutoreleasePool::drain();
        e2d::SoftwareRenderer renderer;
        double heldFirst = 0, rssFirst = 0, rssSettled = 0;
        for (int frame = 0; frame < 1000; ++frame) {
            float wobble = static_cast<float>(frame % 60) / 60.0f;
            const auto& kids = root->children();
            for (std::size_t i = 0; i < kids.size(); i += 10) {
                e2d::Node* n = kids[i];
                n->setRotation(n->rotation() + 0.5f);
                n->setPositionX(n->positionX() + (wobble < 0.5f ? 1.0f : -1.0f));
            }
            coins->setString(std::to_string(frame * 10));
            renderer.render(root.get(), view.get());
            if (frame == 9) {
                heldFirst = static_cast<double>(renderer.bytes());
                rssFirst = static_cast<double>(rssKb());
            }
            // By now the coin count's masks of the last 90 frames are all kept.
            if (frame == 99) rssSettled = static_cast<double>(rssKb());
        }
        state.counters["held_MB_10"] = heldFirst / (1024 * 1024);
        state.counters["held_MB_1000"] = static_cast<double>(renderer.bytes()) / (1024 * 1024);
        state.counters["rss_MB_10"] = rssFirst / 1024;
        state.counters["rss_MB_100"] = rssSettled / 1024;
        state.counters["rss_MB_1000"] = static_cast<double>(rssKb()) / 1024;
    }
}
BENCHMARK(BM_Memory1000Frames)
    ->Args({kW, kH})
    ->Args({1920, 1080})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
