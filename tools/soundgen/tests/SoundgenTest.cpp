// The sound maker: what it reads, what it refuses, and what its sounds come out as.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "tools/soundgen/Level.h"
#include "tools/soundgen/OggFile.h"
#include "tools/soundgen/Recipe.h"
#include "tools/soundgen/Synth.h"

namespace {

using namespace soundgen;

// Takes recipe text through the same steps as the command-line tool, short of writing the file:
// parse, render, then finish, which changes the samples in place. A parse error is recorded
// without stopping, so rendering still goes ahead on whatever the parser returned.
std::vector<float> made(const std::string& text) {
    Parsed p = parseRecipe(text);
    EXPECT_TRUE(p.errors.empty()) << (p.errors.empty() ? "" : p.errors[0]);
    std::vector<float> s = render(p.recipe);
    finish(s, kRate, p.recipe.loop);
    return s;
}

// A frequency of 0 is the answer for text that is not a pitch: a letter outside the scale, a
// missing octave or one digit too many. Lower case is accepted. The other values are
// equal-tempered from A4, so C4, nine semitones below, is 440 * 2^(-9/12) = 261.626.
TEST(SoundgenRecipe, PitchNames) {
    struct Case {
        const char* name;
        double hz;
    } cases[] = {{"A4", 440}, {"A5", 880}, {"C4", 261.626}, {"F#3", 184.997}, {"Bb2", 116.541},
                 {"H4", 0},   {"A", 0},    {"C#", 0},       {"Cb44", 0},      {"a4", 440}};
    for (const Case& c : cases) EXPECT_NEAR(pitchFrequency(c.name), c.hz, 0.01) << c.name;
}

// At 120 beats a minute a beat lasts 0.5 s, so 8 beats make 4 s. In the lead the chord fills beats
// 0 to 2 and the rest, with no length given, takes one beat. The repeated A4 then falls on 3 and
// 3.5 and B4 on 4, while the bar line takes no time.
TEST(SoundgenRecipe, ReadsMusicWithGroupsChordsAndRests) {
    Parsed p = parseRecipe(
        "music tempo=120 beats=8   # 4 s\n"
        "voice lead sine gain=0.5\n"
        "voice kick sine freq=55\n"
        "lead: C4+E4+G4:2 - | [ A4:0.5 ]*2 B4:2\n"
        "kick: [ x - ]*4\n");
    // Must be an ASSERT: the lines below index into parts and notes, which a failed parse may
    // leave empty. The message is built only on failure, when errors[0] exists.
    ASSERT_TRUE(p.errors.empty()) << p.errors[0];
    const Recipe& r = p.recipe;
    EXPECT_DOUBLE_EQ(r.length, 4.0);
    ASSERT_EQ(r.parts.size(), 2u);
    const Part& lead = r.parts[0];
    ASSERT_EQ(lead.notes.size(), 4u);  // the rest is not stored
    EXPECT_EQ(lead.notes[0].freqs.size(), 3u);
    EXPECT_DOUBLE_EQ(lead.notes[1].beat, 3.0);
    EXPECT_DOUBLE_EQ(lead.notes[2].beat, 3.5);
    EXPECT_DOUBLE_EQ(lead.notes[3].beat, 4.0);
    // B4 starts on beat 4 and lasts 2, so the part ends on 6; a part may stop short of the music's
    // 8 beats.
    EXPECT_DOUBLE_EQ(lead.end, 6.0);
    ASSERT_EQ(r.parts[1].notes.size(), 4u);
    // One pass of the group is a hit and a rest, 2 beats, so the fourth hit falls on 3 * 2 = 6. An
    // x takes its pitch from the voice's freq.
    EXPECT_DOUBLE_EQ(r.parts[1].notes[3].beat, 6.0);
    EXPECT_DOUBLE_EQ(r.parts[1].notes[0].freqs[0], 55.0);
}

// Each text pairs a faulty recipe with a fragment of the message it must cause. Reworded messages
// have to keep these fragments.
TEST(SoundgenRecipe, RefusesWhatItCannotMake) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"layer sine\n", "no length"},
        {"length 0.5\n", "nothing sounds"},
        {"length 90\nlayer sine\n", "length must be"},
        {"length 1\nlayer hum\n", "unknown wave"},
        {"length 1\nlayer sine gain=loud\n", "gain must be"},
        {"length 1\nlayer sine colour=red\n", "no setting"},
        {"length 1\nlayer sine at=2\n", "starts after the end"},
        {"length 1\nlayer sine freq=Q9\n", "freq must be"},
        {"length 1\nhum\n", "cannot read"},
        {"music tempo=120 beats=4\nvoice a sine\na: C4 D4 E4 F4 G4\n", "more than the music's"},
        {"music tempo=120 beats=4\nb: C4\n", "not there"},
        {"music tempo=120 beats=4\nvoice a sine\na: [ C4 \n", "without its ]"},
        {"music tempo=120 beats=4\nvoice a sine\na: C4 ]\n", "without its ["},
        {"music tempo=120 beats=4\nvoice a sine\na: [ C4 ]*99\n", "repeats 1..64"},
        {"music tempo=120 beats=4\nvoice a sine\na: Z4\n", "not a pitch"},
        {"music tempo=120 beats=4\nvoice a sine\nvoice a saw\n", "already there"},
        {"music tempo=120 beats=4\nlayer sine\n", "not layers"},
        {"music tempo=120 beats=800\nvoice a sine\n", "longer than 60"},
    };
    for (const Case& c : cases) {
        Parsed p = parseRecipe(c.text);
        bool found = false;
        // Looks through the whole list, so a recipe may raise further errors in any order.
        for (const std::string& e : p.errors) found = found || e.find(c.error) != std::string::npos;
        EXPECT_TRUE(found) << c.text << " -> " << (p.errors.empty() ? "no error" : p.errors[0]);
    }
}

