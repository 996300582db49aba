// The skeleton node: when it can be created, its size, its skins and what it draws.
//
// draw.json: slots back (root), body (bone at 10,20; attachment x 5; trimmed region), head (bone
// 30 above body, turned 90 degrees, x scale 2; region packed turned), hat (only in the skins "red"
// and "blue"), shape (a mesh), empty, lost (a region the atlas lacks).

#include <cmath>
#include <limits>

#include "SkeletonFixture.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"

namespace skeleton_test {
namespace {

using e2d::Color3B;
using e2d::LogCapture;
using e2d::Rect;
using e2d::Size;
using e2d::SkeletonNode;

using SkeletonNodeTest = SkeletonFixture;

TEST_F(SkeletonNodeTest, CannotBeCreatedFromMissingOrUnusableFiles) {
    e2d::ExpectErrors expectErrors;  // bad data on purpose: its error lines are the point
    const std::string noRegions = scratch("noregions.atlas", "\np.png\nsize: 8,8\n");
    const std::string empty = scratch("empty.atlas", "");
    const std::string notJson = scratch("bad.json", "{\"bones\": [ {");
    struct Case {
        std::string json, atlas;
        float scale;
        const char* logged;
    };
    const Case cases[] = {
        {"missing.json", "timing.atlas", 1, "no file \"missing.json\""},
        {notJson, "timing.atlas", 1, "not valid JSON"},
        {"", "timing.atlas", 1, "no file \"\""},
        {"timing.json", "missing.atlas", 1, "no file \"missing.atlas\""},
        {"timing.json", "", 1, "no file \"\""},
        {"timing.json", empty, 1, "is empty or unreadable"},
        {"timing.json", noRegions, 1, "holds no page with a usable region"},
        {"timing.json", "timing.atlas", 0, "not a positive number"},
        {"timing.json", "timing.atlas", std::numeric_limits<float>::quiet_NaN(), "not a positive number"},
    };
    for (const Case& c : cases) {
        LogCapture::clear();
        EXPECT_EQ(SkeletonNode::create(c.json, c.atlas, c.scale), nullptr) << c.json << " " << c.atlas;
        EXPECT_TRUE(LogCapture::contains(c.logged)) << c.json << " " << c.atlas;
        EXPECT_TRUE(LogCapture::contains("SkeletonNode: no skeleton from")) << c.json << " " << c.atlas;
    }
}

TEST_F(SkeletonNodeTest, ContentSizeIsTheHeaderBoundsAndTheOriginStaysAtThePosition) {
    struct Case {
        const char* json;
        float scale;
        Size size;
        Rect bounds;
    };
    const Case cases[] = {
        {"timing.json", 1.0f, Size(100, 80), Rect(-50, -20, 100, 80)},
        {"timing.json", 0.5f, Size(50, 40), Rect(-25, -10, 50, 40)},
        {"nopictures.json", 1.0f, Size(), Rect()},  // the header gives no size
    };
    for (const Case& c : cases) {
        SkeletonNode* n = add(c.json, "timing.atlas", c.scale);
        ASSERT_NE(n, nullptr) << c.json;
        EXPECT_EQ(n->contentSize(), c.size) << c.json << " " << c.scale;
        EXPECT_TRUE(near(n->bounds(), c.bounds)) << c.json << " " << str(n->bounds());
        EXPECT_EQ(n->anchor(), e2d::Vec2()) << c.json;
        n->setPosition(30, 40);
        EXPECT_EQ(n->toWorld(e2d::Vec2()), e2d::Vec2(30, 40)) << c.json;
    }
}

TEST_F(SkeletonNodeTest, SkinsChooseTheAttachmentsAndTheDefaultSkinFillsIn) {
    SkeletonNode* n = add("draw.json", "draw.atlas");
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->skin(), "");
    EXPECT_EQ(joined(drawnRegions(n)), "back body face");
    struct Case {
        const char* skin;
        bool ok;
        const char* skinAfter;
        const char* drawn;
    };
    const Case cases[] = {
        {"red", true, "red", "back body face hat_red"},
        {"blue", true, "blue", "back body_blue face hat_blue"},  // its own body wins
        {"green", false, "blue", "back body_blue face hat_blue"},
        {"", false, "blue", "back body_blue face hat_blue"},
        {"default", true, "default", "back body face"},
    };
    for (const Case& c : cases) {
        LogCapture::clear();
        EXPECT_EQ(n->setSkin(c.skin), c.ok) << c.skin;
        EXPECT_EQ(n->skin(), c.skinAfter) << c.skin;
        EXPECT_EQ(joined(drawnRegions(n)), c.drawn) << c.skin;
        EXPECT_EQ(LogCapture::contains("has no skin"), !c.ok) << c.skin;
    }
    EXPECT_TRUE(n->hasSkin("red"));
    EXPECT_FALSE(n->hasSkin("green"));
}

TEST_F(SkeletonNodeTest, DrawsTheRegionsInTheSetupPose) {
    SkeletonNode* n = add("draw.json", "draw.atlas");
    ASSERT_NE(n, nullptr);
    RecordingContext ctx = drawOf(n);
    ASSERT_EQ(ctx.calls.size(), 3u);
    struct Want {
        const char* what;
        Rect src;
        Rect box;  // in skeleton space
        Color3B color;
        uint8_t opacity;
    };
    const Want want[] = {
        // Slot colour ff000080 times attachment colour ffffff80.
        {"back", Rect(0, 0, 100, 50), Rect(-50, -25, 100, 50), Color3B(255, 0, 0), 64},
        // Bone (10, 20) plus x 5; the kept 30x16 sits 4, 2 into the 40x20 picture.
        {"body", Rect(100, 0, 30, 16), Rect(-1, 12, 30, 16), Color3B(255, 255, 255), 255},
        // Bone (10, 50) turned a quarter with x scale 2 along it, the attachment turned back: 20 wide
        // along x, 10 stretched to 20 along y; the region lies turned in the page.
        {"face", Rect(0, 50, 10, 20), Rect(0, 40, 20, 20), Color3B(255, 255, 255), 255},
    };
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& c = ctx.calls[i];
        EXPECT_EQ(c.texture, "draw.png") << want[i].what;
        EXPECT_EQ(c.src, want[i].src) << want[i].what;
        EXPECT_TRUE(near(c.box(), want[i].box)) << want[i].what << " lands at " << str(c.box());
        EXPECT_EQ(c.color, want[i].color) << want[i].what;
        EXPECT_EQ(c.opacity, want[i].opacity) << want[i].what;
    }

