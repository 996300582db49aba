// The yardstick for the renderer: the benchmark scene's 300 pictures composited with pixman alone,
// nothing around it. Each picture is a premultiplied image prepared once; a draw is one
// composite with its tint and opacity as a component-alpha solid mask, bilinear through a transform
// for the turned ones and a plain copy at whole pixels for the rest. bench_render draws the same
// pictures (the same generator) through the scene graph.

#include <benchmark/benchmark.h>

#include <pixman.h>
#include "bench/BenchScenePictures.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using bench_scene::benchPictures;
using bench_scene::fillPicture;
using bench_scene::kH;
using bench_scene::kW;
using bench_scene::Pic;

// ------------------------------------------------------------------------------------------------

struct Prepared {
    // Backing store for image: pixman draws straight from this memory and neither copies nor frees
    // it, so the vector must keep its size and outlive the image.
    std::vector<std::uint32_t> pixels;
    pixman_image_t* image = nullptr;
    pixman_image_t* mask = nullptr;
    // Maps frame pixels to picture pixels, the direction pixman samples in; filled in only when
    // turned is set.
    pixman_transform_t transform;
    // The frame rectangle to draw, before clipping. For a turned picture it is a loose box around
    // it, not its exact outline.
    int dstX = 0, dstY = 0, boxW = 0, boxH = 0;
    bool turned = false;
};

// Everything that can be worked out ahead happens here, outside the timed loops. Each entry ends
// up owning two pixman images, which release() must give back.
void prepare(const std::vector<Pic>& pics, std::vector<Prepared>& out) {
    out.resize(pics.size());
    std::vector<std::uint8_t> rgba;
    for (std::size_t i = 0; i < pics.size(); ++i) {
        const Pic& p = pics[i];
        Prepared& q = out[i];
        fillPicture(static_cast<int>(i), p.w, p.h, rgba);
        q.pixels.resize(static_cast<std::size_t>(p.w) * p.h);
        for (std::size_t k = 0; k < q.pixels.size(); ++k) {
            std::uint32_t a = rgba[k * 4 + 3];
            // PIXMAN_OP_OVER expects premultiplied colour, so each channel is scaled by alpha with
            // the fraction dropped: red 200 at alpha 128 gives 200 * 128 / 255 = 100. No channel
            // can then exceed its alpha.
            q.pixels[k] = a << 24 | (rgba[k * 4] * a / 255) << 16 | (rgba[k * 4 + 1] * a / 255) << 8 |
                          (rgba[k * 4 + 2] * a / 255);
        }
        // The last argument is the row stride in bytes, hence four per pixel.
        q.image = pixman_image_create_bits(PIXMAN_a8r8g8b8, p.w, p.h, q.pixels.data(), p.w * 4);
        unsigned o = p.opacity;
        // pixman colours have 16 bits a channel and are premultiplied as well, so the tint is
        // scaled by the opacity first. The factor 257 spreads 0..255 over the full 0..65535: a
        // tint of 255 at opacity 128 gives 128 * 257 = 32896.
        pixman_color_t c{
            static_cast<std::uint16_t>(p.r * o / 255 * 257), static_cast<std::uint16_t>(p.g * o / 255 * 257),
            static_cast<std::uint16_t>(p.b * o / 255 * 257), static_cast<std::uint16_t>(o * 257)};
        q.mask = pixman_image_create_solid_fill(&c);
        // Makes each channel of the mask scale its own channel of the picture; without it only the
        // mask's alpha would count and the tint would be lost.
        pixman_image_set_component_alpha(q.mask, 1);
        // Picture positions count y upwards from the bottom, while frame rows run downwards from
        // the top.
        float cx = p.x, cy = static_cast<float>(kH) - p.y;
        q.turned = p.rotation != 0;
        if (!q.turned) {
            q.dstX = static_cast<int>(cx) - p.w / 2;
            q.dstY = static_cast<int>(cy) - p.h / 2;
            q.boxW = p.w;
            q.boxH = p.h;
            continue;
        }
        // Device -> picture: undo the turn about the centre.
        double t = p.rotation * M_PI / 180, cs = std::cos(t), sn = std::sin(t);
        double ia = cs, ib = -sn, ic = sn, id = cs;
        // Chosen so that the frame point (cx, cy) lands exactly on the picture's middle (w/2,
        // h/2).
        double tx = p.w / 2.0 - (ia * cx + ic * cy), ty = p.h / 2.0 - (ib * cx + id * cy);
        pixman_transform_t& m = q.transform;
        m.matrix[0][0] = pixman_double_to_fixed(ia);
        m.matrix[0][1] = pixman_double_to_fixed(ic);
        m.matrix[0][2] = pixman_double_to_fixed(tx);
        m.matrix[1][0] = pixman_double_to_fixed(ib);
        m.matrix[1][1] = pixman_double_to_fixed(id);
        m.matrix[1][2] = pixman_double_to_fixed(ty);
        m.matrix[2][0] = m.matrix[2][1] = 0;
        m.matrix[2][2] = pixman_fixed_1;
        // Half the diagonal reaches the corners at whatever angle: a 60 x 80 picture gives 50, so
        // its box is 2 * 50 + 1 = 101 pixels square. The extra pixel makes up for rounding the
        // corner down.
        double half = std::sqrt(p.w * p.w + p.h * p.h) / 2;
        q.dstX = static_cast<int>(std::floor(cx - half));
        q.dstY = static_cast<int>(std::floor(cy - half));
        q.boxW = q.boxH = static_cast<int>(std::ceil(2 * half)) + 1;
    }
}

