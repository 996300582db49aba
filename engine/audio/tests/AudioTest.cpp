/*
 * Drives the one Audio instance against real files in a temporary folder and checks it from two
 * sides. calls() and liveEffects() show what the game asked for, while told_ shows what a
 * FakeBackend heard. No backend is attached unless a test plugs one in. The instance, the Files
 * settings and the log capture outlast a single test, so SetUp brings them to a known start.
 */
#include "engine/audio/Audio.h"

#include "engine/base/Lifetime.h"
#include "engine/base/Log.h"
#include "engine/storage/Files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>

namespace {

using e2d::Audio;

// What a real output would have been told.
struct FakeBackend : Audio::Backend {
    // The vector is borrowed and must outlive the backend: detaching it with music or effects
    // running still writes stop lines.
    explicit FakeBackend(std::vector<std::string>* log) : log_(log) {}
    void playMusic(const std::string& p, bool loop) override {
        log_->push_back("music " + p + (loop ? " loop" : ""));
    }
    void stopMusic() override { log_->push_back("stop music"); }
    void playEffect(unsigned h, const std::string& p, bool, float) override {
        log_->push_back("effect " + std::to_string(h) + " " + p);
    }
    void stopEffect(unsigned h) override { log_->push_back("stop effect " + std::to_string(h)); }
    // Not logged: setBackend() and reset() send volumes too, and their lines would get into the
    // expected lists.
    void setVolumes(float, float) override {}
    void setPaused(bool p) override { log_->push_back(p ? "pause" : "go on"); }
    std::vector<std::string>* log_;
};

class AudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/e2d-audio-XXXXXX";
        // mkdtemp replaces the X's in the array itself, so pattern has to be writable and holds
        // the real path afterwards.
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root_ = std::string(pattern) + "/";
        std::filesystem::create_directories(root_ + "res/sound");
        // The content is no real sound; the files just have to exist for fullPath() to find them.
        std::ofstream(root_ + "res/sound/click.ogg") << "ogg";
        std::ofstream(root_ + "res/sound/bgm.ogg") << "ogg";
        // Read before the root is changed, so that TearDown can put it back for other tests in
        // this program.
        savedRoot_ = files().defaultRoot();
        files().reset();
        files().setDefaultRoot(root_);
        files().addSearchPath("res");
        // reset() keeps a plugged-in backend, so it has to be detached by its own call.
        audio().setBackend(nullptr);
        audio().reset();
        e2d::LogCapture::clear();
    }
    void TearDown() override {
        audio().setBackend(nullptr);
        audio().reset();
        files().reset();
        files().setDefaultRoot(savedRoot_);
        // The error_code overload keeps a failed clean-up from throwing out of TearDown.
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    static Audio& audio() { return Audio::instance(); }
    static e2d::Files& files() { return e2d::Files::instance(); }
    std::string root_, savedRoot_;
    std::vector<std::string> told_;  // outlives the backend, which TearDown detaches
};

TEST_F(AudioTest, MusicReplacesTheOneBeforeAndStops) {
    EXPECT_FALSE(audio().isMusicPlaying());
    audio().playMusic("sound/bgm.ogg", true);
    // This file does not exist, yet it replaces the first and counts as playing.
    audio().playMusic("sound/other.ogg");
    Audio::Music m = audio().music();
    EXPECT_EQ(m.file, "sound/other.ogg");
    EXPECT_FALSE(m.loop);
    EXPECT_TRUE(m.playing);
    EXPECT_TRUE(audio().isMusicPlaying());

    audio().preloadMusic("sound/other.ogg");
    audio().stopMusic();
    EXPECT_FALSE(audio().isMusicPlaying());
    EXPECT_EQ(audio().music().file, "sound/other.ogg");
    EXPECT_EQ(audio().preloads(), std::vector<std::string>{"sound/other.ogg"}) << "the data stays loaded";
    // Releases the data though the music is already stopped, since its name is kept.
    audio().stopMusic(true);
    EXPECT_TRUE(audio().preloads().empty()) << "released";
    EXPECT_EQ(audio().calls(),
              (std::vector<std::string>{"playMusic sound/bgm.ogg loop=1", "playMusic sound/other.ogg loop=0",
                                        "preloadMusic sound/other.ogg", "stopMusic release=0",
                                        "stopMusic release=1"}));
}