// Deeply nested and endlessly repeated groups stay bounded.
TEST(SoundgenRecipe, NestedRepeatsStayBounded) {
    // Twelve groups, each repeated 64 times, would unroll to 64^12 = 2^72 notes, so the reader has
    // to stop long before it has expanded them.
    std::string notes;
    for (int i = 0; i < 12; ++i) notes += "[ ";
    notes += "C4:0.01 ";
    for (int i = 0; i < 12; ++i) notes += "]*64 ";
    Parsed p = parseRecipe("music tempo=120 beats=1000\nvoice a sine\na: " + notes + "\n");
    EXPECT_FALSE(p.errors.empty());
    // Reads parts[0] although the parse failed, so the reader must keep the part it had begun.
    EXPECT_LE(p.recipe.parts[0].notes.size(), 20000u);
}

// Random bytes and random mixes of real words never crash the reader (a small fuzz of its input).
TEST(SoundgenRecipe, SurvivesGarbage) {
    const char* words[] = {"length", "1",      "loop",   "layer",    "voice",     "v",      "v:",
                           "sine",   "noise",  "music",  "tempo=90", "beats=4",   "[",      "]*3",
                           "]",      "C4:0.5", "x",      "-",        "|",         "gain=2", "\n",
                           "#",      "=",      "at=0.2", "repeat=3", "every=0.1", "fm=2:3", "punch=2:0.1"};
    // The fixed seed gives the same 400 texts on each run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int round = 0; round < 400; ++round) {
        std::string text;
        int n = static_cast<int>(random() % 40);
        for (int i = 0; i < n; ++i) {
            // One round in four is raw bytes; the others join real words with spaces, which gets
            // further into the grammar. A length of 0 also tests empty text.
            if (round % 4 == 0)
                text.push_back(static_cast<char>(random() % 256));
            else
                text += std::string(words[random() % (sizeof words / sizeof words[0])]) + " ";
        }
        Parsed p = parseRecipe(text);
        if (p.errors.empty()) {
            std::vector<float> s = render(p.recipe);
            // Uses the same rounding as render. For example, 4 beats at tempo 90 last 2.667 s,
            // which is 117600 samples.
            EXPECT_EQ(s.size(), static_cast<std::size_t>(std::llround(p.recipe.length * kRate))) << text;
        }
    }
}

