// The desktop program's command line and its script files.

#include <gtest/gtest.h>

#include <vector>

#include "hosts/desktop/DesktopOptions.h"

namespace e2d::host {
namespace {

// One row of the table below. The error fragment is read only where ok is false, so rows that
// parse leave it empty.
struct Line {
    const char* name;
    std::vector<const char*> args;
    bool ok;
    const char* error;  // a fragment of the reason, for lines that do not parse
};

// DesktopOptions::parse takes arguments in the form main() gets them, so the program's own name
// goes in at index 0 and the row's words follow from index 1.
bool parse(const std::vector<const char*>& args, DesktopOptions& out, std::string& error) {
    std::vector<const char*> argv{"tandrel_desktop"};
    argv.insert(argv.end(), args.begin(), args.end());
    return DesktopOptions::parse(static_cast<int>(argv.size()), argv.data(), out, error);
}

// Each row is parsed into fresh options, so no row sees what an earlier one set. The checks after
// the loop then look at the values themselves, which the table leaves out.
TEST(DesktopOptionsTest, CommandLines) {
    const Line lines[] = {
        {"nothing: a window of the default size", {}, true, ""},
        {"a size and a language", {"--size", "1920x1080", "--language", "zh"}, true, ""},
        {"a window that reports its frame rate", {"--size", "2960x1440", "--fps"}, true, ""},
        {"a headless run with everything",
         {"--headless", "--seconds", "4",      "--tap", "1",     "100",    "200", "--tap-name",
          "1.5",        "Btn_Start", "--drag", "2",     "10",    "20",     "30",  "40",
          "--back",     "3",         "--shot", "0",     "a.png", "--shot", "2.5", "b.png"},
         true,
         ""},
        {"an unknown option", {"--fullscreen"}, false, "unknown option"},
        {"a size of no pixels", {"--size", "0x640"}, false, "--size"},
        {"a size that is no size", {"--size", "big"}, false, "--size"},
        {"a size with fractions", {"--size", "100.5x20"}, false, "--size"},
        {"a language we do not know", {"--language", "klingon"}, false, "--language"},
        {"a size without its value", {"--size"}, false, "needs 1"},
        {"a negative time", {"--headless", "--back", "-1"}, false, "--back"},
        {"a tap missing its y", {"--headless", "--tap", "1", "100"}, false, "needs 3"},
        {"a shot without a name", {"--headless", "--shot", "1", ""}, false, "--shot"},
        {"inputs without --headless", {"--tap", "1", "2", "3"}, false, "--headless"},
        {"presets for a window", {"--preset", "GUIDE=false", "--preset", "COIN=40"}, true, ""},
        {"a preset without a value", {"--preset", "GUIDE"}, false, "--preset"},
        {"a preset without a key", {"--preset", "=1"}, false, "--preset"},
        {"a preset that is a word", {"--preset", "GUIDE=yes"}, false, "--preset"},
        {"a preset past an int", {"--preset", "COIN=99999999999"}, false, "--preset"},
    };
    for (const Line& l : lines) {
        SCOPED_TRACE(l.name);
        DesktopOptions o;
        std::string error;
        // The reason is printed on a mismatch too, so a row that should parse tells why it was
        // refused.
        EXPECT_EQ(parse(l.args, o, error), l.ok) << error;
        if (!l.ok) {
            // A search, not a comparison, leaves the wording free as long as the reason names the
            // option or the count. For instance "--tap 1 100" gives two values where three are
            // due, and its reason must hold "needs 3".
            EXPECT_NE(error.find(l.error), std::string::npos) << error;
        }
    }

    // One options object now goes through three parses in a row. The empty command line comes
    // first, so the defaults are read before anything has been set.
    DesktopOptions o;
    std::string error;
    ASSERT_TRUE(parse({}, o, error));
    EXPECT_EQ(o.frameSize, Size(1136, 640));
    EXPECT_EQ(o.language, 0);
    EXPECT_FALSE(o.headless);

    // The table above passes "zh"; the whole word is taken as well and gives language 1.
    ASSERT_TRUE(parse({"--size", "1920x1080", "--language", "chinese"}, o, error));
    EXPECT_EQ(o.frameSize, Size(1920, 1080));
    EXPECT_EQ(o.language, 1);

    ASSERT_TRUE(
        parse({"--headless", "--tap", "1", "100", "200", "--back", "3", "--shot", "2.5", "b.png"}, o, error));
    // Inputs are kept as script text, not as fields of the options, so this test reads them back
    // with the same parser that reads script files.
    Script script = Script::parse(o.scriptText);
    // Two events from three timed options: the tap and the back key are inputs, while the shot
    // goes to its own list.
    ASSERT_EQ(script.events().size(), 2u);
    EXPECT_EQ(script.events()[0].kind, Script::Event::TapPoint);
    EXPECT_EQ(script.events()[0].from, Vec2(100, 200));
    EXPECT_EQ(script.events()[1].kind, Script::Event::Back);
    EXPECT_DOUBLE_EQ(script.events()[1].at, 3);
    ASSERT_EQ(o.shots.size(), 1u);
    EXPECT_DOUBLE_EQ(o.shots[0].at, 2.5);
    EXPECT_EQ(o.shots[0].path, "b.png");
    // Without --seconds a run lasts past its last event.
    EXPECT_GE(o.runSeconds(script), 3.0);
}

// A preset names no type on the command line, so the text of its value decides: true and false
// give a Bool, -40 an Int, and 0.5, with its decimal point, a Float.
TEST(DesktopOptionsTest, PresetsTakeTheirKindFromTheirValue) {
    DesktopOptions o;
    std::string error;
    ASSERT_TRUE(parse({"--headless", "--preset", "GUIDE=false", "--preset", "COIN=-40", "--preset",
                       "VOLUME=0.5", "--preset", "ON=true"},
                      o, error))
        << error;
    // Presets stay in the order they were given, which is why the checks below can go by index.
    ASSERT_EQ(o.presets.size(), 4u);
    EXPECT_EQ(o.presets[0].key, "GUIDE");
    EXPECT_EQ(o.presets[0].value.kind, Store::Value::Bool);
    EXPECT_FALSE(o.presets[0].value.b);
    EXPECT_EQ(o.presets[1].value.kind, Store::Value::Int);
    // A minus sign is fine in a preset's value, while the table above refuses it in a time.
    EXPECT_EQ(o.presets[1].value.i, -40);
    EXPECT_EQ(o.presets[2].value.kind, Store::Value::Float);
    EXPECT_FLOAT_EQ(o.presets[2].value.f, 0.5f);
    EXPECT_EQ(o.presets[3].value.kind, Store::Value::Bool);
    EXPECT_TRUE(o.presets[3].value.b);
}

// takeScript() sorts a script file's lines: shots join the list in the options, and the rest joins
// the inputs from the command line in scriptText.
TEST(DesktopOptionsTest, ScriptFilesCarryShotsBesideInputs) {
    DesktopOptions o;
    std::string error;
    ASSERT_TRUE(parse({"--headless", "--back", "5"}, o, error));
    // Six lines: a comment, a shot, a tap, a shot with a comment behind it, a shot without a path,
    // and one whose time is no number. Just the second and the fourth become shots.
    o.takeScript(
        "# the splash, then the title\n"
        "0 shot splash.png\n"
        "1 tap 480 320\n"
        "2.5 shot title.png  # after the splash\n"
        "3 shot\n"
        "oops shot x.png\n");
    ASSERT_EQ(o.shots.size(), 2u);
    EXPECT_EQ(o.shots[0].path, "splash.png");
    EXPECT_DOUBLE_EQ(o.shots[1].at, 2.5);
    // The path must end before the trailing comment and the blanks in front of it.
    EXPECT_EQ(o.shots[1].path, "title.png");
    Script script = Script::parse(o.scriptText);
    ASSERT_EQ(script.events().size(), 2u);
    // The tap stands third in the file, after a comment and a shot. Both must still take up a line
    // in scriptText, and the command line's back key must not push it down, or messages about a
    // script would point at the wrong line.
    EXPECT_EQ(script.events()[0].line, 3) << "the file's lines keep their numbers";
    EXPECT_EQ(script.events()[1].kind, Script::Event::Back);
    // The two bad shot lines are dealt with by takeScript(), so Script does not count them as
    // skipped inputs.
    EXPECT_EQ(script.skippedLines(), 0);
}

TEST(DesktopOptionsTest, TheShotsFolderTakesEveryShotUnderItsFileName) {
    DesktopOptions o;
    std::string error;
    ASSERT_TRUE(parse({"--headless", "--shot", "1", "title.png", "--shot", "2", "/tmp/hall.png",
                       "--shots-dir", "build/screens"},
                      o, error));
    // This shot arrives after the command line was parsed, so the folder has to be applied when
    // placedShots() is called and not while parsing.
    o.takeScript("3 shot docs/screens/station.png\n");
    std::vector<std::string> paths;
    for (const auto& shot : o.placedShots()) paths.push_back(shot.path);
    // Just the last part of each path is kept: /tmp/hall.png becomes build/screens/hall.png. Shots
    // of the command line come before those of the script.
    EXPECT_EQ(paths, (std::vector<std::string>{"build/screens/title.png", "build/screens/hall.png",
                                               "build/screens/station.png"}));
    EXPECT_EQ(o.shots[0].path, "title.png") << "the options keep what was given";
    EXPECT_FALSE(parse({"--headless", "--shots-dir"}, o, error));
}

}  // namespace
}  // namespace e2d::host