// The same pictures fitted to a frame as the game fits its design (scale k, offset ox, oy): every
// one scaled, bilinear, through its transform.
void prepareFitted(const std::vector<Pic>& pics, std::vector<Prepared>& out, double k, double ox, double oy) {
    // Builds the pixels and masks, which do not depend on the fit; the loop below replaces only
    // the geometry.
    prepare(pics, out);
    for (std::size_t i = 0; i < pics.size(); ++i) {
        const Pic& p = pics[i];
        Prepared& q = out[i];
        float cx = p.x, cy = static_cast<float>(kH) - p.y;
        double t = p.rotation * M_PI / 180, cs = std::cos(t), sn = std::sin(t);
        // Picture -> design: turn about its centre (upright: its whole-pixel corner); design -> frame.
        double ia = cs / k, ib = -sn / k, ic = sn / k, id = cs / k;
        double px, py;
        if (p.rotation == 0) {
            px = static_cast<int>(cx) - p.w / 2;
            py = static_cast<int>(cy) - p.h / 2;
            ia = 1 / k;
            ib = ic = 0;
            id = 1 / k;
        } else {
            px = cx;
            py = cy;
        }
        // Frame point f -> design d = (f - o) / k -> picture.
        double dx0 = -ox / k, dy0 = -oy / k;
        double tx, ty;
        if (p.rotation == 0) {
            // With k = 2, ox = 100 and a corner at 30, tx is -50 - 30 = -80, so frame x 160
            // samples 160 / 2 - 80 = 0, the picture's left edge.
            tx = dx0 - px;
            ty = dy0 - py;
        } else {
            tx = p.w / 2.0 + (cs * (dx0 - px) + sn * (dy0 - py));
            ty = p.h / 2.0 + (-sn * (dx0 - px) + cs * (dy0 - py));
        }
        pixman_transform_t& m = q.transform;
        m.matrix[0][0] = pixman_double_to_fixed(ia);
        m.matrix[0][1] = pixman_double_to_fixed(ic);
        m.matrix[0][2] = pixman_double_to_fixed(tx);
        m.matrix[1][0] = pixman_double_to_fixed(ib);
        m.matrix[1][1] = pixman_double_to_fixed(id);
        m.matrix[1][2] = pixman_double_to_fixed(ty);
        m.matrix[2][0] = m.matrix[2][1] = 0;
        m.matrix[2][2] = pixman_fixed_1;
        // Upright pictures need this too: the plain path in composite() would copy them unscaled.
        q.turned = true;  // drawn through its transform
        double half = p.rotation == 0 ? 0 : std::sqrt(p.w * p.w + p.h * p.h) / 2;
        if (p.rotation == 0) {
            q.dstX = static_cast<int>(std::floor(px * k + ox));
            q.dstY = static_cast<int>(std::floor(py * k + oy));
            // Rounded up, plus one for the fraction lost in flooring dstX: a width of 50 at 1.6875
            // is 84.375, so the box is 86 wide.
            q.boxW = static_cast<int>(std::ceil(p.w * k)) + 1;
            q.boxH = static_cast<int>(std::ceil(p.h * k)) + 1;
        } else {
            q.dstX = static_cast<int>(std::floor((cx - half) * k + ox));
            q.dstY = static_cast<int>(std::floor((cy - half) * k + oy));
            q.boxW = q.boxH = static_cast<int>(std::ceil(2 * half * k)) + 1;
        }
    }
}

