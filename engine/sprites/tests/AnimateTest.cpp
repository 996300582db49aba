/*
 * Checks how Animate plays an Animation on a sprite, and how the animation cache keeps animations
 * by key. The fixture cuts a strip into four frames, the tests step the engine at 1/60 s, and
 * shownIndex tells which of the four the sprite shows. With a delay of 0.1 s a frame lasts six
 * steps and one loop 24, which is where the step counts below come from.
 */
#include "engine/sprites/Animate.h"

#include "SpriteFixture.h"
#include "engine/sprites/Animation.h"
#include "engine/sprites/AnimationCache.h"
#include "engine/sprites/Sprite.h"

namespace {

using e2d::Animate;
using e2d::Animation;
using e2d::Sprite;
using e2d::SpriteFrame;
using sprites_test::SpriteFixture;

class AnimateTest : public SpriteFixture {
  protected:
    // The base set-up must run first, since it empties the caches and starts the scene. The 40x10
    // strip gives four 10x10 frames at x = 0, 10, 20 and 30.
    void SetUp() override {
        SpriteFixture::SetUp();
        e2d::Texture* t = textures().load("imgs/strip.png", e2d::Size(40, 10));
        for (int i = 0; i < 4; ++i)
            frames_.push_back(SpriteFrame::create(t, e2d::Rect(static_cast<float>(i * 10), 0, 10, 10)));
    }
    std::vector<SpriteFrame*> frameList() const {
        std::vector<SpriteFrame*> out;
        for (const auto& f : frames_) out.push_back(f.get());
        return out;
    }
    // Index of the displayed frame among the four, or -1 when the sprite shows none of them.
    int shownIndex(const Sprite* s) const {
        for (std::size_t i = 0; i < frames_.size(); ++i)
            if (s->isFrameDisplayed(frames_[i].get())) return static_cast<int>(i);
        return -1;
    }
    // Counted references, so the frames outlive a drain of the autorelease pool in the middle of a
    // test.
    std::vector<e2d::Ref<SpriteFrame>> frames_;
};

// The action must last as long as its animation: 4 frames x 0.1 s x 3 loops = 1.2 s. Zero loops
// count as one, and a negative delay or an empty list gives a duration of zero.
TEST_F(AnimateTest, DurationIsFramesTimesDelayTimesLoops) {
    struct Case {
        std::size_t frames;
        float delay;
        unsigned loops;
        float duration;
    };
    const Case cases[] = {{4, 0.1f, 1, 0.4f}, {4, 0.1f, 3, 1.2f}, {2, 0.25f, 1, 0.5f},
                          {4, 0.1f, 0, 0.4f}, {0, 0.1f, 2, 0.0f}, {4, -1.0f, 1, 0.0f}};
    for (const Case& c : cases) {
        std::vector<SpriteFrame*> list = frameList();
        // Cuts the list to its first entries; a count of zero tests the empty animation.
        list.resize(c.frames);
        Animation* a = Animation::createWithFrames(list, c.delay, c.loops);
        EXPECT_FLOAT_EQ(a->duration(), c.duration) << c.frames << " x " << c.delay << " x " << c.loops;
        EXPECT_NEAR(Animate::create(a)->duration(), c.duration, 1e-6) << c.frames << " x " << c.delay;
    }
}

TEST_F(AnimateTest, ShowsEachFrameInTurnAndEndsOnTheLast) {
    Sprite* s = Sprite::create("imgs/idle.png");
    scene_->addChild(s);
    // Held here because isDone is asked after the sprite has dropped the finished action.
    e2d::Ref<Animate> animate(Animate::create(Animation::createWithFrames(frameList(), 0.1f, 1)));
    s->runAction(animate.get());
    EXPECT_EQ(shownIndex(s), 0) << "the first frame at once";
    EXPECT_EQ(s->contentSize(), e2d::Size(10, 10));

    // Frames of 1/60 s: frame i shows from 6 i frames on.
    struct Step {
        int frames;
        int shown;
    };
    // Looks just before and at each change: after 5 steps still frame 0, after 6 frame 1, after 11
    // still 1, after 12 frame 2, and so on to 24, where the action ends.
    const Step plan[] = {{5, 0}, {1, 1}, {5, 1}, {1, 2}, {5, 2}, {1, 3}, {6, 3}};
    int t = 0;
    for (const Step& st : plan) {
        steps(st.frames);
        t += st.frames;
        EXPECT_EQ(shownIndex(s), st.shown) << "after " << t << " frames";
    }
    EXPECT_TRUE(animate->isDone());
    EXPECT_EQ(s->runningActionCount(), 0u);
    steps(10);
    EXPECT_EQ(shownIndex(s), 3) << "stays on the last frame";
}

TEST_F(AnimateTest, LoopsStartOverFromTheFirstFrame) {
    Sprite* s = Sprite::create();
    scene_->addChild(s);
    s->runAction(Animate::create(Animation::createWithFrames(frameList(), 0.1f, 2)));
    steps(24);  // 0.4 s: the second loop begins
    EXPECT_EQ(shownIndex(s), 0);
    // Step 42 is 18 steps into the second loop, and 18 / 6 = 3.
    steps(18);
    EXPECT_EQ(shownIndex(s), 3);
    steps(6);  // 0.8 s: done
    EXPECT_EQ(shownIndex(s), 3);
    EXPECT_EQ(s->runningActionCount(), 0u);
}

// On a plain node the action logs a line but still takes its full time, so it runs after 23 steps
// and is gone after 24.
TEST_F(AnimateTest, ANodeThatIsNoSpriteOnlyWaits) {
    e2d::Node* n = e2d::Node::create();
    scene_->addChild(n);
    n->runAction(Animate::create(Animation::createWithFrames(frameList(), 0.1f)));
    EXPECT_TRUE(e2d::LogCapture::contains("not a sprite"));
    steps(23);
    EXPECT_EQ(n->runningActionCount(), 1u);
    steps(1);
    EXPECT_EQ(n->runningActionCount(), 0u);
}

TEST_F(AnimateTest, AnEmptyAnimationLeavesTheSpriteAsItWas) {
    Sprite* s = Sprite::createWithFrame(frames_[2].get());
    scene_->addChild(s);
    s->runAction(Animate::create(Animation::createWithFrames({}, 0.1f)));
    steps(2);
    EXPECT_EQ(shownIndex(s), 2);
    EXPECT_EQ(Animate::create(nullptr), nullptr);
}

TEST_F(AnimateTest, TheAnimationCacheFindsByKey) {
    e2d::AnimationCache& cache = e2d::AnimationCache::instance();
    EXPECT_EQ(cache.get("ANI_ZENGYI"), nullptr);
    Animation* up = Animation::createWithFrames(frameList(), 0.1f);
    cache.add(up, "ANI_ZENGYI");
    // Adding null stores nothing under the key.
    cache.add(nullptr, "ANI_JIANYI");
    EXPECT_EQ(cache.get("ANI_ZENGYI"), up);
    EXPECT_EQ(cache.get("ANI_JIANYI"), nullptr);
    // Drains the pool, so from here on only the cache's own reference keeps the animation alive.
    endFrame();
    EXPECT_EQ(cache.get("ANI_ZENGYI")->frameCount(), 4u) << "the cache holds what it keeps";
    Animation* down = Animation::createWithFrames(frameList(), 0.2f);
    // The same key again replaces the entry, so the size stays 1.
    cache.add(down, "ANI_ZENGYI");
    EXPECT_EQ(cache.get("ANI_ZENGYI"), down);
    EXPECT_EQ(cache.size(), 1u);
    cache.remove("ANI_ZENGYI");
    EXPECT_EQ(cache.get("ANI_ZENGYI"), nullptr);
}

}  // namespace
