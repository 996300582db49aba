// The mini games' services object: its clock text, its empty hooks, its sounds under the host's
// switch, its frame animations and the way out of the mini games.

#include <gtest/gtest.h>

#include <string>

#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/AnimationCache.h"
#include "engine/sprites/FrameCache.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/textures/Texture.h"
#include "engine/textures/TextureCache.h"
#include "hosts/headless/HeadlessHost.h"
#include "minigames/MiniGTools.h"

namespace {

using e2d::host::HeadlessHost;

// Checks the services object on a bare app whose launch runs one empty scene, which gives the
// tests an engine, audio and caches without any game. Hooks are function fields on the shared
// tools object: a test fills one, calls the matching method and sees whether the audio or a cache
// changed. The way out is followed frame by frame, because the report, the pop and the texture
// release happen at different moments in that order.
class OneScene : public e2d::App {
  public:
    bool onLaunch() override {
        e2d::Engine::instance().runFirst(e2d::Scene::create());
        return true;
    }
};

// Members are built in the order they are declared, so the host is up before the tools are
// fetched. The pointer is to a shared instance and isn't owned here.
class MiniGToolsTest : public ::testing::Test {
  protected:
    HeadlessHost host{HeadlessHost::entryOf<OneScene>()};
    MiniGTools* tools = MiniGTools::getInstance();
};

// Runs without a host, as the conversion needs only its argument. Whole hours drop out: 3600 gives
// 0:00, and 3661 leaves 61 seconds, so 1:01.
TEST(MiniGToolsClock, IntToTimeWritesMinutesAndTwoDigitSeconds) {
    const struct {
        int seconds;
        const char* text;
    } cases[] = {{0, "0:00"},   {5, "0:05"},   {59, "0:59"},   {60, "1:00"},
                 {120, "2:00"}, {119, "1:59"}, {3600, "0:00"}, {3661, "1:01"}};
    for (const auto& c : cases) EXPECT_EQ(MiniGTools::intToTime(c.seconds), c.text) << c.seconds << " s";
}

TEST_F(MiniGToolsTest, EmptyHooksAnswerFalseAndDoNothing) {
    EXPECT_FALSE(tools->callIsNativeAdLoaded());
    EXPECT_FALSE(tools->callIsRejectPopAndNative());
    EXPECT_FALSE(tools->callIsShowRandomPopAvailable());
    tools->callHideNativeAd();
    tools->callShowLoadingNativeAd();
    tools->callShowNativeAd(host.runningScene());
    // An id of 0 stands for no sound. An unfilled switch counts as off.
    EXPECT_EQ(tools->playEffect(EFFECT_MUSIC_BUTTON, false), 0u) << "no sound switch: silent";
    tools->stopEffect(0);
    // Covers stopEffect(0) as well: neither call may reach the audio object.
    EXPECT_TRUE(e2d::Audio::instance().calls().empty());
    EXPECT_FALSE(e2d::LogCapture::contains("GTools::playEffect"));

    // The hooks are asked at every call, and a filled one answers.
    int asked = 0;
    // Answers false the first time and true the second, so an answer remembered from the first
    // call would fail.
    tools->isNativeAdLoaded = [&] { return ++asked > 1; };
    EXPECT_FALSE(tools->callIsNativeAdLoaded());
    EXPECT_TRUE(tools->callIsNativeAdLoaded());
}

TEST_F(MiniGToolsTest, SoundsPlayOnlyWhileTheHostsSwitchIsOn) {
    bool on = false;
    // The hook captures the flag by reference, so changing it later switches the sound without
    // filling the hook again.
    tools->isSoundEnabled = [&] { return on; };
    e2d::Audio& audio = e2d::Audio::instance();
    // Started directly on the audio object, past the switch, so there is a track that a silenced
    // playBgMusic could wrongly replace.
    audio.playMusic("Minigames/Sound/catbg.ogg", true);

    EXPECT_EQ(tools->playEffect(EFFECT_MUSIC_HIT_MOUSE, false), 0u);
    tools->playBgMusic(EFFECT_MUSIC_MOUSE_BG, true);
    EXPECT_EQ(audio.music().file, "Minigames/Sound/catbg.ogg") << "the music stays as it was";

    on = true;
    const unsigned id = tools->playEffect(EFFECT_MUSIC_HIT_MOUSE, true);
    EXPECT_NE(id, 0u);
    EXPECT_TRUE(e2d::LogCapture::contains("GTools::playEffect SoundId=" + std::to_string(id) + "  , key=10"));
    ASSERT_EQ(audio.liveEffects().size(), 1u);
    EXPECT_EQ(audio.liveEffects()[0].file, "Minigames/Sound/hitmouse.ogg");
    tools->playBgMusic(EFFECT_MUSIC_MOUSE_BG, true);
    EXPECT_EQ(audio.music().file, "Minigames/Sound/mousebg.ogg");
    EXPECT_TRUE(audio.music().loop);

    // Stopping is not gated.
    on = false;
    // A sound started while the switch was on must still be stoppable after it goes off, or it
    // would play on.
    tools->stopEffect(id);
    EXPECT_TRUE(audio.liveEffects().empty());
    tools->stopAllSound();
    EXPECT_FALSE(audio.music().playing);
}

TEST_F(MiniGToolsTest, AddAnimationTakesTheCachedFramesFromOneUpToCountMinusOne) {
    // 4 x 4 pixels at 4 bytes each make the 64 bytes. The frames below cut 2 x 2 quarters out of
    // it.
    e2d::Texture* texture = e2d::Texture::create(4, 4, std::vector<uint8_t>(64, 255));
    e2d::FrameCache& frames = e2d::FrameCache::instance();
    frames.addFrame(e2d::SpriteFrame::create(texture, e2d::Rect(0, 0, 2, 2)), "fish_ani_zengyi_01.png");
    frames.addFrame(e2d::SpriteFrame::create(texture, e2d::Rect(2, 0, 2, 2)), "fish_ani_zengyi_02.png");
    frames.addFrame(e2d::SpriteFrame::create(texture, e2d::Rect(0, 2, 2, 2)), "fish_ani_zengyi_04.png");
    // The count is an upper bound that isn't reached: 5 tries 01 to 04, takes 01 and 02, and stops
    // at the gap although 04 is cached. A count of 1 tries nothing and makes no animation.
    const struct {
        const char* prefix;
        int count;
        bool made;
        std::size_t frames;
    } cases[] = {
        {"fish_ani_zengyi_", 1, false, 0},  // no index to try
        {"fish_ani_zengyi_", 2, true, 1},
        {"fish_ani_zengyi_", 5, true, 2},  // stops at the missing 03
        {"no_such_", 5, false, 0},
    };
    for (const auto& c : cases) {
        // The count is part of the key, so cases sharing a prefix can't find each other's
        // animation in the cache.
        const std::string key = std::string(c.prefix) + std::to_string(c.count);
        EXPECT_EQ(MiniGTools::addAnimation(c.prefix, key, c.count), c.made) << key;
        e2d::Animation* animation = e2d::AnimationCache::instance().get(key);
        EXPECT_EQ(animation != nullptr, c.made) << key;
        if (!animation) continue;
        EXPECT_EQ(animation->frameCount(), c.frames) << key;
        EXPECT_FLOAT_EQ(animation->delayPerFrame(), 0.1f);
        EXPECT_EQ(animation->loops(), 1u);
    }
}

TEST_F(MiniGToolsTest, LeavingReportsOnceThenPopsAndReleasesTexturesAfterThePop) {
    e2d::Engine& engine = e2d::Engine::instance();
    e2d::Scene* host_scene = host.runningScene();
    engine.pushScene(e2d::Scene::create());
    // A pushed scene takes its place on the next frame, so the count is right only after this
    // step.
    host.step();
    ASSERT_EQ(host.sceneCount(), 2u);
    // Loaded into the cache but used by nothing on screen, so the cleanup is free to drop it.
    e2d::TextureCache::instance().load("Minigames/unused.png");
    ASSERT_TRUE(e2d::TextureCache::instance().contains("Minigames/unused.png"));

    int calls = 0, result = -1;
    tools->SetResultCallback([&](int r) {
        ++calls;
        result = r;
    });
    tools->returnGameMainScene(MINI_GAME_RESULT_WON);
    // The callback has already run when the call returns, before the pop, which takes the next
    // frame.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(result, 1);
    EXPECT_FALSE(tools->hasResultCallback()) << "used up";
    host.step();
    EXPECT_EQ(host.runningScene(), host_scene);
    EXPECT_TRUE(e2d::TextureCache::instance().contains("Minigames/unused.png")) << "not before the pop";
    // The first step popped the scene, and this one lets the delayed release run.
    host.step();
    EXPECT_FALSE(e2d::TextureCache::instance().contains("Minigames/unused.png")) << "0.02 s later";

    // A second way out in the same visit finds no callback; still cleans up and pops.
    engine.pushScene(e2d::Scene::create());
    host.step();
    tools->returnGameMainScene(MINI_GAME_RESULT_PLAYED);
    host.step();
    // Still 1, because the callback was dropped after its first use. The pop doesn't depend on
    // having one.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(host.runningScene(), host_scene);
}

}  // namespace
