// The title screen as a child meets it: after the splash, on a phone and on a wide tablet.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/TandrelEntry.h"
#include "core/DesignResolution.h"
#include "core/GTools.h"
#include "core/SoundList.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/base/Notifications.h"
#include "engine/scene/Engine.h"
#include "engine/shell/Shell.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine/storage/Files.h"
#include "engine/storage/Store.h"
#include "engine/ui/Widget.h"
#include "game/GameScene.h"
#include "game/HallForm.h"
#include "hosts/headless/HeadlessHost.h"
#include "menus/HomeForm.h"
#include "menus/NavMenuForm.h"
#include "menus/ShowEggDialogForm.h"
#include "ui/UIManager.h"

namespace hometest {
namespace {

using e2d::host::BootOptions;
using e2d::host::HeadlessHost;

// Boots the real game on a headless host, lets the splash run out and then watches the title frame
// by frame. Every test builds its own host and goes through toTitle(), which stops at the moment
// the title scene enters, so later times count from there. Results are read from the UI manager's
// registered form, the nodes on the stage, and the call logs kept by the shared Shell and Audio
// instances. Because those logs only grow, several checks take a count first and look for the
// difference. Steps are counted at 60 frames a second, so a check can stand one frame before an
// event and again on it.
constexpr int kFramesPerSecond = 60;

e2d::host::Entry game() {
    return [] { tandrelEntry(nullptr); };
}

BootOptions onScreen(e2d::Size pixels = e2d::Size(1920, 1080)) {
    BootOptions options;
    options.frameSize = pixels;
    return options;
}

// Gives null when no form is registered under the title's id, or when one of another class is, so
// it also serves to prove that the title is gone.
HomeForm* title() {
    return dynamic_cast<HomeForm*>(UIManager::getInstance()->findForm(WINDOW_ID_HOME));
}

int shellCalls(const std::string& method) {
    return e2d::Shell::instance().callCount(method);
}

// The arguments of the latest call of that method.
e2d::ShellArgs lastArgs(const std::string& method) {
    const auto& calls = e2d::Shell::instance().calls();
    // Walking back from the newest call makes the first match the latest one. With no match the
    // list comes back empty, so callers assert its size before they index it.
    for (auto it = calls.rbegin(); it != calls.rend(); ++it)
        if (it->name == method) return it->args;
    return {};
}

std::string soundFile(int id) {
    const Sound* sound = SoundList::getInstance()->getSoundByID(id);
    return sound ? sound->soundFile() : std::string();
}

// Effects of that sound asked for so far.
int effectsPlayed(int id) {
    const std::string line = "playEffect " + soundFile(id);
    int n = 0;
    // A log line holds more than the file name, so just the part up to the file is compared and
    // whatever follows it does not matter.
    for (const std::string& call : e2d::Audio::instance().calls())
        if (call.compare(0, line.size(), line) == 0) ++n;
    return n;
}

bool titleMusicPlays() {
    const e2d::Audio::Music music = e2d::Audio::instance().music();
    return music.playing && music.loop && music.file == soundFile(1);
}

bool touchable(const std::string& name, const HeadlessHost& host) {
    // A missing node, a node that is no widget and a widget with touch switched off all give
    // false, so a false result alone does not prove that the panel exists.
    auto* widget = dynamic_cast<e2d::ui::Widget*>(host.find(name));
    return widget && widget->isTouchEnabled();
}

// The splash's 2 s: the title scene has just entered, no frame of its own has run.
HomeForm* toTitle(HeadlessHost& host) {
    host.advance(2.0);
    HomeForm* form = title();
    // ASSERT macros need a function that returns void, so this can merely record the failure;
    // callers assert the returned pointer again before they use it.
    EXPECT_NE(form, nullptr);
    if (form) {
        EXPECT_EQ(form->parent(), host.runningScene());
    }
    return form;
}

// Walks the title's first 1.5 s in three half-second parts. Before each half-second mark it stops
// one frame short, checks that the old state still holds, then steps one frame and checks the new
// one. A change that comes a single frame early or late therefore fails.
TEST(TitleTest, ItsFiguresComeInOnTheTimelineFromTheScenesEntry) {
    HeadlessHost host(game(), onScreen());
    HomeForm* form = toTitle(host);
    ASSERT_NE(form, nullptr);
    ASSERT_NE(form->cover(), nullptr);
    ASSERT_NE(form->logo(), nullptr);
    ASSERT_NE(form->startFigure(), nullptr);
    // Arriving at the title has already hidden the native ad, so the later checks ask for one call
    // more than this count and not for a fixed total.
    const int nativeHidden = shellCalls("hideNativeAd");

    // 0 s: music, the cover loops, the start figure comes in, the start area waits.
    EXPECT_TRUE(titleMusicPlays());
    EXPECT_EQ(form->cover()->currentAnimation(0), "animation");
    EXPECT_TRUE(form->cover()->isLooping(0));
    EXPECT_EQ(form->startFigure()->currentAnimation(0), "chuxian");
    EXPECT_EQ(form->logo()->currentAnimation(0), "");
    EXPECT_FALSE(touchable("Panel_2", host));

    host.step(12);  // 0.2 s
    EXPECT_EQ(shellCalls("hideNativeAd"), nativeHidden + 1);

    // 12 + 17 = 29 frames, the last one before the logo is due at frame 30.
    host.step(17);
    EXPECT_EQ(form->logo()->currentAnimation(0), "");
    EXPECT_FALSE(form->logo()->isVisible()) << "the logo's setup pose is not shown before it comes in";
    EXPECT_EQ(shellCalls("showOnLoadAds"), 0);
    host.step();  // 0.5 s
    EXPECT_TRUE(form->logo()->isVisible());
    EXPECT_EQ(form->logo()->currentAnimation(0), "chuxian");
    EXPECT_FALSE(form->logo()->isLooping(0));
    EXPECT_EQ(effectsPlayed(11), 1);
    EXPECT_EQ(shellCalls("showOnLoadAds"), 1);

    // 30 + 29 = 59 frames: the start area must still be closed and the start figure still in its
    // entry animation.
    host.step(29);
    EXPECT_FALSE(touchable("Panel_2", host));
    EXPECT_EQ(form->startFigure()->currentAnimation(0), "chuxian");
    host.step();  // 1.0 s
    EXPECT_TRUE(touchable("Panel_2", host));
    EXPECT_EQ(form->startFigure()->currentAnimation(0), "xunhuan");
    EXPECT_TRUE(form->startFigure()->isLooping(0));

    host.step(29);
    // Only the loop is ruled out at frame 89; what a finished one-shot animation reports as
    // current is left open.
    EXPECT_NE(form->logo()->currentAnimation(0), "xunhuan");
    host.step();  // 1.5 s
    EXPECT_EQ(form->logo()->currentAnimation(0), "xunhuan");
    EXPECT_TRUE(form->logo()->isLooping(0));
    // Same count as at 0.2 s: the ad is hidden once by the title's timeline and not again up to
    // 1.5 s.
    EXPECT_EQ(shellCalls("hideNativeAd"), nativeHidden + 1);
}

TEST(TitleTest, TheStartAreaTakesTapsFromOneSecondAndLeadsToTheGame) {
    HeadlessHost host(game(), onScreen());
    HomeForm* form = toTitle(host);
    ASSERT_NE(form, nullptr);
    e2d::Scene* titleScene = host.runningScene();

    host.advance(0.5);
    // The tap reports true although the panel is still closed to touches, so its result says
    // nothing about a handler having run. The missing census event and the missing sound are the
    // proof.
    EXPECT_TRUE(host.tap("Panel_2"));
    EXPECT_EQ(shellCalls("censusEventTimes"), 0) << "untouchable during the first second";
    EXPECT_EQ(effectsPlayed(12), 0);
    host.advance(0.5);

    ASSERT_TRUE(host.tap("Panel_2"));
    // Exactly one event, so the early tap at 0.5 s was dropped and not kept for later. Asserted,
    // since the next lines index its arguments.
    ASSERT_EQ(shellCalls("censusEventTimes"), 1);
    ASSERT_EQ(lastArgs("censusEventTimes").size(), 1u);
    EXPECT_EQ(lastArgs("censusEventTimes")[0].s, "home_start");
    EXPECT_EQ(effectsPlayed(12), 1);
    EXPECT_EQ(form->startFigure()->currentAnimation(0), "start");
    EXPECT_FALSE(form->startFigure()->isLooping(0));
    EXPECT_FALSE(touchable("Panel_2", host));

    const int optHidden = shellCalls("hideOptAD");
    // With a delay of 1.5 s this is 1.5 * 60 - 1 = 89 frames, the last one on which the title may
    // still run; the next step makes the switch.
    host.step(int(HomeForm::kStartDelay * kFramesPerSecond) - 1);
    EXPECT_EQ(host.runningScene(), titleScene);
    host.step();
    // This local hides the helper game() for the rest of the test. The old form pointer must not
    // be used from here on, as the title leaves with its scene; title() looks it up afresh.
    auto* game = dynamic_cast<GameScene*>(host.runningScene());
    ASSERT_NE(game, nullptr) << "1.5 s after the tap";
    EXPECT_EQ(title(), nullptr) << "the title went with its scene";
    EXPECT_EQ(shellCalls("hideOptAD"), optHidden + 1) << "the optional ad view goes with the title";
    ASSERT_NE(game->hall(), nullptr);
    EXPECT_EQ(game->hall()->parent(), game);
    EXPECT_EQ(game->getCurrentForm(), WINDOW_ID_HALL);
    ASSERT_NE(game->getNavForm(), nullptr);
    EXPECT_EQ(game->getNavForm()->parent(), game);
    const e2d::Audio::Music music = e2d::Audio::instance().music();
    EXPECT_TRUE(music.playing);
    EXPECT_EQ(music.file, soundFile(2)) << "the hall's music";
}

// Both taps start a 1.5 s wait. The first tap is at frame 0 and the second at frame 60, so their
// switches would fall on frames 90 and 150. The first one wins, and the second must not replace
// the game scene it led to.
TEST(TitleTest, ASecondTapBeforeTheSwitchPlaysAgainButTheFirstTapDecides) {
    HeadlessHost host(game(), onScreen());
    HomeForm* form = toTitle(host);
    ASSERT_NE(form, nullptr);
    host.advance(1.0);
    ASSERT_TRUE(host.tap("Panel_2"));
    host.step(kFramesPerSecond);  // the area takes taps again after 1.0 s
    ASSERT_TRUE(touchable("Panel_2", host));
    ASSERT_TRUE(host.tap("Panel_2"));
    EXPECT_EQ(shellCalls("censusEventTimes"), 2);
    EXPECT_EQ(effectsPlayed(12), 2);
    EXPECT_EQ(form->startFigure()->currentAnimation(0), "start");

    // 90 - 60 = 30 frames are left of the first tap's wait.
    host.step(int(HomeForm::kStartDelay * kFramesPerSecond) - kFramesPerSecond);
    e2d::Scene* game = host.runningScene();
    ASSERT_NE(dynamic_cast<GameScene*>(game), nullptr) << "1.5 s after the first tap";
    // The second tap's wait would end 60 frames after the switch; 2 s are 120 frames, well past
    // it. Comparing the scene pointer shows that no second game scene was made.
    host.advance(2.0);
    EXPECT_EQ(host.runningScene(), game) << "the second tap's switch died with the title";
    EXPECT_FALSE(host.hasPendingSwitch());
}

TEST(TitleTest, TheSoundSwitchShowsTheStateAndStartsTheTitleMusic) {
    const struct {
        const char* what;
        bool onAtStart;
    } cases[] = {{"sound on at start", true}, {"sound off at start", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BootOptions options = onScreen();
        // Preset before the host starts, so the title reads the saved state as it would after a
        // restart.
        options.presetBool("SAVE_ID_BOOL_IS_SOUND_ON", c.onAtStart);
        HeadlessHost host(game(), options);
        ASSERT_NE(toTitle(host), nullptr);
        host.step();
        EXPECT_EQ(titleMusicPlays(), c.onAtStart);
        EXPECT_EQ(host.isEffectivelyVisible("Btn_SoundOn"), c.onAtStart);
        EXPECT_EQ(host.isEffectivelyVisible("Btn_SoundOff"), !c.onAtStart);

        bool on = c.onAtStart;
        // Two presses go there and back: a title that starts with sound on is switched off, then
        // on again. Only the button for the current state is on show, so the one to tap changes
        // with the state.
        for (int press = 0; press < 2; ++press) {
            SCOPED_TRACE(on ? "switching off" : "switching on");
            ASSERT_TRUE(host.tap(on ? "Btn_SoundOn" : "Btn_SoundOff"));
            on = !on;
            host.step();
            EXPECT_EQ(titleMusicPlays(), on);
            EXPECT_EQ(host.isEffectivelyVisible("Btn_SoundOn"), on);
            EXPECT_EQ(host.isEffectivelyVisible("Btn_SoundOff"), !on);
            // Reads the file and not the running game's memory: the new state has to be on disk
            // one frame after the press. Stored values carry their type in front, as in
            // "bool:true".
            EXPECT_EQ(e2d::Store::readDisk(host.storeFile()).at("SAVE_ID_BOOL_IS_SOUND_ON"),
                      on ? "bool:true" : "bool:false");
        }
    }
}

TEST(TitleTest, ParentsButtonAndBackKeyGoToTheShell) {
    HeadlessHost host(game(), onScreen());
    ASSERT_NE(toTitle(host), nullptr);
    host.step();
    ASSERT_TRUE(host.tap("Btn_Parent"));
    EXPECT_EQ(shellCalls("showParentsMail"), 1);
    const int prompts = shellCalls("ExitAD");
    host.pressBack();
    EXPECT_EQ(shellCalls("ExitAD"), prompts + 1);
    EXPECT_NE(title(), nullptr) << "the prompt is the shell's; the title stays";
}

TEST(TitleTest, LaysItselfOutOnAWideScreen) {
    HeadlessHost host(game(), onScreen(e2d::Size(1920, 1080)));
    HomeForm* form = toTitle(host);
    ASSERT_NE(form, nullptr);
    const e2d::Size win = host.designSize();
    // The positions below are worked out from a 960-wide layout. On a design that is itself 960
    // wide, a button that never moved would pass too, so the screen has to be clearly wider.
    ASSERT_GT(win.width, 1100);

    // Corner buttons keep their distances to the top and the right edge.
    for (const char* name : {"Btn_SoundOn", "Btn_SoundOff"}) {
        SCOPED_TRACE(name);
        e2d::Node* button = host.find(name);
        ASSERT_NE(button, nullptr);
        EXPECT_FLOAT_EQ(button->positionX(), win.width - (960 - 890));
        EXPECT_FLOAT_EQ(button->positionY(), win.height - (640 - 570));
    }
    EXPECT_FLOAT_EQ(host.find("Btn_MoreGame")->positionX(), win.width - (960 - 860));
    EXPECT_FLOAT_EQ(host.find("Btn_Parent")->positionX(), 70) << "the parents' button stays on the left";

    e2d::Node* area = host.find("Panel_2");
    ASSERT_NE(area, nullptr);
    EXPECT_FLOAT_EQ(area->positionX(), win.width * 0.5f);
    EXPECT_EQ(form->startFigure()->position(), area->position());
    EXPECT_EQ(form->logo()->position(), e2d::Vec2(win.width * 0.5f, win.height * 0.75f));
    EXPECT_FLOAT_EQ(form->cover()->scaleX(), GAME_SCALE_X);
    // The horizontal factor is used for the height as well, so the cover grows evenly to the
    // screen's width and keeps its proportions.
    EXPECT_FLOAT_EQ(form->cover()->scaleY(), GAME_SCALE_X);
    EXPECT_EQ(form->cover()->position(), e2d::Vec2(0, 0));
    EXPECT_NEAR(HeadlessHost::worldBox(form->cover()).size.width, win.width, 1)
        << "the cover spans the screen";

    // All three figures are in the figures' panel, the start figure above the others.
    e2d::Node* figures = host.find("Panel_Game");
    EXPECT_EQ(form->cover()->parent(), figures);
    EXPECT_EQ(form->logo()->parent(), figures);
    EXPECT_EQ(form->startFigure()->parent(), figures);
    EXPECT_EQ(form->cover()->zOrder(), 1);
    EXPECT_EQ(form->logo()->zOrder(), 1);
    EXPECT_EQ(form->startFigure()->zOrder(), 2);

    // The layout over a sky-blue layer that fills the screen.
    EXPECT_EQ(form->root()->zOrder(), 3);
    auto* sky = dynamic_cast<e2d::ColorLayer*>(form->children().front());
    ASSERT_NE(sky, nullptr);
    EXPECT_EQ(sky->zOrder(), -1);
    EXPECT_EQ(sky->color(), (e2d::Color3B{89, 212, 255}));
    EXPECT_EQ(sky->opacity(), 255);
    EXPECT_EQ(sky->contentSize(), win);
}

TEST(TitleTest, TheMoreGamesButtonOnlyLendsItsPlaceToTheOptionalAdView) {
    for (const bool allowed : {true, false}) {
        SCOPED_TRACE(allowed ? "ad view allowed" : "no ad view");
        BootOptions options = onScreen();
        options.deviceShellOptions.canShowOptAD = allowed;
        // The second round expects no showOptAD call although the first round made one, so the
        // test relies on call counts starting afresh with a new host.
        HeadlessHost host(game(), options);
        ASSERT_NE(toTitle(host), nullptr);
        e2d::Node* button = host.find("Btn_MoreGame");
        ASSERT_NE(button, nullptr);
        EXPECT_FALSE(button->isVisible());
        // 29 frames, one short of the half second at which the ad view is asked for.
        host.step(29);
        EXPECT_EQ(shellCalls("showOptAD"), 0);
        host.step();
        EXPECT_FALSE(button->isVisible());
        ASSERT_EQ(shellCalls("showOptAD"), allowed ? 1 : 0);
        if (allowed) {
            const e2d::ShellArgs args = lastArgs("showOptAD");
            ASSERT_EQ(args.size(), 4u);
            const e2d::Rect box = GTools::getInstance()->toWorldRect(button);
            // Arguments 2 and 3 are the hidden button's width and height, scaled from design units
            // to device pixels. They are whole numbers, hence the tolerance of 1.
            EXPECT_NEAR(args[2].i, box.size.width * GAME_DESTINY_X, 1) << "in device pixels";
            EXPECT_NEAR(args[3].i, box.size.height * GAME_DESTINY_Y, 1);
        }
        host.advance(2.0);
        EXPECT_FALSE(button->isVisible());
    }
}

TEST(TitleTest, AnEggRequestLeavesTheTitleAsItIs) {
    HeadlessHost host(game(), onScreen());
    ASSERT_NE(toTitle(host), nullptr);
    e2d::Scene* titleScene = host.runningScene();
    host.step();

    // An egg over the title draws at random whatever its type, half a second later.
    e2d::Notifications::instance().post("ENotify_ShowEgg", e2d::IntValue::create(3));
    // 0.45 s is just short of the half second and 0.45 + 0.1 = 0.55 s just past it. The posted
    // type was 3, yet the dialog must report 0 for both id and type.
    host.advance(0.45);
    EXPECT_EQ(UIManager::getInstance()->findForm(WINDOW_ID_SHOW_EGG_DIALOG), nullptr);
    host.advance(0.1);
    auto* egg =
        dynamic_cast<ShowEggDialogForm*>(UIManager::getInstance()->findForm(WINDOW_ID_SHOW_EGG_DIALOG));
    ASSERT_NE(egg, nullptr);
    EXPECT_EQ(egg->getEggId(), 0);
    EXPECT_EQ(egg->getEType(), 0);
    EXPECT_EQ(host.runningScene(), titleScene);
    // Still one scene: the egg dialog is a form over the title and not a scene of its own.
    EXPECT_EQ(host.sceneCount(), 1u);
    EXPECT_TRUE(titleMusicPlays());
}

// With broken skeletons the layout still loads, so Panel_2 is there and leads to the game without
// any figures. With a broken layout there is no Panel_2, so the tap finds nothing and the title
// stays. In both rounds the title form exists, its three figures are null and its music plays.
TEST(TitleTest, ABadPackLeavesOutWhatIsMissingAndTheTitleStillStarts) {
    e2d::ExpectErrors expectErrors;  // bad data on purpose: its error lines are the point
    const struct {
        const char* what;
        const char* pack;
        const char* logged;
        bool startable;
    } packs[] = {
        {"broken skeleton files", "broken_title_skeletons", "it is left out", true},
        {"a broken title layout", "broken_title_layout", "gave no layout", false},
    };
    for (const auto& p : packs) {
        SCOPED_TRACE(p.what);
        BootOptions options = onScreen();
        options.assetRoot = std::string(E2D_FIXTURES) + "/" + p.pack;
        // The pack covers only what it breaks; the game's own assets fill in the rest.
        options.shellSetup = [] {
            e2d::Files::instance().addSearchPath(std::string(E2D_SOURCE_ROOT) + "/res");
        };
        HeadlessHost host(game(), options);
        ASSERT_TRUE(host.launched());
        HomeForm* form = toTitle(host);
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(e2d::LogCapture::contains(p.logged));
        EXPECT_EQ(form->cover(), nullptr);
        EXPECT_EQ(form->logo(), nullptr);
        EXPECT_EQ(form->startFigure(), nullptr);
        // A full second, so that the start area, where there is one, already takes taps.
        host.advance(1.0);
        EXPECT_TRUE(titleMusicPlays());
        EXPECT_EQ(host.tap("Panel_2"), p.startable);
        host.advance(HomeForm::kStartDelay);
        EXPECT_EQ(dynamic_cast<GameScene*>(host.runningScene()) != nullptr, p.startable);
    }
}

}  // namespace
}  // namespace hometest
