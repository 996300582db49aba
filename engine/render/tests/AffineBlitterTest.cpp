// Turned pictures drawn by our own loop come out as pixman draws them.

#include <gtest/gtest.h>
#include <pixman.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/render/AffineBlitter.h"

namespace e2d {
namespace {

// One pose to compare. The scale multiplies both cosine and sine, so a negative one adds half a
// turn: 150 degrees at -1.2 is the same as 330 degrees at 1.2.
struct Turn {
    const char* name;
    float degrees, scale;
    std::uint8_t opacity;
    bool opaque, smooth;
};

TEST(AffineBlitterTest, MatchesPixman) {
    // The picture is not square, so swapped axes would show. At the largest scale, 1.7, its
    // diagonal is about 74 pixels, so it fits the surface at any angle and its edges are compared
    // too.
    const int tw = 37, th = 23, W = 96, H = 96;
    const Turn turns[] = {
        {"a small sway", 4, 1, 255, false, true},         {"a quarter turn", 90, 1, 255, true, true},
        {"turned and grown", 33, 1.7f, 200, false, true}, {"turned and shrunk", 200, 0.6f, 90, false, true},
        {"mirrored", 150, -1.2f, 255, true, true},        {"aliased", 25, 1.3f, 255, false, false},
    };
    // Premultiplied picture with soft alpha and some colour.
    std::vector<std::uint32_t> pic(static_cast<std::size_t>(tw) * th);
    for (int y = 0; y < th; ++y)
        for (int x = 0; x < tw; ++x) {
            // Colours are scaled by alpha so that none exceeds it, as premultiplied pixels
            // require: x = 10, y = 5 gives alpha 125, red 90 * 125 / 255 = 44, green 31 and blue
            // 62.
            std::uint32_t a = static_cast<std::uint32_t>((x * 7 + y * 11) % 256);
            std::uint32_t r = (static_cast<std::uint32_t>(x * 9) % 256) * a / 255;
            std::uint32_t g = (static_cast<std::uint32_t>(y * 13) % 256) * a / 255;
            pic[static_cast<std::size_t>(y) * tw + x] = a << 24 | r << 16 | g << 8 | (a / 2);
        }
    for (const Turn& t : turns) {
        SCOPED_TRACE(t.name);
        std::vector<std::uint32_t> source = pic;
        if (t.opaque)
            for (auto& p : source) p |= 0xff000000u;
        // Picture -> surface: about the picture's centre onto the surface's centre.
        double rad = t.degrees * M_PI / 180, cs = std::cos(rad) * t.scale, sn = std::sin(rad) * t.scale;
        Affine m{static_cast<float>(cs),
                 static_cast<float>(sn),
                 static_cast<float>(-sn),
                 static_cast<float>(cs),
                 0,
                 0};
        // With no translation yet, this is where the picture's centre lands; the difference to the
        // surface's centre becomes the translation.
        Vec2 c = m.apply(Vec2(tw / 2.0f, th / 2.0f));
        m.tx = W / 2.0f - c.x;
        m.ty = H / 2.0f - c.y;
        // Both renderers walk the surface's pixels and look up the picture, so they take the map
        // from surface to picture.
        Affine inv = m.inverse();

        // Both start from the same opaque colour, which also serves below to tell which pixels
        // pixman changed.
        std::vector<std::uint32_t> ours(static_cast<std::size_t>(W) * H, 0xff204060u), theirs = ours;
        AffineBlitter::Source src{source.data(), tw, th, tw, t.opaque};
        AffineBlitter::over(src, ours.data(), W, PixelBox{0, 0, W, H}, inv, Color3B::WHITE, t.opacity,
                            t.smooth);

        // pixman takes the stride in bytes, while the blitter's source above has it in pixels.
        pixman_image_t* s = pixman_image_create_bits(PIXMAN_a8r8g8b8, tw, th, source.data(), tw * 4);
        pixman_image_t* d = pixman_image_create_bits(PIXMAN_a8r8g8b8, W, H, theirs.data(), W * 4);
        pixman_transform_t pt;
        // 16.16 fixed point, one row per picture coordinate: a, c, tx for x and b, d, ty for y.
        // The last row keeps the map affine.
        pt.matrix[0][0] = pixman_double_to_fixed(inv.a);
        pt.matrix[0][1] = pixman_double_to_fixed(inv.c);
        pt.matrix[0][2] = pixman_double_to_fixed(inv.tx);
        pt.matrix[1][0] = pixman_double_to_fixed(inv.b);
        pt.matrix[1][1] = pixman_double_to_fixed(inv.d);
        pt.matrix[1][2] = pixman_double_to_fixed(inv.ty);
        pt.matrix[2][0] = pt.matrix[2][1] = 0;
        pt.matrix[2][2] = pixman_fixed_1;
        pixman_image_set_transform(s, &pt);
        pixman_image_set_filter(s, t.smooth ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, nullptr, 0);
        // Times 257 widens 8 bits to 16 exactly: 255 becomes 65535 and 200 becomes 51400. Only the
        // mask's alpha counts here, and full opacity needs no mask.
        pixman_color_t o{0, 0, 0, static_cast<std::uint16_t>(t.opacity * 257)};
        pixman_image_t* mask = t.opacity == 255 ? nullptr : pixman_image_create_solid_fill(&o);
        pixman_image_composite32(PIXMAN_OP_OVER, s, mask, d, 0, 0, 0, 0, 0, 0, W, H);
        if (mask) pixman_image_unref(mask);
        pixman_image_unref(s);
        pixman_image_unref(d);

        int worst = 0, differing = 0, covered = 0;
        for (std::size_t i = 0; i < ours.size(); ++i) {
            if (theirs[i] != 0xff204060u) ++covered;
            int diff = 0;
            // Compares the four channels one by one and keeps the largest difference, so an error
            // in one is not hidden by the others.
            for (int sh = 0; sh < 32; sh += 8)
                diff = std::max(diff, std::abs(static_cast<int>((ours[i] >> sh) & 255) -
                                               static_cast<int>((theirs[i] >> sh) & 255)));
            worst = std::max(worst, diff);
            if (diff > 3) ++differing;
        }
        // Without this a run that drew nothing would pass, with no pixel covered and none
        // differing. The smallest pose, at 0.6, covers about 37 * 23 * 0.36 = 306 pixels.
        EXPECT_GT(covered, 200);
        // Rounding differs a little; a sample landing on the other side of a texel edge (nearest)
        // or of the picture's edge may differ more, for a handful of pixels.
        EXPECT_LE(differing, covered / 50) << "worst difference " << worst;
    }
}

// The four-pixel loops (where the processor has them) and the two-pixel ones give the same bits,
// on pictures with clear blocks, soft edges, tints and fades over a surface that is not plain.
TEST(AffineBlitterTest, WideAndNarrowLoopsAgreeToTheBit) {
    const int tw = 41, th = 29, W = 120, H = 100;
    // There is no field for smoothing: both runs below draw smoothly.
    struct Case {
        const char* name;
        float degrees, scale;
        Color3B tint;
        std::uint8_t opacity;
        bool opaque;
    };
    const Case cases[] = {
        {"swayed", 7, 1, Color3B::WHITE, 255, false},
        {"turned, grown", 52, 2.3f, Color3B::WHITE, 255, false},
        {"shrunk, faded", 121, 0.7f, Color3B::WHITE, 77, false},
        {"tinted", 300, 1.4f, Color3B{255, 140, 20}, 255, false},
        {"tinted, faded", 190, -1.1f, Color3B{30, 200, 90}, 160, false},
        {"opaque, tinted", 33, 1.2f, Color3B{200, 100, 250}, 255, true},
    };
    // Premultiplied, with clear blocks (the bands) and soft alpha elsewhere.
    std::vector<std::uint32_t> pic(static_cast<std::size_t>(tw) * th);
    // A fixed seed and unsigned wraparound give the same picture in each run, so a failure can be
    // repeated.
    std::uint32_t seed = 12345;
    for (int y = 0; y < th; ++y)
        for (int x = 0; x < tw; ++x) {
            seed = seed * 1103515245u + 12345u;
            // Blocks of 6 by 5 pixels, one in three clear along a row: x 0 to 5 is clear at the
            // top, x 6 to 17 is not. Clear pixels come out as zero in all channels.
            bool clear = (x / 6 + y / 5) % 3 == 0;
            std::uint32_t a = clear ? 0 : (seed >> 24);
            std::uint32_t r = ((seed >> 8) & 255) * a / 255, g = ((seed >> 16) & 255) * a / 255;
            pic[static_cast<std::size_t>(y) * tw + x] = a << 24 | r << 16 | g << 8 | (a / 3);
        }
    std::vector<std::uint32_t> ground(static_cast<std::size_t>(W) * H);
    // Scatters the colours so that neighbouring pixels differ, and forces alpha to 255; a pixel
    // blended onto the wrong place would then show.
    for (std::size_t i = 0; i < ground.size(); ++i)
        ground[i] = 0xff000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double rad = c.degrees * M_PI / 180, cs = std::cos(rad) * c.scale, sn = std::sin(rad) * c.scale;
        Affine m{static_cast<float>(cs),
                 static_cast<float>(sn),
                 static_cast<float>(-sn),
                 static_cast<float>(cs),
                 0,
                 0};
        Vec2 centre = m.apply(Vec2(tw / 2.0f, th / 2.0f));
        m.tx = W / 2.0f - centre.x;
        m.ty = H / 2.0f - centre.y;
        AffineBlitter::Source src{pic.data(), tw, th, tw, c.opaque};
        std::vector<std::uint32_t> wide = ground, narrow = ground;
        AffineBlitter::over(src, wide.data(), W, PixelBox{0, 0, W, H}, m.inverse(), c.tint, c.opacity, true);
        // The switch is shared by the whole class, so it is turned back on right after the narrow
        // run; otherwise later cases would compare the narrow loops with themselves.
        AffineBlitter::allowWideLoops(false);
        AffineBlitter::over(src, narrow.data(), W, PixelBox{0, 0, W, H}, m.inverse(), c.tint, c.opacity,
                            true);
        AffineBlitter::allowWideLoops(true);
        // Two surfaces left untouched would also be equal, so the drawing must have changed
        // something.
        EXPECT_NE(wide, ground);
        // No tolerance here, unlike the comparison with pixman: a rounding step that differs
        // between the loops fails the test.
        EXPECT_EQ(wide, narrow);
    }
}

}  // namespace
}  // namespace e2d