// The gains run from 0.01 to 4, a factor of 400, yet all must land within 2.0 of the target
// loudness. The peak ceiling has no tolerance.
TEST(SoundgenLevel, EverySoundAtOneLoudnessBelowTheCeiling) {
    const char* recipes[] = {
        "length 0.3\nlayer sine freq=440 gain=0.01\n",              // far too quiet
        "length 0.3\nlayer square freq=220 gain=4\n",               // far too loud
        "length 1\nlayer noise dur=0.01 gain=3\n",                  // a spike in silence
        "length 1\nloop\nlayer noise filter=lowpass cutoff=800\n",  // a loop
    };
    for (const char* text : recipes) {
        std::vector<float> s = made(text);
        Levels l = measure(s, kRate);
        EXPECT_LE(l.peak, kPeakCeiling) << text;
        EXPECT_NEAR(l.loudness, kTargetLoudness, 2.0) << text;
    }
}

TEST(SoundgenLevel, OneShotsStartAndEndSilentLoopsJoinSmoothly) {
    // With a zero release render does not fade the end of the saw, so the silent last sample has
    // to come from finish.
    std::vector<float> shot = made("length 0.2\nlayer saw freq=300 attack=0 release=0\n");
    EXPECT_LT(std::fabs(shot.front()), 1e-4);
    EXPECT_LT(std::fabs(shot.back()), 1e-4);

    // A pitch that does not fit the loop a whole number of times, notes ringing past the end.
    for (const char* text : {"length 0.5\nloop\nlayer saw freq=123.4 filter=lowpass cutoff=900\n",
                             "length 0.5\nloop\nlayer sine freq=300 at=0.4 dur=0.3 release=0.1\n",
                             "music tempo=120 beats=2\nloop\nvoice a triangle release=0.5\na: C5 E5\n"}) {
        // The three recipes reach the seam differently. The first runs 123.4 * 0.5 = 61.7 cycles
        // and relies on the cross-fade; the second sounds until 0.7 s in a 0.5 s loop, and the
        // third has a release after its last beat, so both are folded back onto the start.
        std::vector<float> s = made(text);
        Seam j = seam(s);
        // The join is judged against the sound's own figures, not a fixed limit, so a bright loop
        // may have a larger step than a dull one.
        EXPECT_LE(j.across, j.inside * 1.01) << text;
        EXPECT_LE(std::fabs(s.front()), j.usual) << text;
    }
}

TEST(SoundgenOgg, WrittenSoundsDecodeToTheSameLengthAndShape) {
    // The process id keeps test runs at the same time out of each other's folder.
    std::string dir = std::filesystem::temp_directory_path() / ("soundgen-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::vector<float> s = made("length 0.7\nlayer triangle freq=440 to=660 decay=0.3\n");
    std::string path = dir + "/a.ogg", error;
    ASSERT_TRUE(writeOgg(path, s, kRate, "a", error)) << error;
    // A successful write must leave nothing behind under the .part name.
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
    Decoded d;
    ASSERT_TRUE(readOgg(path, d));
    EXPECT_EQ(d.rate, kRate);
    EXPECT_EQ(d.channels, 1);
    // The count must match exactly, since extra or lost samples would break the join of a loop.
    EXPECT_EQ(d.samples.size(), s.size());
    Levels before = measure(s, kRate), after = measure(d.samples, d.rate);
    EXPECT_NEAR(after.loudness, before.loudness, 0.5);
    // Compared with full scale instead of kPeakCeiling, so encoding may push the peak a little
    // over the ceiling.
    EXPECT_LT(after.peak, 1.0);

    // Failures are reported through the return value: a folder that does not exist, a missing file
    // and a file that is not Ogg must all give false.
    EXPECT_FALSE(writeOgg(dir + "/no/such/folder/b.ogg", s, kRate, "b", error));
    EXPECT_FALSE(readOgg(dir + "/missing.ogg", d));
    std::FILE* f = std::fopen((dir + "/bad.ogg").c_str(), "wb");
    std::fputs("not a sound", f);
    std::fclose(f);
    EXPECT_FALSE(readOgg(dir + "/bad.ogg", d));
    std::filesystem::remove_all(dir);
}

}  // namespace
