// Upright pictures drawn by our own loop, tinted and faded in one pass, come out as pixman draws
// them in two passes: the opacity taking the surface out, the tint and opacity adding the picture.

#include <gtest/gtest.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/render/SpanBlitter.h"

namespace e2d {
namespace {

// A negative scale extends the picture left of left or above top: mirrored by -1.6 from 100.5, the
// 37 columns span x 41.3 to 100.5.
struct Stretch {
    const char* name;
    float scaleX, scaleY, left, top;  // the picture's place on the surface, in pixels
    Color3B tint;
    std::uint8_t opacity;
    bool opaque, smooth;
};

// Each case runs through the blitter with wide loops allowed and again without, and once through
// pixman, from the same picture, transform and starting surface. The blitter's two results must be
// equal; pixman's may differ by up to 2 in a channel.
TEST(SpanBlitterTest, MatchesPixmanWithATintMask) {
    const int tw = 37, th = 23, W = 120, H = 90;
    const Stretch cases[] = {
        {"at its own size, tinted", 1, 1, 7, 9, Color3B(200, 120, 255), 255, false, true},
        {"grown, tinted and faded", 2.3f, 1.7f, 3.25f, 5.5f, Color3B(255, 180, 90), 180, false, true},
        {"shrunk", 0.45f, 0.7f, 20.5f, 10.75f, Color3B(120, 200, 255), 255, false, true},
        {"only taller", 1, 2.5f, 30, 4.5f, Color3B(90, 255, 140), 230, false, true},
        {"only wider", 2.8f, 1, 2.5f, 30, Color3B(250, 100, 160), 255, true, true},
        {"mirrored", -1.6f, 1.3f, 100.5f, 8, Color3B(160, 230, 255), 200, false, true},
        {"upside down", 1.5f, -1.8f, 12.5f, 80.25f, Color3B(255, 140, 220), 210, false, true},
        {"opaque at full opacity", 1.9f, 2.1f, 10, 12.25f, Color3B(255, 255, 255), 255, true, true},
        {"aliased", 2.7f, 2.2f, 4, 6, Color3B(200, 200, 60), 150, false, false},
        {"past the surface's edges", 4, 4.5f, -20.5f, -15, Color3B(255, 90, 60), 255, false, true},
    };
    std::vector<std::uint32_t> pic(static_cast<std::size_t>(tw) * th);
    for (int y = 0; y < th; ++y)
        for (int x = 0; x < tw; ++x) {
            // The pixels are premultiplied: red and green are scaled by alpha and blue is half of
            // it, so no channel exceeds alpha. At x 10, y 10 alpha is 180 and red is 90 * 180 /
            // 255 = 63.
            std::uint32_t a = static_cast<std::uint32_t>((x * 7 + y * 11) % 256);
            std::uint32_t r = (static_cast<std::uint32_t>(x * 9) % 256) * a / 255;
            std::uint32_t g = (static_cast<std::uint32_t>(y * 13) % 256) * a / 255;
            pic[static_cast<std::size_t>(y) * tw + x] = a << 24 | r << 16 | g << 8 | (a / 2);
        }
    SpanBlitter blitter;
    for (const Stretch& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint32_t> source = pic;
        if (c.opaque)
            for (auto& p : source) p |= 0xff000000u;
        // The pixels whose centres fall inside the picture.
        const float x0 = c.scaleX < 0 ? c.left + c.scaleX * tw : c.left, x1 = x0 + std::fabs(c.scaleX) * tw;
        const float y0 = c.scaleY < 0 ? c.top + c.scaleY * th : c.top, y1 = y0 + std::fabs(c.scaleY) * th;
        // Pixel i has its centre at i + 0.5, so the first one inside is ceil(x0 - 0.5), and the
        // end is exclusive. Shrunk: x0 20.5 and x1 37.15 give columns 20 to 36.
        PixelBox area{static_cast<int>(std::ceil(x0 - 0.5f)), static_cast<int>(std::ceil(y0 - 0.5f)),
                      static_cast<int>(std::ceil(x1 - 0.5f)), static_cast<int>(std::ceil(y1 - 0.5f))};
        area = area.intersect(PixelBox{0, 0, W, H});
        // Surface -> picture.
        pixman_transform_t t;
        // A surface x maps to (x - left) / scaleX in the picture, in 16.16 fixed point. Mirrored:
        // 100.5 goes to 0 and 41.3 to 37.
        t.matrix[0][0] = pixman_double_to_fixed(1.0 / c.scaleX);
        t.matrix[0][1] = 0;
        t.matrix[0][2] = pixman_double_to_fixed(-c.left / c.scaleX);
        t.matrix[1][0] = 0;
        t.matrix[1][1] = pixman_double_to_fixed(1.0 / c.scaleY);
        t.matrix[1][2] = pixman_double_to_fixed(-c.top / c.scaleY);
        t.matrix[2][0] = t.matrix[2][1] = 0;
        t.matrix[2][2] = pixman_fixed_1;
        // Both sides get the same rounded fixed-point numbers, so they cannot differ merely by
        // sampling at different places.
        const std::int32_t map[6] = {t.matrix[0][0], 0, t.matrix[0][2], 0, t.matrix[1][1], t.matrix[1][2]};

        std::vector<std::uint32_t> ours(static_cast<std::size_t>(W) * H, 0xff204060u), theirs = ours;
        SpanBlitter::Source src{source.data(), tw, th, tw, c.opaque};
        blitter.over(src, ours.data(), W, area, map, c.tint, c.opacity, c.smooth);
        // The narrow loops (where the processor has wide ones too) give the same pixels to the bit.
        std::vector<std::uint32_t> narrow(ours.size(), 0xff204060u);
        // The switch is static and outlasts this call; it goes back on below, or the following
        // cases would compare narrow loops with narrow loops.
        SpanBlitter::allowWideLoops(false);
        blitter.over(src, narrow.data(), W, area, map, c.tint, c.opacity, c.smooth);
        SpanBlitter::allowWideLoops(true);
        EXPECT_EQ(narrow, ours);

        // pixman works in the vectors' own memory, so source and theirs must outlive the images.
        // The stride is in bytes, hence 4 per pixel. The x8 format ignores the stored alpha and
        // reads it as full.
        pixman_image_t* s = pixman_image_create_bits(c.opaque ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8, tw, th,
                                                     source.data(), tw * 4);
        pixman_image_t* d = pixman_image_create_bits(PIXMAN_a8r8g8b8, W, H, theirs.data(), W * 4);
        pixman_image_set_transform(s, &t);
        pixman_image_set_filter(s, c.smooth ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, nullptr, 0);
        // Samples past the border repeat the edge pixel. Without this they would be transparent
        // and smooth filtering would fade the picture's rim.
        pixman_image_set_repeat(s, PIXMAN_REPEAT_PAD);
        // dst * (1 - alpha * opacity) + src * tint * opacity, in two exact passes.
        pixman_color_t fade{0, 0, 0, static_cast<std::uint16_t>(c.opacity * 257)};
        pixman_image_t* faded = pixman_image_create_solid_fill(&fade);
        // The source origin is given in surface coordinates because the transform is applied to
        // it; zeros here would draw the wrong part of the picture.
        pixman_image_composite32(PIXMAN_OP_OUT_REVERSE, s, faded, d, area.x0, area.y0, 0, 0, area.x0, area.y0,
                                 area.width(), area.height());
        pixman_image_unref(faded);
        // Tint times opacity is cut to 8 bits first and then widened to 16. A tint of 90 at
        // opacity 180 gives 16200 / 255 = 63, then 63 * 257 = 16191.
        auto channel = [&](std::uint8_t v) { return static_cast<std::uint16_t>(v * c.opacity / 255 * 257); };
        pixman_color_t tint{channel(c.tint.r), channel(c.tint.g), channel(c.tint.b),
                            static_cast<std::uint16_t>(c.opacity * 257)};
        pixman_image_t* mask = pixman_image_create_solid_fill(&tint);
        // Makes each mask channel multiply its own source channel; otherwise the mask's alpha
        // alone would count and the tint would be lost.
        pixman_image_set_component_alpha(mask, 1);
        pixman_image_composite32(PIXMAN_OP_ADD, s, mask, d, area.x0, area.y0, 0, 0, area.x0, area.y0,
                                 area.width(), area.height());
        pixman_image_unref(mask);
        pixman_image_unref(s);
        pixman_image_unref(d);

        int worst = 0, covered = 0;
        for (std::size_t i = 0; i < ours.size(); ++i) {
            if (theirs[i] != 0xff204060u) ++covered;
            for (int sh = 0; sh < 32; sh += 8)
                worst = std::max(worst, std::abs(static_cast<int>((ours[i] >> sh) & 255) -
                                                 static_cast<int>((theirs[i] >> sh) & 255)));
        }
        // Keeps a case that draws nothing from passing on two untouched surfaces. The smallest
        // area, shrunk, has 17 x 16 = 272 pixels.
        EXPECT_GT(covered, 150);
        EXPECT_LE(worst, 2);
    }
}

// Untinted pictures at their own size take this loop in place of the compositor's OVER (with the
// opacity as a solid mask): the pixels must be the compositor's to the bit.
TEST(SpanBlitterTest, UntintedPicturesAtTheirOwnSizeAreTheCompositorsToTheBit) {
    // 53 is not a multiple of 4 or 8, so a loop taking pixels in such groups also has a rest to
    // finish in each row.
    const int W = 53, H = 7;
    struct Case {
        const char* name;
        bool opaque;
        std::uint8_t opacity;
    };
    const Case cases[] = {{"clear and part clear", false, 255},
                          {"faded", false, 131},
                          {"opaque", true, 255},
                          {"opaque, faded", true, 77}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint32_t> pic(static_cast<std::size_t>(W) * H), surface(pic.size());
        for (std::size_t i = 0; i < pic.size(); ++i) {
            // 37 is odd, so the first 256 of the 371 pixels take every alpha from 0 to 255.
            const std::uint32_t a = c.opaque ? 255 : static_cast<std::uint32_t>(i * 37 % 256);
            // Taking each channel modulo a + 1 keeps it at or below alpha, as premultiplied pixels
            // need; at alpha 0 all are 0.
            pic[i] = a << 24 | (i * 11 % (a + 1)) << 16 | (i * 5 % (a + 1)) << 8 | (i * 3 % (a + 1));
            const std::uint32_t da = static_cast<std::uint32_t>(i * 29 % 256);
            surface[i] = da << 24 | (i * 7 % (da + 1)) << 16 | (i * 13 % (da + 1)) << 8 | (i % (da + 1));
        }
        std::vector<std::uint32_t> theirs = surface;
        pixman_image_t* s =
            pixman_image_create_bits(c.opaque ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8, W, H, pic.data(), W * 4);
        pixman_image_t* d = pixman_image_create_bits(PIXMAN_a8r8g8b8, W, H, theirs.data(), W * 4);
        pixman_color_t fade{0, 0, 0, static_cast<std::uint16_t>(c.opacity * 257)};
        pixman_image_t* mask = c.opacity == 255 ? nullptr : pixman_image_create_solid_fill(&fade);
        pixman_image_composite32(PIXMAN_OP_OVER, s, mask, d, 0, 0, 0, 0, 0, 0, W, H);
        if (mask) pixman_image_unref(mask);
        pixman_image_unref(s);
        pixman_image_unref(d);

        const std::int32_t map[6] = {pixman_fixed_1, 0, 0, 0, pixman_fixed_1, 0};
        SpanBlitter blitter;
        for (bool wide : {true, false}) {
            SpanBlitter::allowWideLoops(wide);
            // Blending changes the surface in place, so each pass starts from a fresh copy.
            std::vector<std::uint32_t> ours = surface;
            blitter.over(SpanBlitter::Source{pic.data(), W, H, W, c.opaque}, ours.data(), W,
                         PixelBox{0, 0, W, H}, map, Color3B::WHITE, c.opacity, false);
            EXPECT_EQ(ours, theirs) << (wide ? "wide loops" : "narrow loops");
        }
        SpanBlitter::allowWideLoops(true);
    }
}

}  // namespace
}  // namespace e2d
