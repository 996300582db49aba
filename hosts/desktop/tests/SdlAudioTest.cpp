// The desktop's sound output on SDL's dummy audio driver (no device needed): what the game asks of
// the audio engine reaches the mixer as music and channels that play, loop, stop, pause and go on.

#include "hosts/desktop/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "app/TandrelEntry.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/storage/Files.h"
#include "hosts/headless/HeadlessHost.h"

namespace {

using e2d::Audio;
using e2d::LogCapture;
using e2d::host::SdlAudio;

// Audio, Files and the log are shared by the whole process, so each test starts from a reset and
// hands back the roots it found. Sounds are read from the source tree and the built pack.
class SdlAudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        // Read before the reset, and put back after the one in TearDown.
        savedRoot_ = files().defaultRoot();
        savedPack_ = files().packRoot();
        files().reset();
        files().setDefaultRoot(E2D_SOURCE_ROOT);
        files().setPackRoot(e2d::host::BootOptions::defaultPackRoot());
        files().addSearchPath("res");
        audio().reset();
        LogCapture::clear();
    }
    void TearDown() override {
        // Audio has owned the mixer since plugIn(). It is taken out first, so the resets below no
        // longer reach it.
        audio().setBackend(nullptr);
        audio().setOutputPaused(false);
        audio().reset();
        files().reset();
        files().setDefaultRoot(savedRoot_);
        files().setPackRoot(savedPack_);
        ::unsetenv("SDL_AUDIODRIVER");
    }
    static Audio& audio() { return Audio::instance(); }
    static e2d::Files& files() { return e2d::Files::instance(); }
    // Plugs the mixer in; false when SDL cannot open even its dummy output.
    bool plugIn() {
        std::unique_ptr<SdlAudio> out = SdlAudio::open();
        if (!out) return false;
        // Ownership moves to Audio, so the tests look at the mixer through SDL_mixer's own calls
        // and not through this object.
        audio().setBackend(std::move(out));
        return true;
    }
    // With -1 the mixer answers with the number of playing channels. A paused channel still counts
    // as playing, and music is not a channel.
    static int playingChannels() { return Mix_Playing(-1); }
    static int pausedChannels() { return Mix_Paused(-1); }
    std::string savedRoot_, savedPack_;
};

TEST_F(SdlAudioTest, MusicAndLoopingEffectsPlayAndStop) {
    ASSERT_TRUE(plugIn()) << "SDL's dummy audio driver did not open";
    audio().playMusic("sounds/bgm_title.ogg", true);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    // The effects loop so that none ends by itself and the channel counts change just where the
    // test changes them.
    unsigned polish = audio().playEffect("sounds/polish.ogg", true);
    unsigned water = audio().playEffect("sounds/water.ogg", true);
    EXPECT_EQ(playingChannels(), 2);
    // The id from playEffect() picks out one sound; the other must go on, so one channel is left.
    audio().stopEffect(polish);
    EXPECT_EQ(playingChannels(), 1);
    audio().playMusic("sounds/bgm_hall.ogg", true);  // replaces the title's music
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    audio().stopMusic();
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    audio().stopAllEffects();
    EXPECT_EQ(playingChannels(), 0);
    (void)water;
    EXPECT_FALSE(LogCapture::contains("stays silent")) << "every built file plays";
}

TEST_F(SdlAudioTest, VolumesReachTheMixer) {
    ASSERT_TRUE(plugIn());
    audio().setMusicVolume(0.5f);
    // With -1 the mixer reports its volume and changes nothing. Its full volume is 128, so 0.5
    // must arrive as 64.
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
    audio().setEffectsVolume(0.25f);
    audio().playEffect("sounds/rag.ogg", true);
    int channel = -1;
    // The id from playEffect() is not taken for a mixer channel, so the channel is looked up by
    // what plays. Mix_AllocateChannels(-1) gives the number of channels without changing it.
    for (int c = 0; c < Mix_AllocateChannels(-1); ++c)
        if (Mix_Playing(c)) channel = c;
    ASSERT_GE(channel, 0);
    // The volume was set before the effect began, so a new channel must start with it: a quarter
    // of 128 is 32.
    EXPECT_EQ(Mix_Volume(channel, -1), MIX_MAX_VOLUME / 4);
    audio().setEffectsVolume(0.0f);
    // A later change must also reach the channel that is already playing.
    EXPECT_EQ(Mix_Volume(channel, -1), 0);
}

// The window out of front: everything holds, sounds started meanwhile wait, and all go on.
TEST_F(SdlAudioTest, PausedOutputHoldsEverySoundAndGoesOn) {
    ASSERT_TRUE(plugIn());
    audio().playMusic("sounds/bgm_station.ogg", true);
    audio().playEffect("sounds/duster.ogg", true);
    audio().setOutputPaused(true);
    EXPECT_EQ(Mix_PausedMusic(), 1);
    EXPECT_EQ(pausedChannels(), 1);
    audio().playEffect("sounds/wiring.ogg", true);
    EXPECT_EQ(pausedChannels(), 2) << "started while paused, it waits";
    // Replacing the music while the output is held must not let the new piece sound.
    audio().playMusic("sounds/bgm_hall.ogg", true);
    EXPECT_EQ(Mix_PausedMusic(), 1);
    audio().setOutputPaused(false);
    EXPECT_EQ(Mix_PausedMusic(), 0);
    EXPECT_EQ(pausedChannels(), 0);
    // The duster and the wiring: both loop, and holding them stopped neither.
    EXPECT_EQ(playingChannels(), 2);
}

TEST_F(SdlAudioTest, AFileTheMixerCannotReadIsNotedOnce) {
    ASSERT_TRUE(plugIn());
    std::string bad = std::string(E2D_TEST_BINARY_DIR) + "/not-a-sound.ogg";
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before the mixer opens the file.
    std::ofstream(bad) << "this is no sound";
    audio().playEffect(bad);
    audio().playEffect(bad);
    audio().playMusic(bad);
    EXPECT_EQ(playingChannels(), 0);
    // Three requests, two as an effect and one as music, leave one line: the file is remembered as
    // unreadable for both uses.
    EXPECT_EQ(LogCapture::count("not-a-sound.ogg stays silent"), 1);
    std::remove(bad.c_str());
}

// The game itself through the mixer: the title's music, and the sound switch that silences it and
// brings it back.
TEST_F(SdlAudioTest, TheTitlesMusicAndItsSoundSwitch) {
    // The mixer goes in before the host starts, so the game's first sound already reaches it.
    ASSERT_TRUE(plugIn());
    e2d::host::HeadlessHost host([] { tandrelEntry(nullptr); });
    ASSERT_TRUE(host.runUntil([&] { return host.find("Btn_SoundOn") != nullptr; }, 5.0));
    host.advance(1.0);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    // The button shows the present state: tapping the one for "on" switches the sound off, and the
    // other one then brings it back.
    ASSERT_TRUE(host.tap("Btn_SoundOn"));
    host.step();
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    ASSERT_TRUE(host.tap("Btn_SoundOff"));
    host.step();
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_FALSE(LogCapture::contains("not found")) << "every sound of the title is built";
}

TEST_F(SdlAudioTest, NoAudioOutputIsOneLineAndNoFailure) {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    // The unknown driver replaces the dummy one from SetUp, and open() answers null without
    // throwing. Nothing is plugged in here.
    EXPECT_EQ(SdlAudio::open(), nullptr);
    EXPECT_EQ(LogCapture::count("so the game plays without sound"), 1);
    // SetUp emptied the log, so this also proves that no second line came with the first.
    EXPECT_EQ(LogCapture::lines().size(), 1u);
}

}  // namespace
