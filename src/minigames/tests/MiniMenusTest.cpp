// Into the mini games and out again as a child goes: the title's or the hall menu's icon, the
// loading screen with its dots, the list, the preview, and the results the host hears.

#include <gtest/gtest.h>

#include <string>

#include "app/TandrelEntry.h"
#include "core/Player.h"
#include "core/SaveManage.h"
#include "core/SaveMapping.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/scene/Engine.h"
#include "engine/shell/Shell.h"
#include "engine/storage/Store.h"
#include "game/GameScene.h"
#include "hosts/headless/HeadlessHost.h"
#include "menus/HomeForm.h"
#include "menus/NavMenuForm.h"
#include "minigames/MiniGTools.h"
#include "minigames/MiniGame.h"
#include "minigames/MiniGamePreview.h"
#include "minigames/MiniLoadingLayer.h"
#include "minigames/tests/MiniTestSupport.h"

namespace {

using e2d::host::HeadlessHost;
using minitest::Visit;

TEST(MiniMenusTest, TheTitleIconSilencesTheGamePushesTheLoadingScreenAndTheListFollowsInThreeSeconds) {
    Visit v;
    ASSERT_TRUE(v.fromTitle());
    e2d::Audio& audio = e2d::Audio::instance();
    EXPECT_FALSE(audio.music().playing) << "the title music stopped";
    EXPECT_EQ(v.host.sceneCount(), 2u);
    EXPECT_GE(e2d::Shell::instance().callCount("hideBannerAD"), 1);
    // The default passed is true, so false can only be a stored value: entering the mini games
    // clears the flag that a started game sets.
    EXPECT_FALSE(e2d::Store::instance().getBool("HAS_RUN_MINIGAME", true));

    // The loading screen: dots at each 0.2 s tick, none, one, two, three, none.
    v.host.step();
    ASSERT_NE(v.host.find("Image_Loading_Dot1"), nullptr);
    const char* dots[] = {"Image_Loading_Dot1", "Image_Loading_Dot2", "Image_Loading_Dot3"};
    // The pattern repeats every four ticks: the fifth tick hides all the dots again and the sixth
    // shows one.
    const int shownAtTick[] = {0, 1, 2, 3, 0, 1};
    for (int tick = 0; tick < 6; ++tick) {
        // The count goes up with each tick, so the first round waits for it to reach 1. The limit
        // of 0.25 s is a little more than one tick.
        v.host.runUntil([&] { return v.loading() && v.loading()->getTickCount() > tick; }, 0.25);
        // Dots fill from the left: with two shown, d 0 and 1 are visible and d 2 is not.
        for (int d = 0; d < 3; ++d)
            EXPECT_EQ(v.host.find(dots[d])->isVisible(), d < shownAtTick[tick])
                << "tick " << tick << " dot " << d;
    }
    EXPECT_EQ(v.host.find("ListView_Items"), nullptr);
    // Six ticks of 0.2 s have used 1.2 s of the 3 s. Stopping one frame short, about 1.78 s later,
    // proves that the list is not early, and the two steps after it cross the limit.
    v.host.advance(MiniLoadingLayer::kShowSeconds - 1.2f - 1.0f / 60);
    EXPECT_EQ(v.host.find("ListView_Items"), nullptr) << "not before 3 s";
    v.host.step(2);
    EXPECT_NE(v.host.find("ListView_Items"), nullptr);
    EXPECT_EQ(v.host.sceneCount(), 2u) << "the list replaces the loading screen in the pushed slot";
}

// The result depends on a stored flag and not on how the child leaves, so the close button and the
// back key must agree when no game was started.
TEST(MiniMenusTest, LeavingTheListReportsWhetherAGameWasStartedAndPaysNothing) {
    const struct {
        const char* what;
        bool started;
        bool backKey;
        int result;
    } cases[] = {
        {"close button, no game", false, false, MINI_GAME_RESULT_NOT_PLAYED},
        {"back key, no game", false, true, MINI_GAME_RESULT_NOT_PLAYED},
        {"close button after a game", true, false, MINI_GAME_RESULT_PLAYED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Visit v;
        ASSERT_TRUE(v.fromTitle());
        const int coins = v.coins();
        ASSERT_TRUE(v.toList());
        // Stands for a started game. It has to come after the way in, which sets the flag to
        // false.
        if (c.started) e2d::Store::instance().setBool("HAS_RUN_MINIGAME", true);
        if (c.backKey)
            v.host.pressBack();
        else
            ASSERT_TRUE(v.host.tap("Button_Close"));
        // The result is logged at once, while the scene itself goes only with the next step.
        EXPECT_EQ(v.result(), c.result);
        v.host.step();
        EXPECT_EQ(v.host.sceneCount(), 1u);
        EXPECT_EQ(v.coins(), coins);
        // The return alone does not bring the music back; that is left to the done callback.
        EXPECT_FALSE(v.titleMusicPlays());
        v.host.advance(0.1);
        EXPECT_TRUE(v.titleMusicPlays()) << "the done callback 0.1 s after the return";
        EXPECT_EQ(v.host.find("Txt_Count"), nullptr) << "no reward pop-up";
    }
}

// Touches are sent one by one because a plain tap has no move in it. The press enlarges the
// picture to 1.1, a move of 5 already puts it back to 1, and the release must still count as a
// choice.
TEST(MiniMenusTest, AMovedTouchShrinksTheListPictureButItsReleaseStillOpensThePreview) {
    Visit v;
    ASSERT_TRUE(v.fromTitle());
    ASSERT_TRUE(v.toList());
    e2d::Node* item = v.host.find("Item_1");
    ASSERT_NE(item, nullptr);
    const e2d::Vec2 at = v.host.worldPosition(item);
    v.host.touchBegan(at);
    EXPECT_FLOAT_EQ(item->scale(), 1.1f);
    v.host.touchMoved(at + e2d::Vec2(5, 0));
    EXPECT_FLOAT_EQ(item->scale(), 1.0f);
    v.host.touchEnded(at + e2d::Vec2(5, 0));
    v.host.step();
    EXPECT_NE(dynamic_cast<MiniGamePreview*>(v.gameLayer<MiniGamePreview>()), nullptr);
    EXPECT_EQ(v.host.picturePath("Image_Game"), "Minigames/HitMouse/mini_preview_hitmouse.png");

    // Back from the preview: the loading screen again, then the list.
    v.host.pressBack();
    v.host.step();
    EXPECT_NE(v.loading(), nullptr);
    // The loading screen shows for its full 3 s on the way back too. The list then takes its
    // place, so the number of scenes stays at two.
    v.host.advance(3.1);
    EXPECT_NE(v.host.find("ListView_Items"), nullptr);
    EXPECT_EQ(v.host.sceneCount(), 2u);
}

TEST(MiniMenusTest, InChineseTheListKeepsItsPicturesAndThePreviewShowsTheChineseCopies) {
    // Only the list pictures lack the _cn ending; the previews and the names have it.
    const struct {
        int item;
        const char* listPicture;
        const char* preview;
        const char* name;
    } cases[] = {
        {0, "Minigames/HitMouse/mini_game_hitmouse.png", "Minigames/HitMouse/mini_preview_hitmouse_cn.png",
         "Minigames/HitMouse/ui_name_hitmouse_cn.png"},
        {1, "Minigames/FindCat/mini_game_findcat.png", "Minigames/FindCat/mini_preview_findcat_cn.png",
         "Minigames/FindCat/ui_name_findcat_cn.png"},
        {2, "Minigames/Fishing/mini_game_fishingt.png", "Minigames/Fishing/mini_preview_fishing_cn.png",
         "Minigames/Fishing/ui_name_fishing_cn.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        // Language 1 is Chinese; the default 0 is used by the other tests here.
        Visit v(1);
        ASSERT_TRUE(v.fromTitle());
        ASSERT_TRUE(v.toList());
        // The table counts items from 0 and the layout names them from 1, so item 0 is Item_1.
        const std::string item = "Item_" + std::to_string(c.item + 1);
        EXPECT_EQ(v.host.picturePath(item), c.listPicture);
        EXPECT_EQ(v.host.picturePath("Img_Title"), "Minigames/Common/minigame_title_cn.png");
        ASSERT_TRUE(v.host.tap(item));
        v.host.step();
        EXPECT_EQ(v.host.picturePath("Image_Game"), c.preview);
        EXPECT_EQ(v.host.picturePath("Image_Name_Title"), c.name);
        EXPECT_EQ(v.host.picturePath("Image_Preview"), "Minigames/Common/mini_ui_preview_cn.png");
    }
}

TEST(MiniMenusTest, WithANativeAdReadyTheLoadingPictureSitsLowerAndTheLoadingAdIsAskedOnce) {
    for (bool ready : {false, true}) {
        SCOPED_TRACE(ready ? "ad ready" : "no ad");
        Visit v;
        // Goes no further than the title, because the ad hooks must be filled before the loading
        // screen exists.
        ASSERT_TRUE(v.toTitle());
        int loadingAds = 0;
        // As a host with an ad service would fill them.
        MiniGTools* tools = MiniGTools::getInstance();
        tools->isNativeAdLoaded = [ready] { return ready; };
        tools->showLoadingNativeAd = [&] { ++loadingAds; };
        // Pushed by hand in place of a tap on the icon, which leaves the test in charge of when
        // the screen is made.
        e2d::Engine::instance().pushScene(MiniGame::loadMiniGame(true));
        v.host.step();
        e2d::Node* picture = v.host.find("Image_Loading");
        ASSERT_NE(picture, nullptr);
        const e2d::Size win = e2d::Engine::instance().winSize();
        // The picture moves down by half its own height, so one 200 high would sit 100 below the
        // middle of the screen; its x does not change.
        const float drop = ready ? picture->contentSize().height * 0.5f : 0;
        EXPECT_FLOAT_EQ(picture->positionX(), win.width * 0.5f);
        EXPECT_FLOAT_EQ(picture->positionY(), win.height * 0.5f - drop);
        // The ad is asked for only when one is ready, and just once.
        EXPECT_EQ(loadingAds, ready ? 1 : 0);
    }
}

// The hall stays underneath as the first scene while the mini games run in the pushed one, so the
// same scene and the same car must be there afterwards.
TEST(MiniMenusTest, TheHallMenusIconOpensThemOverTheHallAndBringsTheChildBackToItsCar) {
    Visit v;
    ASSERT_TRUE(v.toTitle());
    v.host.advance(1.0);  // the start area takes taps from the title's first second
    ASSERT_TRUE(v.host.tap("Panel_2"));
    v.host.advance(HomeForm::kStartDelay);
    auto* scene = dynamic_cast<GameScene*>(v.host.runningScene());
    ASSERT_NE(scene, nullptr);
    // The car comes some time after the hall opens. It is noted before leaving, to be compared by
    // pointer on the return.
    ASSERT_TRUE(v.host.runUntil([] { return Player::getInstance()->CurrentCar != nullptr; }, 10.0));
    v.host.advance(1.0);
    CarArmature* car = Player::getInstance()->CurrentCar;
    const int coins = v.coins();

    // Searched inside the hall's menu form, because the title's icon has the same name.
    ASSERT_TRUE(v.host.tap(HeadlessHost::findIn(scene->getNavForm(), "Img_MiniGame")));
    ASSERT_TRUE(v.host.runUntil([&] { return v.host.sceneCount() == 2; }, 1.0));
    EXPECT_FALSE(e2d::Audio::instance().music().playing) << "the hall's music stopped";
    ASSERT_TRUE(v.toList());
    ASSERT_TRUE(v.host.tap("Button_Close"));
    v.host.step();
    EXPECT_EQ(v.result(), MINI_GAME_RESULT_NOT_PLAYED);
    EXPECT_EQ(v.host.runningScene(), scene);
    EXPECT_EQ(Player::getInstance()->CurrentCar, car) << "the same car waits";
    EXPECT_EQ(v.coins(), coins);
    // The hall's music, like the title's, waits for the done callback 0.1 s after the return.
    v.host.advance(0.1);
    EXPECT_TRUE(e2d::Audio::instance().music().playing) << "the hall's music again";
}

}  // namespace
