// Every sound the game and the mini games ask for, as the build made it: found through the game's
// own search paths, decoded by a real decoder, and within the rules every sound keeps: its length,
// a loop that joins without a click, a one-shot that starts and ends in silence, one loudness and
// no clipping.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "app/TandrelEntry.h"
#include "core/SoundList.h"
#include "engine/storage/Files.h"
#include "hosts/headless/HeadlessHost.h"
#include "tools/soundgen/Level.h"
#include "tools/soundgen/OggFile.h"

namespace {

using e2d::host::HeadlessHost;

enum class Kind { Music, Loop, Effect };

struct Rules {
    double shortest, longest;
    bool loops;
};

Rules rulesOf(Kind kind) {
    switch (kind) {
        case Kind::Music:
            return {20, 40, true};
        case Kind::Loop:
            return {0.1, 1.5, true};
        case Kind::Effect:
            break;
    }
    return {0.1, 1.5, false};
}

// A loop's jump from its last sample to its first is no bigger than the largest jump inside it, and
// it starts with no bigger a step than most of its own. A one-shot's first and last samples are
// silent but for the encoder's small error.
constexpr double kSilent = 0.03;
constexpr double kLoudnessTolerance = 2.0;  // dB
constexpr double kNeverAbove = 0.95;        // the ceiling the build levels to, plus the encoder's overshoot

// Decodes a file and checks it against the rules of its kind; "" when it keeps them all.
std::string check(const std::string& file, Kind kind) {
    const std::string path = e2d::Files::instance().fullPath(file);
    if (path.empty()) return "not in the built pack";
    soundgen::Decoded d;
    if (!soundgen::readOgg(path, d)) return path + " does not decode";
    if (d.samples.empty()) return "no samples";
    const Rules rules = rulesOf(kind);
    std::string problems;
    auto fail = [&](const std::string& what) { problems += (problems.empty() ? "" : "; ") + what; };
    if (d.seconds() < rules.shortest || d.seconds() > rules.longest)
        fail("lasts " + std::to_string(d.seconds()) + " s");
    soundgen::Levels levels = soundgen::measure(d.samples, d.rate);
    if (levels.peak > kNeverAbove) fail("peak " + std::to_string(levels.peak));
    if (std::fabs(levels.loudness - soundgen::kTargetLoudness) > kLoudnessTolerance)
        fail("loudness " + std::to_string(levels.loudness) + " dBFS");
    soundgen::Seam seam = soundgen::seam(d.samples);
    char numbers[120];
    std::snprintf(numbers, sizeof numbers, " (first %.4f, last %.4f, steps up to %.4f, most under %.4f)",
                  d.samples.front(), d.samples.back(), seam.inside, seam.usual);
    if (rules.loops) {
        if (seam.across > seam.inside) fail("clicks at its loop point");
        if (std::fabs(d.samples.front()) > seam.usual) fail("starts with a click");
    } else if (std::fabs(d.samples.front()) > kSilent || std::fabs(d.samples.back()) > kSilent) {
        fail("starts or ends with a click");
    }
    return problems.empty() ? problems : problems + numbers;
}

class ShippedSoundsTest : public ::testing::Test {
  protected:
    HeadlessHost host{[] { tandrelEntry(nullptr); }};
};

TEST_F(ShippedSoundsTest, EverySoundRecordHasItsBuiltFile) {
    const std::vector<Sound>& sounds = SoundList::getInstance()->getSounds();
    ASSERT_EQ(sounds.size(), 38u);
    for (const Sound& s : sounds) {
        Kind kind = s.getIsMusic() ? Kind::Music : s.getIsLoop() ? Kind::Loop : Kind::Effect;
        EXPECT_EQ(check(s.soundFile(), kind), "") << s.getSoundID() << " " << s.soundFile();
    }
}

// The mini games play these by name, "Minigames/Sound/" + stem + ".ogg".
TEST_F(ShippedSoundsTest, EveryMiniGameSoundHasItsBuiltFile) {
    const struct {
        const char* stem;
        Kind kind;
    } sounds[] = {
        {"catmiaomiao", Kind::Effect},  {"coin1", Kind::Effect},        {"coin2", Kind::Effect},
        {"decreasetime", Kind::Effect}, {"increasetime", Kind::Effect}, {"escape", Kind::Effect},
        {"hit1", Kind::Effect},         {"hit2", Kind::Effect},         {"hit3", Kind::Effect},
        {"hit4", Kind::Effect},         {"hitmouse", Kind::Effect},     {"rope", Kind::Loop},
        {"button", Kind::Effect},       {"321", Kind::Effect},          {"go", Kind::Effect},
        {"damage", Kind::Effect},       {"junk", Kind::Effect},         {"catbg", Kind::Music},
        {"fishbg", Kind::Music},        {"mousebg", Kind::Music},       {"gamewin", Kind::Effect},
        {"gameover", Kind::Effect},
    };
    for (const auto& s : sounds) {
        std::string file = std::string("Minigames/Sound/") + s.stem + ".ogg";
        EXPECT_EQ(check(file, s.kind), "") << file;
    }
}

}  // namespace
