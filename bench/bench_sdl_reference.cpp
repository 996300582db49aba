// The other yardstick: SDL2's software renderer on its kind of scene, 300 pictures drawn from four
// shared textures, each with its own tint (colour mod) and opacity (alpha mod), blended, into a
// software surface. Unscaled at 1136 x 640, and fitted to 1920 x 1080 through a logical size with
// linear filtering, as the game fits its design. bench_render's BM_SharedTextures draws the same
// pictures through the scene graph.

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "bench/BenchScenePictures.h"

namespace {

using bench_scene::fillPicture;
using bench_scene::kH;
using bench_scene::kSharedTextures;
using bench_scene::kW;
using bench_scene::Pic;
using bench_scene::sharedTexturePictures;

void BM_SdlSharedTextures(benchmark::State& state) {
    const int frameW = static_cast<int>(state.range(0)), frameH = static_cast<int>(state.range(1));
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, frameW, frameH, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = frame ? SDL_CreateSoftwareRenderer(frame) : nullptr;
    if (!renderer) {
        state.SkipWithError("no SDL2 software renderer");
        if (frame) SDL_FreeSurface(frame);
        return;
    }
    if (frameW != kW || frameH != kH) SDL_RenderSetLogicalSize(renderer, kW, kH);
    const std::vector<Pic> pics = sharedTexturePictures(300);
    std::vector<SDL_Texture*> textures;
    std::vector<std::uint8_t> rgba;
    for (int i = 0; i < kSharedTextures; ++i) {
        const Pic& p = pics[static_cast<std::size_t>(i)];
        fillPicture(i, p.w, p.h, rgba);
        SDL_Texture* t =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, p.w, p.h);
        SDL_UpdateTexture(t, nullptr, rgba.data(), p.w * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        textures.push_back(t);
    }
    auto draw = [&] {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        for (std::size_t i = 0; i < pics.size(); ++i) {
            const Pic& p = pics[i];
            SDL_Texture* t = textures[i % kSharedTextures];
            SDL_SetTextureColorMod(t, p.r, p.g, p.b);
            SDL_SetTextureAlphaMod(t, p.opacity);
            // The same whole pixels as the scene graph's pictures (y down here).
            SDL_Rect dst{static_cast<int>(p.x) - p.w / 2,
                         static_cast<int>(static_cast<float>(kH) - p.y) - p.h / 2, p.w, p.h};
            SDL_RenderCopy(renderer, t, nullptr, &dst);
        }
        SDL_RenderPresent(renderer);
    };
    draw();
    for (auto _ : state) {
        draw();
        benchmark::DoNotOptimize(frame->pixels);
    }
    for (SDL_Texture* t : textures) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(frame);
}
// Args: the frame (the design's own size, and fitted to 1080p).
BENCHMARK(BM_SdlSharedTextures)->Args({kW, kH})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