TEST_F(AudioTest, EffectsHaveDistinctNonZeroHandlesAndStopByHandle) {
    std::set<unsigned> handles;
    for (int i = 0; i < 50; ++i) handles.insert(audio().playEffect("sound/click.ogg"));
    EXPECT_EQ(handles.size(), 50u);
    EXPECT_EQ(handles.count(0), 0u);

    audio().stopAllEffects();
    unsigned a = audio().playEffect("sound/click.ogg", true);
    // There is no such file in the folder; the effect is live and has a handle all the same.
    unsigned b = audio().playEffect("sound/water.ogg", false, 1.2f, -0.5f, 0.3f);
    ASSERT_EQ(audio().liveEffects().size(), 2u);

    std::size_t callsBefore = audio().calls().size();
    audio().stopEffect(0);
    audio().stopEffect(123456);
    EXPECT_EQ(audio().liveEffects().size(), 2u) << "0 and unknown handles do nothing";
    EXPECT_EQ(audio().calls().size(), callsBefore);

    audio().stopEffect(a);
    auto live = audio().liveEffects();
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0].handle, b);
    EXPECT_EQ(live[0].file, "sound/water.ogg");
    EXPECT_FALSE(live[0].loop);
    // The stops of 0 and 123456 added no line, so the first new one sits at index callsBefore.
    EXPECT_EQ(audio().calls()[callsBefore], "stopEffect " + std::to_string(a));
}

TEST_F(AudioTest, OneShotEffectsEndAfterASecondLoopedOnesRunOn) {
    unsigned once = audio().playEffect("sound/click.ogg");
    unsigned looped = audio().playEffect("sound/click.ogg", true);
    audio().update(0.5f);
    audio().update(0.49f);
    EXPECT_EQ(audio().liveEffects().size(), 2u);
    // 0.5 + 0.49 leaves about 0.01 s of the one-shot's second; 0.02 more goes past it.
    audio().update(0.02f);
    auto live = audio().liveEffects();
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0].handle, looped);
    // A negative or NaN step is dropped, and even 100 s does not end a looped effect.
    audio().update(-1.0f);
    audio().update(std::numeric_limits<float>::quiet_NaN());
    audio().update(100.0f);
    EXPECT_EQ(audio().liveEffects().size(), 1u);
    audio().stopEffect(once);  // already over: nothing
}

