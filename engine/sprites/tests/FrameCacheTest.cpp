/*
 * Checks the sprite frame cache: reading atlas files into named frames, refusing bad data, and
 * giving names and textures up again. The atlases overlap on the name "shared.png", which lets the
 * tests follow who owns a name when it is added twice and one source is removed. The lifetime
 * tests rely on a chain of references: the cache or a sprite holds a frame, and the frame holds
 * the atlas texture. They drain the autorelease pool before asking the texture cache to clean up,
 * since a pooled reference would hide the result.
 */
#include "engine/sprites/FrameCache.h"

#include "SpriteFixture.h"
#include "engine/base/Lifetime.h"
#include "engine/base/Log.h"
#include "engine/sprites/AnimationCache.h"
#include "engine/sprites/Sprite.h"

namespace {

using e2d::Rect;
using e2d::Size;
using sprites_test::SpriteFixture;

using FrameCacheTest = SpriteFixture;
using Names = std::vector<std::string>;

// The listed names are just the usable frames; the bad entries in the same atlas do not appear.
// "car_03.png" is the trimmed one: 32x32 kept of a 40x40 original, while "car_01.png" has an
// original size equal to its rectangle.
TEST_F(FrameCacheTest, AnAtlasAddsItsFramesOnItsTexture) {
    ASSERT_TRUE(frames().addFramesFromFile("atlas/cars.plist"));
    EXPECT_TRUE(frames().isFileLoaded("atlas/cars.plist"));
    EXPECT_EQ(frames().frameNames("atlas/cars.plist"),
              (Names{"car_01.png", "car_02.png", "car_03.png", "shared.png"}));

    e2d::SpriteFrame* f = frames().frameByName("car_03.png");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->rect(), Rect(64, 0, 32, 32));
    EXPECT_EQ(f->originalSize(), Size(40, 40));
    EXPECT_EQ(f->trimOffset(), e2d::Vec2(4, 2));
    EXPECT_EQ(frames().frameByName("car_01.png")->originalSize(), Size(32, 32));

    // The texture is named beside the atlas; missing here, so a placeholder of the atlas size.
    EXPECT_EQ(f->texture(), textures().find("atlas/cars.png"));
    EXPECT_EQ(f->texture()->size(), Size(128, 64));
    EXPECT_EQ(frames().frameByName("car_01.png")->texture(), f->texture());
}

// A bad entry costs only itself: the add still succeeds, and the log names the skipped frame in
// quotes.
TEST_F(FrameCacheTest, BadFrameEntriesAreSkippedWithALogLine) {
    ASSERT_TRUE(frames().addFramesFromFile("atlas/cars.plist"));
    for (const char* name : {"no_rect.png", "empty_rect.png", "outside.png"}) {
        EXPECT_EQ(frames().frameByName(name), nullptr) << name;
        EXPECT_TRUE(e2d::LogCapture::contains(std::string("\"") + name + "\"")) << name;
    }
}

TEST_F(FrameCacheTest, AbsentNamesGiveNull) {
    EXPECT_EQ(frames().frameByName("car_01.png"), nullptr);
    ASSERT_TRUE(frames().addFramesFromFile("atlas/cars.plist"));
    EXPECT_EQ(frames().frameByName("fish_ani_zengyi_01.png"), nullptr);
    EXPECT_EQ(frames().frameByName(""), nullptr);
}

// Each path fails at a different stage of reading, and the logged text tells which one was
// reached.
TEST_F(FrameCacheTest, FilesThatAreNoAtlasAddNothing) {
    e2d::ExpectErrors expectErrors;  // bad data on purpose: its error lines are the point
    struct Case {
        const char* path;
        const char* logged;
    };
    const Case cases[] = {
        {"atlas/missing.plist", "no file"},
        {"atlas/broken.plist", "not valid JSON"},
        {"atlas/array.plist", "does not hold a JSON object"},
        {"atlas/notexture.plist", "names no texture"},
        {"atlas/frameslist.plist", "no frames object"},
    };
    for (const Case& c : cases) {
        // Without this a message from an earlier case could satisfy the check.
        e2d::LogCapture::clear();
        EXPECT_FALSE(frames().addFramesFromFile(c.path)) << c.path;
        EXPECT_FALSE(frames().isFileLoaded(c.path)) << c.path;
        EXPECT_TRUE(e2d::LogCapture::contains(c.logged)) << c.path;
    }
    EXPECT_EQ(frames().size(), 0u);
    // A refused atlas must not leave a texture behind either.
    EXPECT_EQ(textures().size(), 0u);
}

