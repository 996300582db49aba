/*
 * Checks the geometry of the nine-part picture: how wide and high the parts become, which texture
 * rectangle goes to which place, what is really drawn, and how bad rectangles are corrected. Most
 * tests build a texture of known size, set a content size and read parts() directly. The drawing
 * test goes through RecordingContext instead. Parts are indexed row by row from the top, so 0 is
 * the top-left corner, 4 the centre and 8 the bottom-right corner.
 */
#include "engine/sprites/NineSlice.h"

#include "RecordingContext.h"
#include "SpriteFixture.h"

namespace {

using e2d::NineSlice;
using e2d::Rect;
using e2d::Size;
using sprites_test::RecordingContext;
using sprites_test::SpriteFixture;

using NineSliceTest = SpriteFixture;

// Three sizes along one side, compared exactly, with a stream operator so that a failed check
// prints the numbers.
struct Lengths {
    float a, b, c;
    bool operator==(const Lengths& o) const { return a == o.a && b == o.b && c == o.c; }
};
std::ostream& operator<<(std::ostream& os, const Lengths& l) {
    return os << "(" << l.a << ", " << l.b << ", " << l.c << ")";
}

// For the uneven caps, a 20 wide picture with a centre at 2, 10 wide, has caps of 2 and 20 - 2 -
// 10 = 8; a content width of 40 leaves 30 for the centre. Squeezed to a width of 5, the caps need
// 10, so both are halved to 1 and 4 and the centre gets nothing.
TEST_F(NineSliceTest, CornersKeepTheirSizeAndTheCentreStretches) {
    struct Case {
        const char* what;
        Size picture;
        Rect insets;
        Size content;
        Lengths columns, rows;  // destination widths left to right, heights top to bottom
    };
    const Case cases[] = {
        {"rope", Size(8, 2), Rect(1, 0, 6, 2), Size(100, 2), {1, 98, 1}, {0, 2, 0}},
        {"rope at its own size", Size(8, 2), Rect(1, 0, 6, 2), Size(8, 2), {1, 6, 1}, {0, 2, 0}},
        {"rope shorter than its caps", Size(8, 2), Rect(1, 0, 6, 2), Size(1, 2), {0.5f, 0, 0.5f}, {0, 2, 0}},
        {"rope of no width", Size(8, 2), Rect(1, 0, 6, 2), Size(0, 2), {0, 0, 0}, {0, 2, 0}},
        {"middle third by default", Size(30, 30), Rect(), Size(60, 45), {10, 40, 10}, {10, 25, 10}},
        {"uneven caps", Size(20, 10), Rect(2, 3, 10, 4), Size(40, 20), {2, 30, 8}, {3, 14, 3}},
        {"both sides squeezed", Size(20, 10), Rect(2, 3, 10, 4), Size(5, 3), {1, 0, 4}, {1.5f, 0, 1.5f}},
    };
    for (const Case& c : cases) {
        auto* n = NineSlice::createWithTexture(
            e2d::Texture::create(static_cast<int>(c.picture.width), static_cast<int>(c.picture.height), {}),
            Rect(), c.insets);
        ASSERT_NE(n, nullptr) << c.what;
        EXPECT_EQ(n->contentSize(), c.picture) << c.what << ": starts at the picture's size";
        n->setContentSize(c.content);
        auto p = n->parts();
        // The first row gives the column widths; the first column, parts 0, 3 and 6, gives the row
        // heights.
        EXPECT_EQ((Lengths{p[0].dst.size.width, p[1].dst.size.width, p[2].dst.size.width}), c.columns)
            << c.what;
        EXPECT_EQ((Lengths{p[0].dst.size.height, p[3].dst.size.height, p[6].dst.size.height}), c.rows)
            << c.what;
        float covered = 0;
        // The areas must add up to the content's, which would fail if parts overlapped or left a
        // gap.
        for (const auto& part : p) covered += part.dst.size.width * part.dst.size.height;
        EXPECT_FLOAT_EQ(covered, c.content.width * c.content.height)
            << c.what << ": the parts tile the content";
    }
}

// Source rows count down from the top and destinations up from the bottom. The caps are 2 and 8
// wide, 3 and 30 - 3 - 4 = 23 high. At 50x60 the centre is therefore 40x34 and starts at y = 23,
// and the top row starts at 60 - 3 = 57.
TEST_F(NineSliceTest, PartsMapThePictureTopToTheNodeTop) {
    auto* n = NineSlice::createWithTexture(e2d::Texture::create(40, 40, {}), Rect(10, 0, 20, 30),
                                           Rect(2, 3, 10, 4));
    n->setContentSize(Size(50, 60));
    auto p = n->parts();
    // Top-left corner: the rectangle's first pixels, at the node's top.
    EXPECT_EQ(p[0].src, Rect(10, 0, 2, 3));
    EXPECT_EQ(p[0].dst, Rect(0, 57, 2, 3));
    // Centre.
    EXPECT_EQ(p[4].src, Rect(12, 3, 10, 4));
    EXPECT_EQ(p[4].dst, Rect(2, 23, 40, 34));
    // Bottom-right corner.
    EXPECT_EQ(p[8].src, Rect(22, 7, 8, 23));
    EXPECT_EQ(p[8].dst, Rect(42, 0, 8, 23));
}

TEST_F(NineSliceTest, DrawsItsNonEmptyPartsWithItsTexture) {
    NineSlice* rope = NineSlice::create("Minigames/Fishing/fishrope.png", Rect(), Rect(1, 0, 6, 2));
    ASSERT_NE(rope, nullptr);
    EXPECT_EQ(rope->contentSize(), Size(64, 64)) << "the file is missing here: a placeholder";
    // The slice uses the cached texture itself, so the flag set here shows on the next load of the
    // same path.
    rope->texture()->setAliased(true);
    EXPECT_TRUE(textures().load("Minigames/Fishing/fishrope.png")->isAliased());

    // The centre takes the full height of 2, so the top and bottom rows are empty and only three
    // quads are left.
    auto* n = NineSlice::createWithTexture(e2d::Texture::create(8, 2, {}), Rect(), Rect(1, 0, 6, 2));
    n->setContentSize(Size(100, 2));
    RecordingContext ctx;
    n->draw(ctx, e2d::Affine::identity(), 200, e2d::Color3B::BLACK);
    ASSERT_EQ(ctx.quads.size(), 3u) << "only the middle row has height";
    EXPECT_EQ(ctx.quads[1].src, Rect(1, 0, 6, 2));
    EXPECT_EQ(ctx.quads[1].dst, Rect(1, 0, 98, 2));
    EXPECT_EQ(ctx.quads[1].color, e2d::Color3B::BLACK);
    EXPECT_EQ(ctx.quads[1].opacity, 200);
}

// A centre reaching past the right edge is cut: from x = 4 in a width of 10 it keeps 6. A negative
// one moves to the corner and keeps its size. A picture rectangle that does not fit gives way to
// the whole texture. Each correction logs exactly one line.
TEST_F(NineSliceTest, RectanglesAndCentresThatDoNotFitAreBroughtInside) {
    struct Case {
        const char* what;
        Rect rect, insets;
        Rect usedRect, usedInsets;
    };
    const Case cases[] = {
        {"centre past the right edge", Rect(), Rect(4, 1, 20, 2), Rect(0, 0, 10, 6), Rect(4, 1, 6, 2)},
        {"negative centre", Rect(), Rect(-3, -3, 4, 4), Rect(0, 0, 10, 6), Rect(0, 0, 4, 4)},
        {"rectangle outside the picture", Rect(5, 5, 20, 20), Rect(1, 1, 2, 2), Rect(0, 0, 10, 6),
         Rect(1, 1, 2, 2)},
    };
    for (const Case& c : cases) {
        e2d::LogCapture::clear();
        auto* n = NineSlice::createWithTexture(e2d::Texture::create(10, 6, {}), c.rect, c.insets);
        ASSERT_NE(n, nullptr) << c.what;
        EXPECT_EQ(n->rect(), c.usedRect) << c.what;
        EXPECT_EQ(n->capInsets(), c.usedInsets) << c.what;
        EXPECT_EQ(e2d::LogCapture::lines().size(), 1u) << c.what;
    }
    EXPECT_EQ(NineSlice::createWithTexture(nullptr), nullptr);
    EXPECT_EQ(NineSlice::create(""), nullptr);
}

}  // namespace
