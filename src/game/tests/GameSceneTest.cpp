// The game scene as the child reaches it from the title: its layers, the hall, the stations
// behind their loading screen, pop-ups and the first-time guide's overlay.
#include <gtest/gtest.h>

#include <string>

#include "app/TandrelEntry.h"
#include "core/SaveManage.h"
#include "core/SoundList.h"
#include "core/SoundManage.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/scene/Engine.h"
#include "engine/shell/Shell.h"
#include "game/GameScene.h"
#include "game/HallForm.h"
#include "hosts/headless/HeadlessHost.h"
#include "menus/HomeForm.h"
#include "menus/NavMenuForm.h"
#include "ui/AlertDialog.h"
#include "ui/UIGuideForm.h"
#include "ui/UIManager.h"

namespace gamescenetest {
namespace {

using e2d::host::BootOptions;
using e2d::host::HeadlessHost;

// Counted in frames so a test can stop one short of the end: after 119 steps the loading screen
// must still be up, and the 120th must end it. 120 frames in 2 s make one step 1/60 s. Tests that
// call advance(2.5) instead run 150 frames, 30 more than the loading needs.
constexpr int kLoadingFrames = 120;  // the loading screen's 2 s

// Nothing starts here: the lambda only runs the program's own entry when the host calls it, so
// each host in these tests boots the same way.
e2d::host::Entry game() {
    return [] { tandrelEntry(nullptr); };
}

// A device whose first-time guide is over, unless asked for a fresh install.
BootOptions device(bool freshInstall = false) {
    BootOptions options;
    if (!freshInstall) {
        options.presetBool("SAVE_ID_BOOL_IS_FIRST_INSTALL", true);
        // Signed in on the host's default date (4 March): no login reward over the hall.
        options.presetInt("Enum_SaveID_LoginMonth", 2);
        // The month preset above counts from 0, so March is 2, while the day is the plain day of
        // the month.
        options.presetInt("Enum_SaveID_LoginDate", 4);
        // The two flags read in opposite senses: the install flag is true on a device already set
        // up, while this one is false once the guide is over. Tests that need the guide running
        // use a fresh install, where none of these presets is made.
        options.presetBool("SAVE_ID_BOOL_IS_FIRST_GUID", false);
        options.presetBool("Enum_SaveID_IsShowAd", true);
    }
    return options;
}

// Looks the window up anew at each call. The tests take nullptr to mean that the window is gone,
// as for a loading screen that has ended.
Form* formOf(int id) {
    return UIManager::getInstance()->findForm(id);
}

// A running total, not a count since the last question. Callers note the value before the action
// and compare the difference, since entering the game makes shell calls of its own.
int shellCalls(const std::string& method) {
    return e2d::Shell::instance().callCount(method);
}

// An id without a record gives an empty name instead of a null dereference.
std::string musicOf(int soundId) {
    const Sound* sound = SoundList::getInstance()->getSoundByID(soundId);
    return sound ? sound->soundFile() : std::string();
}

// The audio layer reports a file and not a sound id, so the id is turned into its file first. The
// right file is not enough: a stopped track or one that plays once does not count.
bool musicIs(int soundId) {
    const e2d::Audio::Music music = e2d::Audio::instance().music();
    return music.playing && music.loop && music.file == musicOf(soundId);
}

// The splash, the title, a tap on its start area and the 1.5 s to the game.
GameScene* enterGame(HeadlessHost& host) {
    host.advance(3.0);
    // The result is nullptr both when the start area cannot be tapped and when the scene running
    // at the end is no GameScene, so callers check it before they use the scene.
    if (!host.tap("Panel_2")) return nullptr;
    host.advance(HomeForm::kStartDelay);
    return dynamic_cast<GameScene*>(host.runningScene());
}

// A looping effect, as a station's tool plays it.
void playToolSound() {
    // A looping sound does not run out by itself, so when toolSoundPlays() later turns false,
    // something has stopped it.
    SoundManage::getInstance()->playSound(30, true, true);
}

// Counts every live effect, not just the one from playToolSound(), so a false result means that no
// effect at all is left.
bool toolSoundPlays() {
    return !e2d::Audio::instance().liveEffects().empty();
}

TEST(GameSceneTest, TheTitleLeadsToTheHallUnderTheOverlayAndTheMenu) {
    const struct {
        const char* what;
        bool freshInstall;
        int guideZ;
    } cases[] = {
        {"guide done", false, GameScene::kGuideZ},
        {"fresh install: the guide's overlay above the menu and the pop-ups", true,
         GameScene::kGuideZDuringFirstGuide},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HeadlessHost host(game(), device(c.freshInstall));
        // Taken before the game is entered, because building the hall is what asks for the banner.
        // Taken after enterGame() it would already include that call, and the check for one more
        // would fail.
        const int banners = shellCalls("showBannerAD");
        GameScene* scene = enterGame(host);
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(scene->getCurrentForm(), WINDOW_ID_HALL);

        // The cast gives nullptr for another type of node, so this also checks that the colour
        // layer comes first among the scene's children.
        auto* sky = dynamic_cast<e2d::ColorLayer*>(scene->children().front());
        ASSERT_NE(sky, nullptr);
        EXPECT_EQ(sky->zOrder(), -1);
        EXPECT_EQ(sky->color(), (e2d::Color3B{120, 230, 240}));
        EXPECT_EQ(sky->opacity(), 255);
        EXPECT_EQ(sky->contentSize(), host.designSize());

        Form* hall = formOf(WINDOW_ID_HALL);
        ASSERT_NE(hall, nullptr);
        // In the hall, the manager, hall() and contentForm() must all give the same form. They
        // part once a station opens: hall() keeps the hall while contentForm() moves on.
        EXPECT_EQ(scene->hall(), hall);
        EXPECT_EQ(scene->contentForm(), hall);
        EXPECT_EQ(hall->parent(), scene);
        EXPECT_EQ(hall->zOrder(), GameScene::kContentZ);

        Form* guide = formOf(WINDOW_ID_GUIDE);
        ASSERT_NE(guide, nullptr);
        EXPECT_EQ(guide, scene->guideForm());
        EXPECT_EQ(guide->parent(), scene);
        EXPECT_EQ(guide->zOrder(), c.guideZ);
        EXPECT_TRUE(guide->isVisible());

        Form* nav = formOf(WINDOW_ID_NAV_MENU);
        ASSERT_NE(nav, nullptr);
        EXPECT_EQ(nav, scene->getNavForm());
        EXPECT_EQ(nav->parent(), scene);
        EXPECT_EQ(nav->zOrder(), GameScene::kNavZ);
        EXPECT_TRUE(nav->isVisible());

        EXPECT_TRUE(musicIs(2)) << "the hall's music";
        EXPECT_EQ(shellCalls("showBannerAD"), banners + 1) << "the banner comes back with the hall";
    }
}

TEST(GameSceneTest, AStationLoadsForTwoSecondsWithTheMenuAndTheOverlayHidden) {
    // Walks the window ids as plain numbers, so each id between these two must be a station, and
    // an id added between them is tested as one too. A new host for each id makes every station
    // load straight from the hall.
    for (int id = WINDOW_ID_SPRAY; id <= WINDOW_ID_COLOR_SELECT; ++id) {
        SCOPED_TRACE("window " + std::to_string(id));
        HeadlessHost host(game(), device());
        GameScene* scene = enterGame(host);
        ASSERT_NE(scene, nullptr);
        Form* hall = scene->hall();
        Form* nav = scene->getNavForm();
        Form* guide = scene->guideForm();
        // Started before the switch, so that the silence checked right after it has something to
        // stop.
        playToolSound();
        const int nativeHidden = shellCalls("hideNativeAd");
        const int banners = shellCalls("showBannerAD");
        const int interstitials = shellCalls("showPopAD");

        scene->showWinForm(id);
        // During loading the two answers differ: getCurrentForm() already gives the target's id,
        // while contentForm() is still the loading screen.
        EXPECT_EQ(scene->getCurrentForm(), id) << "already while it loads";
        EXPECT_FALSE(toolSoundPlays()) << "sounds stop at the switch";
        Form* loading = formOf(WINDOW_ID_GAME_SCENE_LOADING);
        ASSERT_NE(loading, nullptr);
        EXPECT_EQ(scene->contentForm(), loading);
        EXPECT_EQ(loading->parent(), scene);
        EXPECT_EQ(loading->zOrder(), GameScene::kContentZ);
        // Having no parent does not mean destroyed: the same pointer is read again after the
        // loading, and the scene puts this hall back later.
        EXPECT_EQ(hall->parent(), nullptr) << "the hall is only taken off";
        EXPECT_FALSE(nav->isVisible());
        EXPECT_FALSE(guide->isVisible());

        host.step(kLoadingFrames - 1);
        EXPECT_EQ(formOf(WINDOW_ID_GAME_SCENE_LOADING), loading);
        EXPECT_FALSE(nav->isVisible());
        // The native ad call marks the end of the loading screen: the count is unchanged after
        // frame 119 and one higher after frame 120.
        EXPECT_EQ(shellCalls("hideNativeAd"), nativeHidden);

        host.step();
        EXPECT_EQ(formOf(WINDOW_ID_GAME_SCENE_LOADING), nullptr) << "the loading screen ended itself";
        EXPECT_EQ(shellCalls("hideNativeAd"), nativeHidden + 1);
        EXPECT_EQ(scene->getCurrentForm(), id);
        EXPECT_TRUE(nav->isVisible());
        EXPECT_TRUE(guide->isVisible());
        EXPECT_EQ(guide->zOrder(), GameScene::kGuideZ);
        EXPECT_TRUE(musicIs(3)) << "the stations' music";
        EXPECT_EQ(shellCalls("showBannerAD"), banners + 1);
        Form* station = scene->contentForm();
        // A station id may come up without a form of its own. The checks above hold either way;
        // those on the form need one.
        if (station) {
            EXPECT_EQ(station->getWindowId(), id);
            EXPECT_EQ(station->parent(), scene);
            EXPECT_EQ(station->zOrder(), GameScene::kContentZ);
        }
        const bool interstitial =
            id == WINDOW_ID_SPRAY || id == WINDOW_ID_OUTSIDE_MAINTAIN || id == WINDOW_ID_LIGHT_SELECT;
        // Spray, outside maintenance and light selection add one interstitial when their form is
        // shown. Another station, such as tyre selection, adds none, and neither does an id
        // without a form.
        EXPECT_EQ(shellCalls("showPopAD"), interstitials + (station && interstitial ? 1 : 0));
        EXPECT_EQ(hall->parent(), nullptr);
    }
}

TEST(GameSceneTest, TheKeptHallComesBackAtOnceFromAStationOrItsLoadingScreen) {
    const struct {
        // The first case runs 150 frames, so the station has been up for 30. The second stops at
        // 60, halfway through the loading.
        const char* what;
        int framesInStation;
    } cases[] = {{"after the station is shown", kLoadingFrames + 30}, {"while it loads", 60}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HeadlessHost host(game(), device());
        GameScene* scene = enterGame(host);
        ASSERT_NE(scene, nullptr);
        Form* hall = scene->hall();
        scene->showWinForm(WINDOW_ID_TYRE_SELECT);
        host.step(c.framesInStation);
        playToolSound();
        // Noted after the wait, so in the first case the finished loading is already counted and
        // both cases can expect no further call.
        const int nativeHidden = shellCalls("hideNativeAd");
        const int interstitials = shellCalls("showPopAD");

        scene->showWinForm(WINDOW_ID_HALL);
        // No frame is stepped between the switch and these checks, so the hall must be back within
        // the call itself, with no loading screen before it.
        EXPECT_FALSE(toolSoundPlays());
        EXPECT_EQ(scene->getCurrentForm(), WINDOW_ID_HALL);
        EXPECT_EQ(scene->hall(), hall) << "the same hall, never rebuilt";
        EXPECT_EQ(formOf(WINDOW_ID_HALL), hall);
        EXPECT_EQ(scene->contentForm(), hall);
        EXPECT_EQ(hall->parent(), scene);
        EXPECT_EQ(hall->zOrder(), GameScene::kContentZ);
        EXPECT_EQ(formOf(WINDOW_ID_GAME_SCENE_LOADING), nullptr);
        EXPECT_TRUE(scene->getNavForm()->isVisible());
        EXPECT_TRUE(scene->guideForm()->isVisible());
        EXPECT_TRUE(musicIs(2));

        // A loading screen cut short never ends: the hall stays.
        host.step(kLoadingFrames + 10);
        // In the second case 60 frames passed before the switch and 130 after it, 190 in all. The
        // abandoned loading would have ended at 120, so a timer that outlived its screen would
        // show in the checks below.
        EXPECT_EQ(scene->getCurrentForm(), WINDOW_ID_HALL);
        EXPECT_EQ(scene->contentForm(), hall);
        EXPECT_EQ(shellCalls("hideNativeAd"), nativeHidden);
        EXPECT_EQ(shellCalls("showPopAD"), interstitials) << "no interstitial for the hall";
        EXPECT_TRUE(musicIs(2));
    }
}

TEST(GameSceneTest, OnlyTheLastSwitchBuildsItsWindow) {
    HeadlessHost host(game(), device());
    GameScene* scene = enterGame(host);
    ASSERT_NE(scene, nullptr);
    scene->showWinForm(WINDOW_ID_INSIDE_CLEAN);
    host.step(60);
    // The first loading screen is told apart by a name, not its address: a new form may be
    // built where the destroyed one was.
    Form* first = formOf(WINDOW_ID_GAME_SCENE_LOADING);
    ASSERT_NE(first, nullptr);
    first->setName("first loading screen");
    scene->showWinForm(WINDOW_ID_LIGHT_SELECT);
    Form* second = formOf(WINDOW_ID_GAME_SCENE_LOADING);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->name(), "first loading screen");
    EXPECT_EQ(scene->findByName("first loading screen"), nullptr);
    EXPECT_EQ(scene->contentForm(), second);
    // The manager's lookup returns a single form, so it could not reveal a second loading screen.
    // Counting the scene's own children does; the cast skips children that are not forms, such as
    // the sky.
    int loadingScreens = 0;
    for (e2d::Node* child : scene->children())
        if (dynamic_cast<Form*>(child) &&
            static_cast<Form*>(child)->getWindowId() == WINDOW_ID_GAME_SCENE_LOADING)
            ++loadingScreens;
    EXPECT_EQ(loadingScreens, 1);