// Call once, while the pixel vectors still exist; the pointers are left as they were.
void release(std::vector<Prepared>& pics) {
    for (Prepared& q : pics) {
        pixman_image_unref(q.image);
        pixman_image_unref(q.mask);
    }
}

// Draws in list order, so later pictures cover earlier ones. Each box is clipped to the frame, and
// one wholly outside is skipped.
void composite(pixman_image_t* frame, const std::vector<Prepared>& pics, int frameW = kW, int frameH = kH) {
    for (const Prepared& q : pics) {
        int x0 = std::max(0, q.dstX), y0 = std::max(0, q.dstY);
        int x1 = std::min(frameW, q.dstX + q.boxW), y1 = std::min(frameH, q.dstY + q.boxH);
        if (x1 <= x0 || y1 <= y0) continue;
        if (q.turned) {
            pixman_image_set_transform(q.image, &q.transform);
            pixman_image_set_filter(q.image, PIXMAN_FILTER_BILINEAR, nullptr, 0);
            // The source origin equals the frame position because the transform takes frame
            // coordinates. Box pixels that fall outside the picture read as transparent and leave
            // the frame unchanged.
            pixman_image_composite32(PIXMAN_OP_OVER, q.image, q.mask, frame, x0, y0, 0, 0, x0, y0, x1 - x0,
                                     y1 - y0);
        } else {
            // With no transform the source origin is the clipped-off part: dstX = -10 starts at
            // picture column 10.
            pixman_image_composite32(PIXMAN_OP_OVER, q.image, q.mask, frame, x0 - q.dstX, y0 - q.dstY, 0, 0,
                                     x0, y0, x1 - x0, y1 - y0);
        }
    }
}

void BM_PixmanReference(benchmark::State& state) {
    const bool rotated = state.range(0) != 0;
    const int count = static_cast<int>(state.range(1));
    std::vector<std::uint32_t> framebuffer(static_cast<std::size_t>(kW) * kH);
    pixman_image_t* frame = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, framebuffer.data(), kW * 4);
    std::vector<Prepared> pics;
    prepare(benchPictures(count, rotated), pics);
    pixman_color_t black{0, 0, 0, 0xffff};
    pixman_box32_t all{0, 0, kW, kH};
    for (auto _ : state) {
        // OP_SRC overwrites the last pass with opaque black, so every iteration blends over the
        // same background; this clear is part of the measured time.
        pixman_image_fill_boxes(PIXMAN_OP_SRC, frame, &black, 1, &all);
        composite(frame, pics);
        benchmark::DoNotOptimize(framebuffer.data());
    }
    state.SetComplexityN(count);
    release(pics);
    pixman_image_unref(frame);
}
// Args: every fifth picture turned (0/1), picture count.
BENCHMARK(BM_PixmanReference)
    ->Args({0, 300})
    ->Args({1, 300})
    ->Args({0, 100})
    ->Args({0, 600})
    ->Unit(benchmark::kMillisecond);

// Fitted to 1920 x 1080 as the game fits its 1136 x 640 design (scale 1.6875, centred). Arg: every
// fifth picture turned (0/1).
void BM_PixmanReferenceFitted(benchmark::State& state) {
    const int fw = 1920, fh = 1080;
    // The smaller ratio keeps the whole design visible: height gives 1.6875, width about 1.690.
    // The design is then 1917 pixels wide, leaving ox = 1.5 and oy = 0.
    const double k = std::min(fw / static_cast<double>(kW), fh / static_cast<double>(kH));
    const double ox = (fw - kW * k) / 2, oy = (fh - kH * k) / 2;
    std::vector<std::uint32_t> framebuffer(static_cast<std::size_t>(fw) * fh);
    pixman_image_t* frame = pixman_image_create_bits(PIXMAN_a8r8g8b8, fw, fh, framebuffer.data(), fw * 4);
    std::vector<Prepared> pics;
    prepareFitted(benchPictures(300, state.range(0) != 0), pics, k, ox, oy);
    pixman_color_t black{0, 0, 0, 0xffff};
    pixman_box32_t all{0, 0, fw, fh};
    for (auto _ : state) {
        pixman_image_fill_boxes(PIXMAN_OP_SRC, frame, &black, 1, &all);
        composite(frame, pics, fw, fh);
        benchmark::DoNotOptimize(framebuffer.data());
    }
    release(pics);
    pixman_image_unref(frame);
}
BENCHMARK(BM_PixmanReferenceFitted)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