    // The turned region is drawn upright: its picture's top (the page rectangle's right edge, the
    // region's x = 10 column) ends up at the top of the box.
    const auto& face = ctx.calls[2];
    e2d::Vec2 rightEdgeMid = face.world.apply(e2d::Vec2(face.dst.maxX(), face.dst.midY()));
    EXPECT_NEAR(rightEdgeMid.x, 10, 1e-3);
    EXPECT_NEAR(rightEdgeMid.y, 60, 1e-3);

    // The node's own place, scale, colour and opacity apply on top.
    n->setPosition(100, 200);
    n->setScale(2);
    n->setColor(Color3B(128, 255, 255));
    n->setOpacity(128);
    RecordingContext moved = drawOf(n);
    ASSERT_EQ(moved.calls.size(), 3u);
    EXPECT_TRUE(near(moved.calls[0].box(), Rect(0, 150, 200, 100))) << str(moved.calls[0].box());
    EXPECT_EQ(moved.calls[0].opacity, 32);
    EXPECT_EQ(moved.calls[1].color, Color3B(128, 255, 255));
    EXPECT_EQ(moved.calls[0].color, Color3B(128, 0, 0));
}

TEST_F(SkeletonNodeTest, TheLoadScaleShrinksWhatIsDrawn) {
    SkeletonNode* n = add("draw.json", "draw.atlas", 0.5f);
    ASSERT_NE(n, nullptr);
    RecordingContext ctx = drawOf(n);
    ASSERT_EQ(ctx.calls.size(), 3u);
    EXPECT_TRUE(near(ctx.calls[0].box(), Rect(-25, -12.5f, 50, 25))) << str(ctx.calls[0].box());
    EXPECT_TRUE(near(ctx.calls[1].box(), Rect(-0.5f, 6, 15, 8))) << str(ctx.calls[1].box());
    EXPECT_EQ(ctx.calls[1].src, Rect(100, 0, 30, 16));  // the same pixels
}

TEST_F(SkeletonNodeTest, WhatCannotBeDrawnIsLeftOutAndAMissingRegionIsLoggedOnce) {
    SkeletonNode* n = add("draw.json", "draw.atlas");
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->pieceCount(), 3u);  // not the mesh, the empty slot or the lost region
    EXPECT_EQ(LogCapture::count("no region \"lost\""), 1);
    n->setSkin("red");
    n->setSkin("blue");
    EXPECT_EQ(LogCapture::count("no region \"lost\""), 1);

    // A skeleton without anything drawable draws nothing, and still plays.
    SkeletonNode* bare = add("nopictures.json", "timing.atlas");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->pieceCount(), 0u);
    EXPECT_TRUE(drawOf(bare).calls.empty());
    bare->setAnimation(0, "wait", false);
    frames(15);
    ASSERT_EQ(bare->firedEvents().size(), 1u);
    EXPECT_EQ(bare->firedEvents()[0].event.name, "go");
}

TEST_F(SkeletonNodeTest, MissingPagePicturesArePlaceholdersOfThePageSizeHeldByTheNode) {
    SkeletonNode* n = add("draw.json", "draw.atlas");
    ASSERT_NE(n, nullptr);
    e2d::TextureCache& cache = e2d::TextureCache::instance();
    for (const auto& [path, size] : {std::pair<const char*, Size>{"draw.png", Size(256, 128)},
                                     std::pair<const char*, Size>{"extra.png", Size(64, 64)}}) {
        e2d::Texture* t = cache.find(path);
        ASSERT_NE(t, nullptr) << path;
        EXPECT_TRUE(t->isPlaceholder()) << path;
        EXPECT_EQ(t->size(), size) << path;
    }
    cache.removeUnusedTextures();
    EXPECT_TRUE(cache.contains("draw.png"));  // the node holds its pages
    n->removeFromParent();
    frames(1);
    cache.removeUnusedTextures();
    EXPECT_FALSE(cache.contains("draw.png"));
}

TEST_F(SkeletonNodeTest, ActionsRunOnTheNodeCanSwitchItsAnimations) {
    SkeletonNode* n = timing();
    n->setAnimation(0, "loop", true);
    n->runAction(e2d::Sequence::create(
        {e2d::Delay::create(1.0f), e2d::Call::create([n] { n->setAnimation(0, "intro", false); })}));
    frames(59);
    EXPECT_EQ(n->currentAnimation(0), "loop");
    frames(1);
    EXPECT_EQ(n->currentAnimation(0), "intro");
}

}  // namespace
}  // namespace skeleton_test
