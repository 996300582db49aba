// The desktop program's device: its exit prompt, asked by the back key on the splash and the
// title, and its presets on a fresh install.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/TandrelEntry.h"
#include "core/NotifyNames.h"
#include "engine/base/Notifications.h"
#include "engine/storage/Store.h"
#include "game/GameScene.h"
#include "hosts/desktop/DesktopOptions.h"
#include "hosts/desktop/DesktopShell.h"
#include "hosts/headless/HeadlessHost.h"
#include "menus/HomeForm.h"

namespace e2d::host {
namespace {

// Wraps the game's entry function as the host wants it; the host calls it at each boot, the one
// inside restart() included.
Entry game() {
    return [] { tandrelEntry(nullptr); };
}

// Walks the whole list of posts so far, so the result is a running total and not the posts of the
// last frame.
int posts(const std::string& name) {
    int n = 0;
    for (const auto& p : Notifications::instance().posts())
        if (p.name == name) ++n;
    return n;
}

// Takes its words by value so that the program's name can be put in front. The check is an EXPECT
// because an ASSERT cannot stand in a function that returns a value.
DesktopOptions commandLine(std::vector<const char*> args) {
    args.insert(args.begin(), "tandrel_desktop");
    DesktopOptions options;
    std::string error;
    EXPECT_TRUE(DesktopOptions::parse(static_cast<int>(args.size()), args.data(), options, error)) << error;
    return options;
}

TEST(DesktopExitPrompt, TheBackKeyOnTheSplashAndTheTitleAsksAndYesEndsTheRun) {
    const struct {
        const char* screen;
        // The splash gives way to the title after about 2 s, so 0.5 s falls on the first and 3 s
        // on the second.
        double at;
        bool yes;
    } cases[] = {{"splash", 0.5, true}, {"title", 3.0, true}, {"title", 3.0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.screen) + (c.yes ? ", yes" : ", no"));
        int asked = 0, quits = 0;
        BootOptions boot = commandLine({"--preset", "SAVE_ID_BOOL_IS_FIRST_INSTALL=true"}).bootOptions();
        // A fixed start makes the host step the clock along with the frames, so the run does not
        // depend on the machine's date.
        boot.wallClockStart = BootOptions::kDefaultWallClockStart;
        // The host runs this inside its boot, before the game's entry function. The counters and
        // the case are captured by reference and are declared outside the host, so they outlive
        // it.
        boot.shellSetup = [&] {
            DesktopShell::installExitPrompt(
                BootOptions::kShellClassPath,
                [&] {
                    ++asked;
                    return c.yes;
                },
                [&] { ++quits; });
        };
        HeadlessHost host(game(), boot);
        host.advance(c.at);
        host.pressBack();
        // No frame is stepped between the key and this check: the prompt is asked and answered
        // within pressBack() itself.
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(quits, c.yes ? 1 : 0);
        host.advance(0.5);
        EXPECT_EQ(asked, 1) << "one press, one prompt";
    }
}

TEST(DesktopPresets, AFreshInstallWithTheGuidePresetOffBringsACarOnItsFirstLaunch) {
    BootOptions boot =
        commandLine({"--headless", "--preset", "SAVE_ID_BOOL_IS_FIRST_GUID=false"}).bootOptions();
    boot.wallClockStart = BootOptions::kDefaultWallClockStart;
    HeadlessHost host(game(), boot);
    ASSERT_TRUE(host.launched());
    // Read from the file and not from the open store, so this sees just what was flushed.
    const auto disk = Store::readDisk(host.storeFile());
    EXPECT_EQ(disk.at("SAVE_ID_BOOL_IS_FIRST_INSTALL"), "bool:true")
        << "the first launch's settings were written";
    // The launch handler writes first-run settings of its own, so the host puts the presets a
    // second time after it.
    EXPECT_EQ(disk.at("SAVE_ID_BOOL_IS_FIRST_GUID"), "bool:false") << "and the preset over them";
    EXPECT_EQ(disk.at("SAVE_ID_INT_COIN"), "int:1000") << "what was not preset is the first launch's";

    // Long enough to leave the splash; the panel tapped next has to be in the running scene.
    host.advance(3.0);
    ASSERT_TRUE(host.tap("Panel_2"));
    host.advance(HomeForm::kStartDelay);
    ASSERT_NE(dynamic_cast<GameScene*>(host.runningScene()), nullptr);
    EXPECT_TRUE(host.runUntil([&] { return posts(Notify::kReadyForEnter) > 0; }, 12)) << "a car comes";

    host.restart();
    // The fallback is true, so a lost key would fail here. The host does not put presets again on
    // a restart, so the false comes from the file.
    EXPECT_FALSE(Store::instance().getBool("SAVE_ID_BOOL_IS_FIRST_GUID", true)) << "a restart keeps it";
}

}  // namespace
}  // namespace e2d::host