TEST_F(AudioTest, VolumesAreClamped) {
    struct Case {
        float set, want;
    };
    const Case cases[] = {{0.5f, 0.5f}, {-1.0f, 0.0f}, {2.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 1.0f}};
    for (const Case& c : cases) {
        audio().setMusicVolume(c.set);
        // Mirrored, so the two volumes differ in all cases but 0.5 and a mix-up shows: -1 for
        // music gives 2 for effects, clamped to 0 and 1.
        audio().setEffectsVolume(1.0f - c.set);
        EXPECT_EQ(audio().musicVolume(), c.want) << c.set;
        EXPECT_EQ(audio().effectsVolume(), std::clamp(1.0f - c.set, 0.0f, 1.0f)) << c.set;
    }
    audio().setMusicVolume(0.25f);
    audio().setMusicVolume(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(audio().musicVolume(), 0.25f) << "NaN is skipped";
}

TEST_F(AudioTest, MissingFilesAndEmptyNamesNeverFailAndReachNoBackend) {
    audio().setBackend(std::make_unique<FakeBackend>(&told_));
    unsigned found = audio().playEffect("sound/click.ogg");
    unsigned missing = audio().playEffect("sound/none.ogg");
    unsigned empty = audio().playEffect("");
    EXPECT_NE(missing, 0u);
    EXPECT_NE(empty, 0u);
    // Counts as playing but does not reach the backend, so the next playMusic() sends no "stop
    // music".
    audio().playMusic("");
    audio().playMusic("sound/bgm.ogg");
    audio().stopEffect(missing);
    audio().stopEffect(found);
    EXPECT_EQ(told_, (std::vector<std::string>{
                         "effect " + std::to_string(found) + " " + root_ + "res/sound/click.ogg",
                         "music " + root_ + "res/sound/bgm.ogg", "stop effect " + std::to_string(found)}));
    EXPECT_TRUE(e2d::LogCapture::contains("sound/none.ogg"));
    // Two spaces, because the empty name stands between "playEffect " and " loop=0".
    EXPECT_EQ(audio().calls()[2], "playEffect  loop=0");
}

// Losing the front pauses the output; the game's calls go on as ever, and a backend plugged in
// meanwhile starts paused.
TEST_F(AudioTest, TheOutputPausesAndGoesOnWhereItWas) {
    audio().setBackend(std::make_unique<FakeBackend>(&told_));
    audio().playMusic("sound/bgm.ogg", true);
    audio().setOutputPaused(true);
    audio().setOutputPaused(true);  // already paused: nothing more
    // Started while paused and still passed on at once; holding the sound back is the backend's
    // part.
    unsigned h = audio().playEffect("sound/click.ogg", true);
    EXPECT_TRUE(audio().isMusicPlaying());
    EXPECT_EQ(audio().liveEffects().size(), 1u);
    audio().setOutputPaused(false);
    EXPECT_EQ(told_, (std::vector<std::string>{
                         "music " + root_ + "res/sound/bgm.ogg loop", "pause",
                         "effect " + std::to_string(h) + " " + root_ + "res/sound/click.ogg", "go on"}));
    audio().setOutputPaused(true);
    std::vector<std::string> second;
    // The old backend writes its stops to told_, already compared above. The new one hears neither
    // the running music nor the effect, just the pause.
    audio().setBackend(std::make_unique<FakeBackend>(&second));
    EXPECT_EQ(second, (std::vector<std::string>{"pause"}));
    audio().reset();
    EXPECT_TRUE(audio().isOutputPaused()) << "the device's state, not the process's";
    // reset() leaves the pause in place, so it is lifted by hand or later tests would start
    // paused.
    audio().setOutputPaused(false);
    audio().setBackend(nullptr);  // before `second` goes
}

// A missing file is reported once a process, however often it is played; a new process reports
// it again.
TEST_F(AudioTest, AMissingFileIsLoggedOnceAProcess) {
    for (int i = 0; i < 3; ++i) {
        audio().playEffect("sound/none.ogg", true);
        audio().preloadEffect("sound/none.ogg");
        audio().playMusic("sound/gone.ogg");
        audio().playEffect("");
    }
    EXPECT_EQ(e2d::LogCapture::count("sound/none.ogg"), 1);
    EXPECT_EQ(e2d::LogCapture::count("sound/gone.ogg"), 1);
    EXPECT_EQ(e2d::LogCapture::count("without a file name"), 1);
    // Three rounds of four calls.
    EXPECT_EQ(audio().calls().size(), 12u) << "every call is still recorded";
    audio().reset();
    audio().playEffect("sound/none.ogg");
    // reset() forgets the reported names but not the captured log, so the second report adds to
    // the first.
    EXPECT_EQ(e2d::LogCapture::count("sound/none.ogg"), 2);
}

TEST_F(AudioTest, PreloadsAreListedOnceAndUnloaded) {
    audio().preloadEffect("sound/click.ogg");
    audio().preloadEffect("sound/click.ogg");
    audio().preloadMusic("sound/bgm.ogg");
    // A missing file is listed like the others.
    audio().preloadEffect("sound/missing.ogg");
    EXPECT_EQ(audio().preloads(),
              (std::vector<std::string>{"sound/click.ogg", "sound/bgm.ogg", "sound/missing.ogg"}));
    audio().unloadEffect("sound/click.ogg");
    audio().unloadEffect("never-loaded.ogg");
    EXPECT_EQ(audio().preloads(), (std::vector<std::string>{"sound/bgm.ogg", "sound/missing.ogg"}));
}

TEST_F(AudioTest, ProcessEndStopsEverythingAndStartsHandlesAfresh) {
    audio().setBackend(std::make_unique<FakeBackend>(&told_));
    audio().playMusic("sound/bgm.ogg", true);
    unsigned h = audio().playEffect("sound/click.ogg", true);
    audio().setMusicVolume(0.2f);
    audio().preloadEffect("sound/click.ogg");
    // Runs the hook that instance() registered, which calls reset() but leaves the fake backend
    // attached.
    e2d::Lifetime::endProcess();
    EXPECT_FALSE(audio().isMusicPlaying());
    EXPECT_TRUE(audio().liveEffects().empty());
    EXPECT_TRUE(audio().preloads().empty());
    EXPECT_TRUE(audio().calls().empty());
    EXPECT_EQ(audio().musicVolume(), 1.0f);
    // reset() stops the music before the effects, so the effect's line comes last.
    EXPECT_EQ(told_.back(), "stop effect " + std::to_string(h));
    EXPECT_EQ(audio().playEffect("sound/click.ogg"), 1u);
}

}  // namespace