    const int nativeHidden = shellCalls("hideNativeAd");
    // The first screen had 60 frames behind it and would have ended 60 frames into this stretch,
    // so an unchanged count shows that its end was dropped. The second screen counts its full 120
    // from its own start.
    host.step(kLoadingFrames - 1);
    EXPECT_EQ(shellCalls("hideNativeAd"), nativeHidden) << "the first screen's end died with it";
    EXPECT_FALSE(scene->getNavForm()->isVisible());
    host.step();
    EXPECT_EQ(shellCalls("hideNativeAd"), nativeHidden + 1);
    EXPECT_EQ(scene->getCurrentForm(), WINDOW_ID_LIGHT_SELECT);
    EXPECT_TRUE(scene->getNavForm()->isVisible());
    EXPECT_TRUE(musicIs(3));
}

TEST(GameSceneTest, AWindowWithoutAScreenChangesNothing) {
    HeadlessHost host(game(), device());
    GameScene* scene = enterGame(host);
    ASSERT_NE(scene, nullptr);
    Form* hall = scene->hall();
    playToolSound();
    // Ids below, between and above the windows with a screen. The tool sound is started once
    // before the loop, so it has to survive all the calls.
    for (const int id : {-1, 0, 1, 3, 5, 6, 14, 30, 38, 43, 44, 45, 1000}) {
        SCOPED_TRACE("window " + std::to_string(id));
        // Cleared on each pass, so the message found below comes from this call.
        e2d::LogCapture::clear();
        scene->showWinForm(id);
        EXPECT_TRUE(e2d::LogCapture::contains("window " + std::to_string(id) + " has no screen"));
        EXPECT_EQ(scene->getCurrentForm(), WINDOW_ID_HALL);
        EXPECT_EQ(scene->contentForm(), hall);
        EXPECT_EQ(hall->parent(), scene);
        EXPECT_EQ(formOf(WINDOW_ID_GAME_SCENE_LOADING), nullptr);
        EXPECT_TRUE(scene->getNavForm()->isVisible());
        EXPECT_TRUE(toolSoundPlays()) << "sounds keep playing";
        EXPECT_TRUE(musicIs(2));
    }
    // Longer than the 2 s of a loading screen, so a switch started by one of the ids would have
    // come through by now.
    host.advance(2.5);
    EXPECT_EQ(scene->getCurrentForm(), WINDOW_ID_HALL);
    EXPECT_EQ(scene->contentForm(), hall);
}

TEST(GameSceneTest, PopUpsLieAboveTheMenuAndTheGuidesOverlayAboveThem) {
    // The fresh install keeps the guide running, which the higher place of the overlay depends on.
    HeadlessHost host(game(), device(true));
    GameScene* scene = enterGame(host);
    ASSERT_NE(scene, nullptr);

    e2d::Node* node = e2d::Node::create();
    scene->addPopLayer(node, GameScene::kPopUpZ);
    EXPECT_EQ(node->parent(), scene);
    EXPECT_EQ(node->zOrder(), GameScene::kPopUpZ);

    AlertDialog* box = AlertDialog::createDialog(10, true, nullptr);
    ASSERT_NE(box, nullptr);
    box->show();
    EXPECT_EQ(box->parent(), scene) << "a dialog finds the game scene as the running scene";
    EXPECT_EQ(box->zOrder(), GameScene::kPopUpZ);

    // While the guide runs the overlay is over both, at every switch; once it is over, under.
    EXPECT_GT(scene->guideForm()->zOrder(), box->zOrder());
    scene->showWinForm(WINDOW_ID_SPRAY);
    EXPECT_EQ(scene->guideForm()->zOrder(), GameScene::kGuideZDuringFirstGuide);
    host.advance(2.5);
    // Only the saved flag changes and no notification is posted, so the switch that follows has to
    // read the flag and lower the overlay.
    SaveManage::getInstance()->setBoolSave(SAVE_ID_BOOL_IS_FIRST_GUID, false);
    scene->showWinForm(WINDOW_ID_HALL);
    EXPECT_EQ(scene->guideForm()->zOrder(), GameScene::kGuideZ);
    EXPECT_LT(scene->guideForm()->zOrder(), scene->getNavForm()->zOrder());
}

TEST(GameSceneTest, EachScreenSetsTheMenuAndOnlyStationsAfterTheGuidedCarsGetTheFaceTimer) {
    for (const bool guidedCarsOver : {false, true}) {
        SCOPED_TRACE(guidedCarsOver ? "guided cars over" : "guided cars still to come");
        BootOptions options = device();
        options.presetBool("SAVE_ID_BOOL_IS_OVER_CAR_CONTROL", guidedCarsOver);
        HeadlessHost host(game(), options);
        GameScene* scene = enterGame(host);
        ASSERT_NE(scene, nullptr);
        NavMenuForm* nav = scene->getNavForm();
        // Finds the nodes by name at each call, so it reflects the menu at that moment, and tests
        // both for null before reading them. The positions must match exactly: the ad corner has
        // to stand at its place already.
        auto menuIsUp = [&] {
            e2d::Node* corner = host.find("Panel_AdLayout");
            e2d::Node* place = host.find("Img_AdPos2");
            return host.isEffectivelyVisible("Panel_GameMenu") && !host.isEffectivelyVisible("Btn_Next") &&
                   corner && place && corner->isVisible() && corner->position() == place->position();
        };
        EXPECT_TRUE(menuIsUp()) << "the hall's menu";
        EXPECT_FALSE(nav->isScheduled(NavFaceBubble::kTimerKey)) << "never in the hall";

        for (const int id : {WINDOW_ID_SPRAY, WINDOW_ID_TYRE_SELECT}) {
            SCOPED_TRACE("window " + std::to_string(id));
            scene->showWinForm(id);
            host.step(kLoadingFrames);
            EXPECT_TRUE(menuIsUp()) << "the station's menu";
            // With the guided cars over, the timer runs in both stations; with them still to come,
            // it runs in neither.
            EXPECT_EQ(nav->isScheduled(NavFaceBubble::kTimerKey), guidedCarsOver);
            scene->showWinForm(WINDOW_ID_HALL);
            // Checked before any frame is stepped, so the switch itself must stop the timer.
            EXPECT_FALSE(nav->isScheduled(NavFaceBubble::kTimerKey)) << "stopped at the switch";
            EXPECT_TRUE(menuIsUp());
        }
    }
}

TEST(GameSceneTest, TheMenuLearnsTheShownWindowFromTheRunningScene) {
    HeadlessHost host(game(), device());
    ASSERT_NE(enterGame(host), nullptr);
    // Asks the running scene each time instead of keeping a pointer, and gives WINDOW_ID_NONE when
    // that is no game scene.
    auto current = [&] {
        auto* scene = dynamic_cast<GameScene*>(host.runningScene());
        return scene ? scene->getCurrentForm() : WINDOW_ID_NONE;
    };
    EXPECT_EQ(current(), WINDOW_ID_HALL);
    dynamic_cast<GameScene*>(host.runningScene())->showWinForm(WINDOW_ID_COLOR_SELECT);
    EXPECT_EQ(current(), WINDOW_ID_COLOR_SELECT);
    host.advance(2.5);
    EXPECT_EQ(current(), WINDOW_ID_COLOR_SELECT);
}

TEST(GameSceneTest, EachVisitFromTheTitleBuildsItsOwnSceneAndHall) {
    HeadlessHost host(game(), device());
    GameScene* first = enterGame(host);
    ASSERT_NE(first, nullptr);
    // Leave from a station, so the kept hall is off the scene when the scene goes.
    first->showWinForm(WINDOW_ID_SPRAY);
    host.advance(2.5);
    e2d::Engine::instance().replaceScene(HomeForm::scene());
    // The step lets the replacement take effect. After it the first scene is gone, and its pointer
    // must not be used again.
    host.step();
    // The hall was off the scene, so it could not go as one of its children. That the manager
    // finds none shows that the scene let go of the hall it kept.
    EXPECT_EQ(formOf(WINDOW_ID_HALL), nullptr) << "the hall went with its scene";
    EXPECT_EQ(formOf(WINDOW_ID_NAV_MENU), nullptr);
    EXPECT_EQ(formOf(WINDOW_ID_GUIDE), nullptr);

    // The title is already up and there is no splash to sit through, so 1 s does here where
    // enterGame() waits 3 s.
    host.advance(1.0);
    ASSERT_TRUE(host.tap("Panel_2"));
    host.advance(HomeForm::kStartDelay);
    auto* second = dynamic_cast<GameScene*>(host.runningScene());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getCurrentForm(), WINDOW_ID_HALL);
    ASSERT_NE(second->hall(), nullptr);
    // The manager must give the new hall, not an entry left from the first visit.
    EXPECT_EQ(formOf(WINDOW_ID_HALL), second->hall());
    EXPECT_EQ(second->hall()->parent(), second);

    // Its stations load as the first scene's did.
    second->showWinForm(WINDOW_ID_INSIDE_CLEAN);
    host.step(kLoadingFrames);
    EXPECT_EQ(formOf(WINDOW_ID_GAME_SCENE_LOADING), nullptr);
    EXPECT_TRUE(second->getNavForm()->isVisible());
}

}  // namespace
}  // namespace gamescenetest
