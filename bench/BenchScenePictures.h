#pragma once
// The benchmark scene's pictures, shared by bench_render (through the scene graph) and
// bench_pixman_reference (pixman alone), so both draw exactly the same 300 pictures.

#include <cmath>
#include <cstdint>
#include <vector>

namespace bench_scene {

constexpr int kW = 1136, kH = 640;

struct Pic {
    int w, h;
    float x, y;      // centre, design points (y up)
    float rotation;  // degrees, clockwise; 0 for four in five
    std::uint8_t r, g, b, opacity;
};

struct Lcg {
    std::uint32_t s;
    std::uint32_t next() { return s = s * 1664525u + 1013904223u; }
    int range(int lo, int hi) { return lo + static_cast<int>(next() >> 8) % (hi - lo + 1); }
};

inline std::vector<Pic> benchPictures(int count, bool rotated) {
    Lcg rng{20240304u};
    std::vector<Pic> pics;
    for (int i = 0; i < count; ++i) {
        Pic p;
        p.w = rng.range(64, 256);
        p.h = rng.range(64, 256);
        p.x = static_cast<float>(rng.range(0, kW));
        p.y = static_cast<float>(rng.range(0, kH));
        float angle = static_cast<float>(rng.range(5, 355));
        p.rotation = rotated && i % 5 == 0 ? angle : 0;
        p.r = static_cast<std::uint8_t>(rng.range(128, 255));
        p.g = static_cast<std::uint8_t>(rng.range(128, 255));
        p.b = static_cast<std::uint8_t>(rng.range(128, 255));
        p.opacity = static_cast<std::uint8_t>(rng.range(128, 255));
        pics.push_back(p);
    }
    return pics;
}

// SDL2's kind of scene: the same 300 pictures (places, tints, opacity), none turned, drawn from four
// shared textures, picture i from texture i % 4 at that texture's own size.
constexpr int kSharedTextures = 4;
inline std::vector<Pic> sharedTexturePictures(int count) {
    std::vector<Pic> pics = benchPictures(count, false);
    for (std::size_t i = 0; i < pics.size(); ++i) {
        pics[i].w = pics[i % kSharedTextures].w;
        pics[i].h = pics[i % kSharedTextures].h;
    }
    return pics;
}

// Straight RGBA: a colour ramp with a soft round edge.
inline void fillPicture(int index, int w, int h, std::vector<std::uint8_t>& rgba) {
    rgba.resize(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
            float dx = (x + 0.5f) / w - 0.5f, dy = (y + 0.5f) / h - 0.5f;
            float d = std::sqrt(dx * dx + dy * dy) * 2;
            p[0] = static_cast<std::uint8_t>((x * 255 / w + index * 37) & 255);
            p[1] = static_cast<std::uint8_t>((y * 255 / h + index * 91) & 255);
            p[2] = static_cast<std::uint8_t>((index * 53) & 255);
            p[3] = d < 0.8f ? 255 : d > 1.0f ? 0 : static_cast<std::uint8_t>((1.0f - d) * 5 * 255);
        }
}

}  // namespace bench_scene
