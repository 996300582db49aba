// The work the renderer spares itself: still pictures drawn at another size come from copies kept
// scaled, and the clear of a frame is left out under an opaque picture that covers it. Neither may
// change a pixel, keep a stale picture, or let memory grow.

#include <functional>
#include <string>
#include <vector>

#include "engine/render/tests/RenderFixture.h"
#include "engine/scene/Scene.h"

namespace e2d::test {
namespace {

// A ramp with soft corners, so filtering and blending both show.
Texture* ramp(int w, int h, bool opaque) {
    std::vector<uint8_t> px(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
            p[0] = static_cast<uint8_t>(x * 255 / w);
            p[1] = static_cast<uint8_t>(y * 255 / h);
            // Blue jumps by 31 from column to column and by 17 from row to row, wrapping at 256,
            // so neighbouring pixels differ sharply and a sample taken slightly off its place
            // changes the result.
            p[2] = static_cast<uint8_t>((x * 31 + y * 17) & 255);
            // Both tests must hold, so only the four 3 x 3 corner blocks count and the edges
            // between them stay visible.
            bool corner = (x < 3 || x >= w - 3) && (y < 3 || y >= h - 3);
            // Outside the corners alpha climbs from 128 at the left edge and stops at 254 at most,
            // since x is below w: for w = 30 the last column gets 128 + 29 * 127 / 30 = 250. A
            // ramp that is not opaque therefore has no fully opaque pixel.
            p[3] = opaque ? 255 : corner ? 0 : static_cast<uint8_t>(128 + (x * 127) / w);
        }
    return Texture::create(w, h, std::move(px));
}

// Clips its children to a rectangle that can move, like a scrolled list.
class ClipBox : public Node {
  public:
    static ClipBox* create(const Rect& r) {
        // The new box is handed to the autorelease pool, so it must be added to a parent before
        // the pool is drained.
        auto* n = new ClipBox();
        n->init();
        n->rect_ = r;
        n->autorelease();
        return n;
    }
    // Hands out rect_ as it stands at the call, so a test moves the clip just by assigning the
    // field between frames.
    bool childClip(Rect& rect) const override {
        rect = rect_;
        return true;
    }
    Rect rect_;
};

// Compares whole packed pixels, alpha included, with no tolerance. The bounds come from a alone,
// so b must be at least as large.
int differingPixels(const SoftwareRenderer& a, const SoftwareRenderer& b) {
    int n = 0;
    for (int i = 0; i < a.width() * a.height(); ++i)
        if (a.pixels()[i] != b.pixels()[i]) ++n;
    return n;
}

class FrameShortcutsTest : public RenderFixture {};

// One screen to draw. The step that build returns is empty for a screen that stands still;
// otherwise it holds plain pointers into the tree under root, so root has to outlive it.
struct StillCase {
    const char* name;
    // Builds the screen; the step runs before each frame.
    std::function<std::function<void(int)>(Node* root)> build;
};

// Draws the same tree with two renderers, one free to keep scaled copies and one denied them, and
// demands identical pixels after each of six frames. That spans the uncached first frame, the
// making of a copy and its reuse.
TEST_F(FrameShortcutsTest, PicturesFromScaledCopiesMatchPicturesScaledEachFrame) {
    const StillCase cases[] = {
        {"an opaque picture stretched over the frame",
         [](Node* root) {
             // 80 x 50 scaled by 2.5 and 2 gives exactly 200 x 100, the whole frame.
             Sprite* s = picture(ramp(80, 50, true), 0, 0);
             s->setScale(2.5f, 2.0f);
             root->addChild(s);
             return std::function<void(int)>();
         }},
        {"soft, tinted and faded pictures at fractional places",
         [](Node* root) {
             root->addChild(ColorLayer::create(Color4B(30, 60, 90, 255), 200, 100));
             Sprite* a = picture(ramp(30, 20, false), 10.3f, 5.6f);
             a->setScale(1.7f);
             a->setOpacity(170);
             root->addChild(a);
             Sprite* b = picture(ramp(25, 25, false), 90.5f, 40.25f);
             // One axis shrinks while the other grows: 25 x 25 becomes 15 x 55.
             b->setScale(0.6f, 2.2f);
             b->setColor(Color3B(255, 128, 60));
             root->addChild(b);
             Sprite* c = picture(ramp(20, 10, true), 150, 70);
             // The negative factor mirrors the picture, which then extends 30 pixels to the left
             // of x = 150 instead of to the right.
             c->setScale(-1.5f, 1.5f);
             c->setOpacity(200);
             root->addChild(c);
             return std::function<void(int)>();
         }},
        {"an aliased picture and a part of one",
         [](Node* root) {
             Texture* t = ramp(9, 7, true);
             t->setAliased(true);
             Sprite* a = picture(t, 5, 5);
             // 9 x 7 becomes 29.7 x 23.1, so the far edges fall inside pixels.
             a->setScale(3.3f);
             root->addChild(a);
             // The part starts halfway into a texel, at 4.5, and ends on a texel boundary, at 4.5
             // + 20.5 = 25, so its two sides are sampled differently.
             Sprite* b = Sprite::createWithTexture(ramp(40, 20, false), Rect(4.5f, 2, 20.5f, 12));
             b->setAnchor(Vec2(0, 0));
             b->setPosition(80, 30);
             b->setScale(2.1f, 1.6f);
             root->addChild(b);
             return std::function<void(int)>();
         }},
        {"a still picture under a clip that scrolls",
         [](Node* root) {
             ClipBox* clip = ClipBox::create(Rect(20, 10, 100, 60));
             root->addChild(clip);
             Sprite* s = picture(ramp(60, 40, false), 0, 0);
             s->setScale(2.4f, 1.9f);
             clip->addChild(s);
             return std::function<void(int)>([clip](int frame) {
                 // The clip moves from x = 20 to x = 55 over the six frames while the 144 x 76
                 // picture stays put, so one copy has to serve a different part of itself in each
                 // frame.
                 clip->rect_ = Rect(20.0f + 7.0f * static_cast<float>(frame), 10, 100, 60);
             });
         }},
        {"a picture growing every frame",
         [](Node* root) {
             // Its width runs 60, 61.5, 63 and on to 67.5, so no frame could use a copy made for
             // the one before.
             Sprite* s = picture(ramp(50, 30, true), 10, 10);
             root->addChild(s);
             return std::function<void(int)>(
                 [s](int frame) { s->setScale(1.2f + 0.03f * static_cast<float>(frame)); });
         }},
        {"a picture partly off the frame",
         [](Node* root) {
             // The scaled picture is 133 x 76 and runs past the frame on two sides, so a copy has
             // to be read from an offset inside it.
             Sprite* s = picture(ramp(70, 40, false), -40.5f, 60.2f);
             s->setScale(1.9f);
             root->addChild(s);
             return std::function<void(int)>();
         }},
    };
    for (const StillCase& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<Node> root(Node::create());
        std::function<void(int)> step = c.build(root.get());
        // Releases what building left in the pool. From here on the tree lives through root alone,
        // which the step's pointers rely on.
        AutoreleasePool::drain();
        // New renderers for each case start with no copies and with their counters at zero, which
        // the checks after the loop depend on.
        SoftwareRenderer kept, direct;
        // With no budget nothing can be kept, so this renderer scales at each draw and serves as
        // the reference.
        direct.canvas().textures().setScaledBudget(0);
        for (int frame = 0; frame < 6; ++frame) {
            // Runs once, ahead of both renders, so that both draw the same state.
            if (step) step(frame);
            ASSERT_TRUE(kept.render(root.get(), view_.get()));
            ASSERT_TRUE(direct.render(root.get(), view_.get()));
            EXPECT_EQ(differingPixels(kept, direct), 0) << "frame " << frame;
            EXPECT_EQ(direct.stats().copies, 0u);
        }
        // A still picture is scaled twice (the frame it is first seen, and into its copy), then copied.
        if (std::string(c.name) != "a picture growing every frame") {
            // stats() describes the last frame drawn, by which time a still picture has its copy.
            EXPECT_GT(kept.stats().copies, 0u);
        } else {
            // Unlike stats(), scalings() adds up over the renderer's life, so zero means that no
            // copy was made in any of the six frames.
            EXPECT_EQ(kept.canvas().textures().scalings(), 0u)
                << "no copy for a picture that never holds still";
        }
    }
}

TEST_F(FrameShortcutsTest, AScaledCopyIsMadeOnceAndGoesWithItsPictureOrItsPixels) {
    Texture* t = solidTexture(40, 20, Color4B(200, 40, 40, 255));
    Sprite* s = picture(t, 10, 10);
    s->setScale(2.5f);
    root_->addChild(s);
    TextureStore& store = renderer_.canvas().textures();

    render();
    EXPECT_EQ(renderer_.stats().copies, 0u) << "the first frame only notes the picture";
    for (int frame = 1; frame < 5; ++frame) {
        render();
        EXPECT_EQ(renderer_.stats().copies, 1u) << "frame " << frame;
    }
    // Only the making of a copy counts here. The first frame scaled the picture straight into the
    // frame, the second made the copy, and the other three reused it.
    EXPECT_EQ(store.scalings(), 1u);
    EXPECT_EQ(store.scaledCopies(), 1u);
    // 40 x 20 scaled by 2.5 is 100 x 50, at four bytes a pixel.
    EXPECT_EQ(store.scaledBytes(), 100u * 50u * 4u);
    EXPECT_TRUE(close(at(50, 30), Color4B(200, 40, 40, 255), 0));

    // Off the screen: its copy goes after a few frames; back on, it is made again.
    s->setVisible(false);
    // The sprite stays in the tree and the texture stays alive, so the copy goes purely because it
    // is not drawn.
    for (int frame = 0; frame < 12; ++frame) render();
    EXPECT_EQ(store.scaledCopies(), 0u);
    EXPECT_EQ(store.scaledBytes(), 0u);
    s->setVisible(true);
    // Coming back is like being new: one frame to note the picture, one to make the copy, one to
    // reuse it. The running total of scalings becomes 2.
    for (int frame = 0; frame < 3; ++frame) render();
    EXPECT_EQ(store.scaledCopies(), 1u);
    EXPECT_EQ(store.scalings(), 2u);

    // New pixels: the next frame shows them, not the kept copy.
    for (std::size_t i = 0; i < t->pixels().size(); i += 4) {
        // Writes straight into the texture's buffer, swapping strong red for strong blue and
        // leaving green and alpha alone; the touch() after the loop marks the change.
        t->pixels()[i] = 20;
        t->pixels()[i + 2] = 220;
    }
    t->touch();
    render();
    EXPECT_TRUE(close(at(50, 30), Color4B(20, 40, 220, 255), 0)) << str(at(50, 30));
    // The changed picture counts as newly seen, so its first frame makes no replacement and the
    // count is 0 rather than 1.
    EXPECT_EQ(store.scaledCopies(), 0u) << "the old copy went with the old pixels";
}

TEST_F(FrameShortcutsTest, StillPicturesOfOneTextureInTheirOwnTintsEachKeepAScaledCopy) {
    // The first tints get baked copies, the rest are multiplied in from the shared plain copy.
    Texture* t = ramp(20, 16, false);
    for (int i = 0; i < 12; ++i) {
        Sprite* s = picture(t, 5.0f + 16.0f * static_cast<float>(i), 20.5f);
        s->setScale(1.5f);
        // Red falls from 255 to 90 and green rises from 100 to 210 over the twelve, so no two
        // tints are equal.
        s->setColor(Color3B(static_cast<uint8_t>(255 - 15 * i), static_cast<uint8_t>(100 + 10 * i), 80));
        root_->addChild(s);
    }
    SoftwareRenderer renderer;
    for (int frame = 0; frame < 5; ++frame) ASSERT_TRUE(renderer.render(root_.get(), view_.get()));
    EXPECT_EQ(renderer.stats().copies, 12u);
    // The total itself is not pinned to a number, as it depends on how tints are shared out
    // between copies. What matters is that five more frames leave it unchanged.
    const unsigned long made = renderer.canvas().textures().scalings();
    for (int frame = 0; frame < 5; ++frame) ASSERT_TRUE(renderer.render(root_.get(), view_.get()));
    EXPECT_EQ(renderer.stats().copies, 12u);
    EXPECT_EQ(renderer.canvas().textures().scalings(), made) << "no copies made again";
}

TEST_F(FrameShortcutsTest, ScaledCopiesStayWithinTheirBudgetWithoutMakingCopiesEveryFrame) {
    // Twelve still pictures of 100 x 50 pixels on the screen, room for five copies.
    for (int i = 0; i < 12; ++i) {
        // A texture of its own for each sprite, so no two can share a copy. The steps of 8 and 4
        // keep the last one, from (88, 44) to (188, 94), wholly inside the frame.
        Sprite* s = picture(solidTexture(40, 20, Color4B(static_cast<uint8_t>(20 * i), 90, 200, 255)),
                            static_cast<float>(i * 8), static_cast<float>(i * 4));
        s->setScale(2.5f);
        root_->addChild(s);
    }
    TextureStore& store = renderer_.canvas().textures();
    // Set before the first render, so the limit holds from the first copy on: 5 * 20000 = 100000
    // bytes for pictures that would need 240000.
    store.setScaledBudget(5 * 100 * 50 * 4);
    SoftwareRenderer direct;
    direct.canvas().textures().setScaledBudget(0);
    unsigned long made = 0;
    for (int frame = 0; frame < 30; ++frame) {
        render();
        ASSERT_TRUE(direct.render(root_.get(), view_.get()));
        EXPECT_LE(store.scaledBytes(), 5u * 100 * 50 * 4) << "frame " << frame;
        EXPECT_EQ(differingPixels(renderer_, direct), 0) << "frame " << frame;
        // By the fourth frame the copies that fit have been made. Dropping and remaking them in
        // the 26 frames that follow would raise the total above this mark.
        if (frame == 3) made = store.scalings();
    }
    EXPECT_EQ(store.scaledCopies(), 5u);
    EXPECT_EQ(store.scalings(), made)
        << "pictures beyond the budget are scaled as they are drawn, not copied";

    // The pictures with copies leave: the next ones take their room before the old copies expire.
    for (int i = 0; i < 5; ++i) root_->children()[static_cast<std::size_t>(i)]->setVisible(false);
    // Seven pictures are still showing and compete for the five places, so room stays short after
    // the change.
    for (int frame = 0; frame < 4; ++frame) {
        render();
        ASSERT_TRUE(direct.render(root_.get(), view_.get()));
        EXPECT_EQ(differingPixels(renderer_, direct), 0) << "frame " << frame;
    }
    EXPECT_EQ(store.scaledCopies(), 5u);
    // Exactly five more: each freed place is filled once, and the two pictures left over do not
    // push anyone out.
    EXPECT_EQ(store.scalings(), made + 5);
    EXPECT_LE(store.scaledBytes(), 5u * 100 * 50 * 4);

    // A smaller budget drops what does not fit it.
    store.setScaledBudget(100 * 50 * 4 - 1);
    // The new budget is one byte short of a single 20000-byte copy, so none fits, and they are
    // gone at once, before another frame is drawn.
    EXPECT_EQ(store.scaledBytes(), 0u);
    render();
    // direct was not drawn again: the screen has not changed, so its last frame is still the right
    // reference.
    EXPECT_EQ(differingPixels(renderer_, direct), 0);
}

struct At {
    int x, y;  // frame pixel, from the top left
    Color4B want;
    int tolerance;
};

// A screen, the exact number of pixels its frame may clear, and sample pixels to check. The count
// shows whether work was spared, the samples whether the picture is still right.
struct ClearCase {
    const char* name;
    float designW, designH;                 // the design shown in the 200 x 100 frame
    std::function<void(Node* root)> build;  // what the second frame shows
    unsigned long cleared;                  // pixels the second frame clears
    std::vector<At> probes;
};

TEST_F(FrameShortcutsTest, AFrameIsClearedWhereverItsFirstPictureDoesNotCoverIt) {
    const Color4B kBlack(0, 0, 0, 255);
    const ClearCase cases[] = {
        {"an opaque picture over the whole frame spares the clear",
         200,
         100,
         [](Node* root) {
             // 100 x 50 doubled covers all 200 x 100 pixels. The probes sit in opposite corners,
             // where a picture falling a pixel short would show.
             Sprite* s = picture(solidTexture(100, 50, Color4B(0, 200, 0, 255)), 0, 0);
             s->setScale(2);
             root->addChild(s);
         },
         0,
         {{0, 0, Color4B(0, 200, 0, 255), 0}, {199, 99, Color4B(0, 200, 0, 255), 0}}},
        {"an opaque colour layer over the whole frame spares it too",
         200,
         100,
         [](Node* root) { root->addChild(ColorLayer::create(Color4B(0, 0, 200, 255), 200, 100)); },
         0,
         {{100, 50, Color4B(0, 0, 200, 255), 0}}},
        {"an opaque colour layer under an opaque full-frame picture is never filled",
         200,
         100,
         [](Node* root) {
             root->addChild(ColorLayer::create(Color4B(0, 0, 200, 255), 200, 100));
             Sprite* s = picture(solidTexture(80, 40, Color4B(0, 200, 0, 255)), 0, 0);
             s->setScale(2.5f);
             root->addChild(s);
         },
         0,
         {{0, 0, Color4B(0, 200, 0, 255), 0}, {199, 99, Color4B(0, 200, 0, 255), 0}}},
        {"an opaque colour layer under a smaller picture shows around it",
         200,
         100,
         [](Node* root) {
             root->addChild(ColorLayer::create(Color4B(0, 0, 200, 255), 200, 100));
             // Covers x from 10 to 59 and, counted from the top, rows 50 to 89, so the probe at
             // (20, 80) lies on it and the one at (5, 95) beside it.
             root->addChild(picture(solidTexture(50, 40, Color4B(0, 200, 0, 255)), 10, 10));
         },
         0,
         {{5, 95, Color4B(0, 0, 200, 255), 0}, {20, 80, Color4B(0, 200, 0, 255), 0}}},
        {"a translucent picture over an opaque colour layer blends with the layer",
         200,
         100,
         [](Node* root) {
             root->addChild(ColorLayer::create(Color4B(0, 0, 200, 255), 200, 100));
             Sprite* s = picture(solidTexture(200, 100, Color4B(0, 200, 0, 255)), 0, 0);
             // At 128 of 255 the green gives about 200 * 128 / 255 = 100 and the layer's blue
             // keeps about 200 * 127 / 255 = 100; the tolerance of 1 allows for rounding.
             s->setOpacity(128);
             root->addChild(s);
         },
         0,
         {{100, 50, Color4B(0, 100, 100, 255), 1}}},
        {"the borders of a narrower design are cleared",
         100,
         100,
         [](Node* root) { root->addChild(picture(solidTexture(100, 100, Color4B(0, 200, 0, 255)), 0, 0)); },
         2 * 50 * 100,
         {{10, 50, kBlack, 0}, {190, 50, kBlack, 0}, {100, 50, Color4B(0, 200, 0, 255), 0}}},
        {"a picture covering part of the frame leaves the rest cleared",
         200,
         100,
         [](Node* root) { root->addChild(picture(solidTexture(50, 40, Color4B(0, 200, 0, 255)), 10, 10)); },
         200 * 100 - 50 * 40,
         {{5, 95, kBlack, 0}, {20, 80, Color4B(0, 200, 0, 255), 0}, {150, 20, kBlack, 0}}},
        {"a translucent picture is laid over a cleared frame",
         200,
         100,
         [](Node* root) {
             Sprite* s = picture(solidTexture(200, 100, Color4B(0, 200, 0, 255)), 0, 0);
             // Being translucent, it lets what lies beneath show, so covering the whole frame does
             // not spare the clear.
             s->setOpacity(128);
             root->addChild(s);
         },
         200 * 100,
         {{100, 50, Color4B(0, 100, 0, 255), 1}}},
        {"an empty screen is cleared", 200, 100, [](Node*) {}, 200 * 100, {{100, 50, kBlack, 0}}},
    };
    for (const ClearCase& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<View> view(View::create("clear"));
        view->setFrameSize(Size(kW, kH));
        // ShowAll keeps the design's proportions: 200 x 100 fills the frame, while 100 x 100 is
        // centred at its own size and leaves a border 50 pixels wide on either side.
        view->setDesignResolution(c.designW, c.designH, FitPolicy::ShowAll);
        // The first frame paints everything red, so whatever the second leaves uncleared shows.
        Ref<Node> red(Node::create());
        red->addChild(ColorLayer::create(Color4B(255, 0, 0, 255), c.designW, c.designH));
        Ref<Node> root(Node::create());
        c.build(root.get());
        AutoreleasePool::drain();
        SoftwareRenderer renderer;
        ASSERT_TRUE(renderer.render(red.get(), view.get()));
        // Must be the same renderer as for the red frame, since the second frame starts on the
        // pixels the first one left.
        ASSERT_TRUE(renderer.render(root.get(), view.get()));
        EXPECT_EQ(renderer.stats().cleared, c.cleared);
        for (const At& p : c.probes)
            EXPECT_TRUE(close(renderer.pixel(p.x, p.y), p.want, p.tolerance))
                << "at (" << p.x << ", " << p.y << "): " << str(renderer.pixel(p.x, p.y));
        // The constant is opaque red, alpha in the top byte. No case draws that colour itself, so
        // finding it means a pixel was neither cleared nor covered. Red mixed under a translucent
        // picture would not match it; the probes catch that.
        for (int i = 0; i < kW * kH; ++i)
            ASSERT_NE(renderer.pixels()[i], 0xffff0000u) << "the first frame shows through at pixel " << i;
    }
}

}  // namespace
}  // namespace e2d::test
