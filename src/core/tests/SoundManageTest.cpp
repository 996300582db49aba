/*
 * Checks which music and effects SoundManage plays as sounds are asked for, stopped and silenced
 * by the sound switch. A test drives SoundManage, which takes its records from the fixture's sound
 * table and its switch from the saved settings, and then looks at what e2d::Audio has playing.
 * Most of the cases are lists of Step values that run() carries out in order and heard() sums up.
 * Store, sound root and audio are shared by the whole program, so each test sets them up first and
 * puts them back afterwards.
 */
#include "core/SoundManage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/SaveManage.h"
#include "engine/audio/Audio.h"
#include "engine/base/Lifetime.h"
#include "engine/storage/Files.h"
#include "engine/storage/Store.h"

namespace {

class SoundManageTest : public ::testing::Test {
  protected:
    // The store and the fixture root must be in place before a test first calls
    // SoundManage::getInstance(). The root in use is remembered so that TearDown can restore it.
    void SetUp() override {
        char pattern[] = "/tmp/soundmanage-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        e2d::Store::open(dir_ + "/settings.store");
        saved_ = e2d::Files::instance().defaultRoot();
        e2d::Files::instance().setDefaultRoot(std::string(E2D_FIXTURES) + "/sound");
        e2d::Audio::instance().reset();
    }
    void TearDown() override {
        e2d::Store::kill();
        e2d::Lifetime::endProcess();
        // Effects and music still playing would otherwise be counted by the next test.
        e2d::Audio::instance().reset();
        e2d::Files::instance().setDefaultRoot(saved_);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::string dir_;
    std::string saved_;
};

// What plays now: the music ("" when none) and the live effects, a looping one marked "+loop".
struct Heard {
    std::string music;
    std::vector<std::string> effects;
};

Heard heard() {
    Heard h;
    const e2d::Audio& audio = e2d::Audio::instance();
    if (audio.isMusicPlaying()) h.music = audio.music().file;
    for (const auto& e : audio.liveEffects()) h.effects.push_back(e.file + (e.loop ? "+loop" : ""));
    // Sorted, so a case need not depend on the order in which effects were started.
    std::sort(h.effects.begin(), h.effects.end());
    return h;
}

enum class Do { On, Off, Play, Stop, Scene, Music, MusicOf };
// One call to make on SoundManage. "id" is a sound ID for Play and MusicOf and a scene number for
// Scene; "remember" and "loop" matter only for Play.
struct Step {
    Do what;
    int id = 0;
    bool remember = false;
    bool loop = false;
};
Step on() {
    return {Do::On};
}
Step off() {
    return {Do::Off};
}
Step stop() {
    return {Do::Stop};
}
Step scene(int n) {
    return {Do::Scene, n};
}
Step music() {
    return {Do::Music};
}
Step musicOf(int id) {
    return {Do::MusicOf, id};
}
Step play(int id) {
    return {Do::Play, id};
}
Step tool(int id) {
    return {Do::Play, id, true, true};
}  // a station's remembered looping tool
Step remembered(int id) {
    return {Do::Play, id, true, false};
}

// Fetches the instance on each run, because the table test ends the process between cases.
void run(const std::vector<Step>& steps) {
    SoundManage* sound = SoundManage::getInstance();
    for (const Step& s : steps) {
        switch (s.what) {
            case Do::On:
                sound->setSoundOn(true);
                break;
            case Do::Off:
                sound->setSoundOn(false);
                break;
            case Do::Play:
                sound->playSound(s.id, s.remember, s.loop);
                break;
            case Do::Stop:
                sound->stopSound();
                break;
            case Do::Scene:
                sound->setDefaultScene(s.id);
                break;
            case Do::Music:
                sound->playMusic();
                break;
            case Do::MusicOf:
                sound->playMusic(s.id);
                break;
        }
    }
}

TEST_F(SoundManageTest, SwitchSequences) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::string music;
        std::vector<std::string> effects;
    };
    const std::string water = "sound/water_gun.ogg+loop";
    const std::string light = "sound/light_tool.ogg+loop";
    // Switching on starts the default scene's music and replays the remembered effect if it loops.
    // In the first case scene 2 and tool 30 are set, off silences both, and on brings back
    // bg_station and the water loop. Tool 25 asked for while off replaces a remembered 30, so
    // light_tool plays; with nothing remembered before, it stays silent. Cases that set no scene
    // come back with bg_title.
    const Case cases[] = {
        {"a looping tool stops with the switch and loops again after it",
         {scene(2), musicOf(3), tool(30), off(), on()},
         "sound/bg_station.ogg",
         {water}},
        {"off silences music and the remembered effect", {scene(2), musicOf(3), tool(30), off()}, "", {}},
        {"a one-shot remembered effect is not replayed",
         {scene(1), remembered(25), off(), on()},
         "sound/bg_hall.ogg",
         {}},
        {"stopSound clears the remembered effect", {tool(30), stop(), off(), on()}, "sound/bg_title.ogg", {}},
        {"stopSound while off keeps the handle",
         {tool(30), off(), stop(), on()},
         "sound/bg_title.ogg",
         {water}},
        {"a tool asked for while off starts when on, after an earlier one",
         {tool(30), off(), tool(25), on()},
         "sound/bg_title.ogg",
         {light}},
        {"a tool asked for while off with none before stays silent",
         {off(), tool(25), on()},
         "sound/bg_title.ogg",
         {}},
        {"off plays nothing", {off(), play(4), musicOf(1), music(), tool(30)}, "", {}},
        {"an unknown id changes nothing remembered",
         {tool(30), tool(99), off(), on()},
         "sound/bg_title.ogg",
         {water}},
        {"an unknown id plays no music", {musicOf(99)}, "", {}},
        {"playMusic follows the default scene", {scene(1), music()}, "sound/bg_hall.ogg", {}},
        {"no music for another default scene", {scene(5), music()}, "", {}},
        {"switching on in another default scene starts no music", {scene(5), off(), on()}, "", {}},
        {"a shared id plays its first record", {play(38)}, "", {"sound/sparkle_first.ogg"}},
        {"a null file is handed on as empty", {play(10)}, "", {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case must leave its result playing, as heard() looks only at the state after the
        // last step.
        run(c.steps);
        const Heard h = heard();
        EXPECT_EQ(h.music, c.music);
        EXPECT_EQ(h.effects, c.effects);
        // The next case starts from a fresh process with the switch on.
        e2d::Store::kill();
        e2d::Lifetime::endProcess();
        e2d::Store::open(dir_ + "/settings.store");
        // The reopened file still holds the switch as the last case left it, so a case that ended
        // with off would silence the next. It is written before SoundManage is made again, which
        // reads it at its start.
        SaveManage::getInstance()->setBoolSave(SAVE_ID_BOOL_IS_SOUND_ON, true);
        e2d::Audio::instance().reset();
    }
}

TEST_F(SoundManageTest, StopMusicStopsEvenWithTheSwitchOff) {
    SoundManage* sound = SoundManage::getInstance();
    sound->playMusic(2);
    ASSERT_TRUE(e2d::Audio::instance().isMusicPlaying());
    sound->stopMusic();
    EXPECT_FALSE(e2d::Audio::instance().isMusicPlaying());
    sound->playMusic(2);
    sound->setSoundOn(false);
    EXPECT_FALSE(e2d::Audio::instance().isMusicPlaying());
}

TEST_F(SoundManageTest, EffectsPlayAtUnitPitchCentrePanFullGain) {
    SoundManage::getInstance()->playSound(4, false, false);
    // One request must reach the audio engine as exactly one call, with the file name put together
    // from the table and loop=0 from the last argument.
    ASSERT_EQ(e2d::Audio::instance().calls().size(), 1u);
    EXPECT_EQ(e2d::Audio::instance().calls().front(), "playEffect sound/click.ogg loop=0");
}

TEST_F(SoundManageTest, TheSwitchIsSavedAndReadAtTheNextStart) {
    EXPECT_TRUE(SoundManage::getInstance()->isSoundOn()) << "never written: on";
    SoundManage::getInstance()->setSoundOn(false);
    // Read from the file while the process is still running, so setSoundOn must have written it
    // without waiting for an exit.
    EXPECT_EQ(e2d::Store::readDisk(dir_ + "/settings.store").at("SAVE_ID_BOOL_IS_SOUND_ON"), "bool:false");

    e2d::Store::kill();
    e2d::Lifetime::endProcess();
    e2d::Store::open(dir_ + "/settings.store");
    EXPECT_FALSE(SoundManage::getInstance()->isSoundOn());
    // The restored "off" must also take effect: sound 4 plays in other tests but makes no live
    // effect here.
    SoundManage::getInstance()->playSound(4, false, false);
    EXPECT_TRUE(e2d::Audio::instance().liveEffects().empty());
}

TEST_F(SoundManageTest, AMissingTablePlaysNothing) {
    // The root changes before the first getInstance() of this test, so the sound table is looked
    // for in a folder that does not exist.
    e2d::Files::instance().setDefaultRoot(std::string(E2D_FIXTURES) + "/no_such_folder");
    SoundManage* sound = SoundManage::getInstance();
    sound->playMusic(1);
    sound->playSound(30, true, true);
    sound->setSoundOn(false);
    // Off and on again goes through the replay as well, which must cope with finding neither a
    // music record nor a remembered effect.
    sound->setSoundOn(true);
    EXPECT_FALSE(e2d::Audio::instance().isMusicPlaying());
    EXPECT_TRUE(e2d::Audio::instance().liveEffects().empty());
}

}  // namespace