// The first atlas brings four frames. The second adds one of its own and takes "shared.png" over,
// which makes five. Removing the first then drops only the three names it still owns and leaves
// two.
TEST_F(FrameCacheTest, RemovingAnAtlasRemovesExactlyItsFrames) {
    ASSERT_TRUE(frames().addFramesFromFile("atlas/cars.plist"));
    ASSERT_TRUE(frames().addFramesFromFile("atlas/other.plist"));
    EXPECT_TRUE(frames().addFramesFromFile("atlas/cars.plist")) << "a second add is harmless";
    EXPECT_EQ(frames().atlasOf("shared.png"), "atlas/other.plist") << "the later atlas takes the name over";
    EXPECT_EQ(frames().size(), 5u);

    frames().removeFramesFromFile("atlas/cars.plist");
    EXPECT_FALSE(frames().isFileLoaded("atlas/cars.plist"));
    EXPECT_EQ(frames().frameByName("car_01.png"), nullptr);
    ASSERT_NE(frames().frameByName("shared.png"), nullptr);
    // The 8x8 rectangle shows that the surviving frame is the second atlas's, not the first one's
    // under the same name.
    EXPECT_EQ(frames().frameByName("shared.png")->rect(), Rect(0, 0, 8, 8));
    EXPECT_EQ(frames().loadedFiles(), (Names{"atlas/other.plist"}));

    // Removing a file that was not added changes nothing.
    frames().removeFramesFromFile("atlas/never_added.plist");
    EXPECT_EQ(frames().size(), 2u);

    ASSERT_TRUE(frames().addFramesFromFile("atlas/cars.plist")) << "added again after removal";
    EXPECT_NE(frames().frameByName("car_01.png"), nullptr);
}

// Follows the texture through its holders: first the cached frames, then a single sprite, then
// nobody.
TEST_F(FrameCacheTest, FramesHoldTheirAtlasTexture) {
    ASSERT_TRUE(frames().addFramesFromFile("atlas/cars.plist"));
    // Lets go of what the pool still holds, so the texture can stay only because the frames refer
    // to it.
    endFrame();
    textures().removeUnusedTextures();
    EXPECT_TRUE(textures().contains("atlas/cars.png")) << "the frames still use it";

    // A sprite showing a frame keeps the texture after its atlas goes.
    e2d::Ref<e2d::Sprite> shown(e2d::Sprite::createWithFrameName("car_02.png"));
    frames().removeFramesFromFile("atlas/cars.plist");
    endFrame();
    textures().removeUnusedTextures();
    EXPECT_TRUE(textures().contains("atlas/cars.png"));

    // The pool was drained above, so this is the sprite's last reference. Its frame and the
    // texture go with it, and the next clean-up can drop the texture.
    shown.reset();
    textures().removeUnusedTextures();
    EXPECT_FALSE(textures().contains("atlas/cars.png"));
}

// Runs twice because the caches must be emptied at each process end, also after they have been
// filled again, and not just the first time.
TEST_F(FrameCacheTest, EveryProcessEndEmptiesTheCaches) {
    for (int run = 0; run < 2; ++run) {
        e2d::Files::instance().setSearchPaths({E2D_FIXTURES});  // the process end drops them too
        ASSERT_TRUE(frames().addFramesFromFile("atlas/cars.plist"));
        e2d::AnimationCache::instance().add(
            e2d::Animation::createWithFrames({frames().frameByName("car_01.png")}, 0.1f), "ANI");
        e2d::Lifetime::endProcess();
        EXPECT_EQ(frames().size(), 0u) << "run " << run;
        EXPECT_FALSE(frames().isFileLoaded("atlas/cars.plist")) << "run " << run;
        EXPECT_EQ(e2d::AnimationCache::instance().get("ANI"), nullptr) << "run " << run;
    }
}

// Ownership of "shared.png" goes from the single add to the atlas and back. Removing the atlas
// must then spare it, and the 2x2 rectangle proves that the last frame added is the one kept.
TEST_F(FrameCacheTest, FramesAddedOneByOneStayWhenAtlasesGo) {
    e2d::Texture* t = textures().load("imgs/loose.png");
    frames().addFrame(e2d::SpriteFrame::create(t, Rect(0, 0, 4, 4)), "shared.png");
    // A null frame is ignored and leaves no entry under its name.
    frames().addFrame(nullptr, "nothing.png");
    ASSERT_TRUE(frames().addFramesFromFile("atlas/cars.plist"));  // takes "shared.png" over
    frames().addFrame(e2d::SpriteFrame::create(t, Rect(0, 0, 2, 2)), "shared.png");  // and back
    frames().removeFramesFromFile("atlas/cars.plist");
    ASSERT_NE(frames().frameByName("shared.png"), nullptr);
    EXPECT_EQ(frames().frameByName("shared.png")->rect(), Rect(0, 0, 2, 2));
    EXPECT_EQ(frames().frameByName("nothing.png"), nullptr);
    frames().removeFrame("shared.png");
    EXPECT_EQ(frames().size(), 0u);
}

}  // namespace
