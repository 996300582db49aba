/*
 * Checks the sprite from creation to drawing: its picture and size, how long it keeps textures in
 * the cache, what happens without a picture, how subclasses start, and which quad it draws. Files
 * missing from the fixtures come back as 64x64 placeholders, so most tests need no real images.
 * The drawing tests call draw directly on a RecordingContext with the identity transform, which
 * makes the recorded rectangles plain node space. The cars atlas supplies an untrimmed and a
 * trimmed frame.
 */
#include "engine/sprites/Sprite.h"

#include "RecordingContext.h"
#include "SpriteFixture.h"

namespace {

using e2d::Rect;
using e2d::Size;
using e2d::Sprite;
using e2d::Vec2;
using sprites_test::RecordingContext;
using sprites_test::SpriteFixture;

using SpriteTest = SpriteFixture;

TEST_F(SpriteTest, AFileSpriteShowsItsPictureAtItsOwnSize) {
    Sprite* s = Sprite::create("imgs/common/ui_common_2.png");
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->texture(), nullptr);
    EXPECT_TRUE(s->texture()->isPlaceholder());
    EXPECT_EQ(s->texture()->label(), "ui_common_2");
    EXPECT_EQ(s->contentSize(), Size(64, 64));
    EXPECT_EQ(s->anchor(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(s->texture(), textures().load("imgs/common/ui_common_2.png")) << "through the cache";
}

// Three textures are loaded: one shown by a sprite that stays, one by a sprite that leaves, and
// one by nobody. Only the first may survive the clean-up.
TEST_F(SpriteTest, TheCacheKeepsWhatALiveSpriteShows) {
    scene_->addChild(Sprite::create("imgs/shown.png"));
    Sprite* leaving = Sprite::create("imgs/leaving.png");
    scene_->addChild(leaving);
    textures().load("imgs/unused.png");
    // Until the pool is drained it also holds the new sprites, and removing one from its parent
    // would not destroy it.
    endFrame();

    // Number of users the cache reports for a path, or -1 when the path is not cached. The cache's
    // own hold is not counted, which is why the unused picture gives 0.
    auto users = [](const std::string& path) {
        for (const auto& [p, n] : e2d::TextureCache::instance().entries())
            if (p == path) return static_cast<int>(n);
        return -1;
    };
    EXPECT_EQ(users("imgs/shown.png"), 1);
    EXPECT_EQ(users("imgs/unused.png"), 0);

    leaving->removeFromParent();
    endFrame();
    textures().removeUnusedTextures();
    EXPECT_TRUE(textures().contains("imgs/shown.png"));
    EXPECT_FALSE(textures().contains("imgs/leaving.png"));
    EXPECT_FALSE(textures().contains("imgs/unused.png"));
}

// Setting a new picture must drop the sprite's reference to the old one, or the clean-up could not
// remove it.
TEST_F(SpriteTest, ChangingThePictureLetsTheOldOneGo) {
    Sprite* s = Sprite::create("imgs/first.png");
    scene_->addChild(s);
    s->setTexture("imgs/second.png");
    endFrame();
    textures().removeUnusedTextures();
    EXPECT_FALSE(textures().contains("imgs/first.png"));
    EXPECT_TRUE(textures().contains("imgs/second.png"));
}

// Asking for a picture that is not there gives null, but create() without arguments gives a valid
// sprite that records no quad when drawn.
TEST_F(SpriteTest, MissingPicturesGiveNoSprite) {
    EXPECT_EQ(Sprite::createWithFrameName("fish_add_5s.png"), nullptr);
    EXPECT_TRUE(e2d::LogCapture::contains("no sprite frame \"fish_add_5s.png\""));
    EXPECT_EQ(Sprite::createWithFrame(nullptr), nullptr);
    EXPECT_EQ(Sprite::createWithTexture(nullptr), nullptr);
    EXPECT_EQ(Sprite::create(std::string()), nullptr);

    Sprite* empty = Sprite::create();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->texture(), nullptr);
    RecordingContext ctx;
    empty->draw(ctx, e2d::Affine::identity(), 255, e2d::Color3B::WHITE);
    EXPECT_TRUE(ctx.quads.empty());
}

// A game sprite that starts from a frame name, the way subclasses are written.
class HookSprite : public Sprite {
  public:
    // Follows the same ownership steps as Sprite's own create functions: release on failure,
    // autorelease on success.
    static HookSprite* create() {
        auto* s = new HookSprite();
        if (!s->initWithFrameName("car_01.png")) {
            s->release();
            return nullptr;
        }
        s->autorelease();
        return s;
    }
};

// One whose own init starts from a frame.
class TimeFishSprite : public Sprite {
  public:
    // The result of init is not looked at, so without the frame this still gives a sprite, just
    // one with no picture.
    static TimeFishSprite* create() {
        auto* s = new TimeFishSprite();
        s->init();
        s->autorelease();
        return s;
    }
    // initWithFrameName calls Sprite::init by its qualified name. A virtual call there would come
    // back here and recurse without end.
    bool init() override { return initWithFrameName("car_02.png"); }
};

// Before the atlas is loaded the two classes differ: one create gives a sprite without a picture,
// the other null. Afterwards both show their frames.
TEST_F(SpriteTest, SubclassesStartFromAFrameName) {
    ASSERT_NE(TimeFishSprite::create(), nullptr);
    EXPECT_EQ(HookSprite::create(), nullptr);
    ASSERT_TRUE(frames().addFramesFromFile("atlas/cars.plist"));
    HookSprite* hook = HookSprite::create();
    ASSERT_NE(hook, nullptr);
    EXPECT_EQ(hook->spriteFrame(), frames().frameByName("car_01.png"));
    EXPECT_EQ(hook->contentSize(), Size(32, 32));
    EXPECT_EQ(TimeFishSprite::create()->spriteFrame(), frames().frameByName("car_02.png"));
}

TEST_F(SpriteTest, DrawsItsRectangleOverItsContent) {
    ASSERT_TRUE(frames().addFramesFromFile("atlas/cars.plist"));
    // The size given here is the one the texture gets, and the expected rectangles of the first
    // three cases rest on it.
    e2d::Texture* picture = textures().load("imgs/picture.png", Size(64, 32));
    struct Case {
        const char* what;
        // A function rather than a sprite, so the sprite is made only when its case runs.
        std::function<Sprite*()> make;
        Size content;
        Rect src, dst;
    };
    const Case cases[] = {
        {"whole texture", [&] { return Sprite::createWithTexture(picture); }, Size(64, 32),
         Rect(0, 0, 64, 32), Rect(0, 0, 64, 32)},
        {"texture rectangle", [&] { return Sprite::createWithTexture(picture, Rect(8, 4, 16, 8)); },
         Size(16, 8), Rect(8, 4, 16, 8), Rect(0, 0, 16, 8)},
        {"stretched",
         [&] {
             Sprite* s = Sprite::createWithTexture(picture);
             s->setContentSize(Size(128, 16));
             return s;
         },
         Size(128, 16), Rect(0, 0, 64, 32), Rect(0, 0, 128, 16)},
        {"frame", [] { return Sprite::createWithFrameName("car_02.png"); }, Size(32, 32), Rect(32, 0, 32, 32),
         Rect(0, 0, 32, 32)},
        // Kept 32x32 at (4, 2) from the top of a 40x40 picture: 6 from the bottom.
        {"trimmed frame", [] { return Sprite::createWithFrameName("car_03.png"); }, Size(40, 40),
         Rect(64, 0, 32, 32), Rect(4, 6, 32, 32)},
        {"trimmed frame stretched",
         [] {
             // Twice the original size on both sides, so the unstretched (4, 6, 32, 32) becomes
             // (8, 12, 64, 64). The trimmed border has to scale along with the kept part.
             Sprite* s = Sprite::createWithFrameName("car_03.png");
             s->setContentSize(Size(80, 80));
             return s;
         },
         Size(80, 80), Rect(64, 0, 32, 32), Rect(8, 12, 64, 64)},
    };
    for (const Case& c : cases) {
        Sprite* s = c.make();
        ASSERT_NE(s, nullptr) << c.what;
        EXPECT_EQ(s->contentSize(), c.content) << c.what;
        RecordingContext ctx;
        // Colour and opacity are unusual values, so the checks below show that they are passed
        // through and not defaulted.
        s->draw(ctx, e2d::Affine::identity(), 128, e2d::Color3B(10, 20, 30));
        ASSERT_EQ(ctx.quads.size(), 1u) << c.what;
        const auto& q = ctx.quads[0];
        EXPECT_EQ(q.texture, s->texture()) << c.what;
        EXPECT_EQ(q.src, c.src) << c.what;
        EXPECT_EQ(q.dst, c.dst) << c.what;
        EXPECT_EQ(q.color, e2d::Color3B(10, 20, 30)) << c.what;
        EXPECT_EQ(q.opacity, 128) << c.what;
    }
}

// Switches from a trimmed frame to an untrimmed one, then to an unknown name, then to no texture,
// and checks that nothing of the earlier picture lingers.
TEST_F(SpriteTest, FramesAndTexturesReplaceEachOther) {
    ASSERT_TRUE(frames().addFramesFromFile("atlas/cars.plist"));
    Sprite* s = Sprite::createWithFrameName("car_03.png");
    // The frame cache also holds this frame, so the pointer stays valid after the sprite moves on
    // to another.
    e2d::SpriteFrame* car3 = frames().frameByName("car_03.png");
    EXPECT_TRUE(s->isFrameDisplayed(car3));
    s->setSpriteFrame("car_01.png");
    EXPECT_FALSE(s->isFrameDisplayed(car3));
    EXPECT_EQ(s->contentSize(), Size(32, 32));
    EXPECT_EQ(s->drawRect(), Rect(0, 0, 32, 32)) << "no trim left over from the last frame";

    s->setSpriteFrame("no_such_frame.png");
    EXPECT_EQ(s->spriteFrame(), frames().frameByName("car_01.png")) << "an absent name changes nothing";
    EXPECT_TRUE(e2d::LogCapture::contains("no sprite frame \"no_such_frame.png\""));

    // Null clears the frame as well as the texture, and the content size falls to zero.
    s->setTexture(nullptr);
    EXPECT_EQ(s->spriteFrame(), nullptr);
    EXPECT_EQ(s->contentSize(), Size());
}

}  // namespace
