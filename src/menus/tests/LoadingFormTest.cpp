// The start-up splash as the game launches it.
#include <gtest/gtest.h>

#include "LoadingTestSupport.h"
#include "core/DesignResolution.h"
#include "engine/base/Log.h"
#include "engine/layout/Timeline.h"
#include "menus/LoadingForm.h"
#include "ui/UIManager.h"

namespace loadingtest {
namespace {

using e2d::host::HeadlessHost;

// Runs the game from launch through its splash and checks what the splash shows, how long it stays
// and what the back key does meanwhile. The tests find forms by window id through the UI manager,
// as the splash and the title live in different scenes and the first disappears with its scene.
// Nothing has to be tapped: the splash moves on by itself after 2 s, or 120 frames, even when its
// layout could not be loaded.
Form* formOf(int id) {
    return UIManager::getInstance()->findForm(id);
}

TEST(SplashTest, ShowsItsLayoutForExactlyTwoSecondsThenTheTitle) {
    HeadlessHost host(gameEntry(), onWideScreen());
    ASSERT_TRUE(host.launched());
    e2d::Scene* splashScene = host.runningScene();
    Form* splash = formOf(WINDOW_ID_LOADING);
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->parent(), splashScene);

    // The layout, laid out on the wide design.
    const e2d::Size design = host.designSize();
    e2d::Node* bg = host.find("Img_Bg");
    e2d::Node* picture = host.find("Img_Bg_Loading");
    ASSERT_NE(bg, nullptr);
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(host.isEffectivelyVisible("Img_Bg"));
    EXPECT_TRUE(host.isEffectivelyVisible("Img_Bg_Loading"));
    EXPECT_FLOAT_EQ(bg->scaleX(), GAME_SCALE_X);
    EXPECT_FLOAT_EQ(bg->scaleY(), GAME_SCALE_Y);
    EXPECT_FLOAT_EQ(picture->positionX(), design.width / 2);
    const e2d::Rect bgBox = HeadlessHost::worldBox(bg);
    EXPECT_NEAR(bgBox.size.width, design.width, 0.01f) << "the background covers the wide screen";
    EXPECT_EQ(host.picturePath("Img_Bg_Loading"), "imgs/loading/ui_loading_car.png");

    // Its animation loops while it shows.
    e2d::Node* root = host.find("Panel_Loading");
    EXPECT_EQ(HeadlessHost::playingAnimation(root), "animation0");
    host.advance(1.5);
    EXPECT_EQ(HeadlessHost::playingAnimation(root), "animation0");

    // The 1.5 s above were 90 frames, so 29 more lead to frame 119, the last one of the splash;
    // the single step after these checks is frame 120.
    host.step(119 - 90);
    EXPECT_EQ(host.runningScene(), splashScene);
    EXPECT_EQ(formOf(WINDOW_ID_LOADING), splash);
    EXPECT_EQ(shellCalls("hideNativeAd"), 0);

    host.step();
    EXPECT_NE(host.runningScene(), splashScene);
    EXPECT_EQ(formOf(WINDOW_ID_LOADING), nullptr) << "the splash went with its scene";
    Form* title = formOf(WINDOW_ID_HOME);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->parent(), host.runningScene());
    EXPECT_EQ(shellCalls("hideNativeAd"), 1);
    EXPECT_EQ(host.find("Img_Bg_Loading"), nullptr);
}

TEST(SplashTest, BackShowsTheExitPromptAndTheSplashStillMovesOn) {
    HeadlessHost host(gameEntry(), onWideScreen());
    host.advance(1.0);
    host.pressBack();
    EXPECT_EQ(shellCalls("ExitAD"), 1);
    // 1.0 + 1.0 = 2.0 s: the time before the back key counts, so the prompt neither stops nor
    // restarts the splash's clock.
    host.advance(1.0);
    ASSERT_NE(formOf(WINDOW_ID_HOME), nullptr);
    EXPECT_EQ(formOf(WINDOW_ID_LOADING), nullptr);
    // The title asks for the same prompt.
    host.pressBack();
    EXPECT_EQ(shellCalls("ExitAD"), 2);
}

TEST(SplashTest, HidesTheBannerWhenBuiltAndWhenItComesOnTheStage) {
    HeadlessHost host(gameEntry(), onWideScreen());
    // No frame has been advanced, so both calls fall within the launch itself.
    EXPECT_EQ(shellCalls("hideBannerAD"), 2);
}

TEST(SplashTest, ABadPackLeavesTheScreenEmptyButTheGameGoesOn) {
    e2d::ExpectErrors expectErrors;  // bad data on purpose: its error lines are the point
    const struct {
        const char* what;
        std::string root;
        const char* logged;
    } packs[] = {
        {"no layout file", std::string(E2D_FIXTURES) + "/no_pack_here", "gave no layout"},
        {"a broken layout file", std::string(E2D_FIXTURES) + "/broken_pack", "gave no layout"},
        {"no loading picture, no such animation, a missing picture", std::string(E2D_FIXTURES) + "/odd_pack",
         "animation0"},
    };
    // Each pack fails at a different depth: no file, an unreadable file, and a layout that loads
    // but lacks its picture and animation.
    for (const auto& p : packs) {
        SCOPED_TRACE(p.what);
        HeadlessHost host(gameEntry(), onWideScreen(p.root));
        ASSERT_TRUE(host.launched());
        ASSERT_NE(formOf(WINDOW_ID_LOADING), nullptr);
        EXPECT_TRUE(e2d::LogCapture::contains(p.logged));
        EXPECT_EQ(host.find("Img_Bg_Loading"), nullptr);
        // For the packs without a layout the search gives no node, and an empty name is expected
        // for that as well.
        EXPECT_EQ(HeadlessHost::playingAnimation(host.find("Panel_Loading")), "");
        // The full splash time, after which the title must be registered in spite of the errors.
        host.advance(2.0);
        EXPECT_NE(formOf(WINDOW_ID_HOME), nullptr);
    }
}

}  // namespace
}  // namespace loadingtest
