// The station loading screen inside a scene standing in for the game scene.
#include <gtest/gtest.h>

#include "LoadingTestSupport.h"
#include "engine/base/Log.h"
#include "engine/scene/Engine.h"
#include "menus/GameSceneLoadingForm.h"
#include "ui/UIManager.h"

namespace loadingtest {
namespace {

using e2d::host::HeadlessHost;

// Swaps in an empty scene and records how often the finish handler runs and what it finds at that
// moment. The handler is set through a static call, not on one screen, so SetUp installs it again
// for each test, also after one that cleared it.
class StationLoadingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host.advance(2.0);  // past the splash
        gameScene = e2d::Scene::create();
        e2d::Engine::instance().replaceScene(gameScene);
        // The new scene takes over at the next step; the check below makes sure of it before a
        // screen is added.
        host.step();
        ASSERT_EQ(host.runningScene(), gameScene);
        GameSceneLoadingForm::setFinishLoadingHandler([this](e2d::Scene* running) {
            ++finished;
            finishedOn = running;
            // By now the native ad is hidden and the screen has left the scene.
            adsHiddenAtFinish = shellCalls("hideNativeAd");
            childrenAtFinish = running ? running->childCount() : 0;
        });
    }
    // The scene keeps the screen; the returned pointer is borrowed and must not be used once the
    // screen has left.
    GameSceneLoadingForm* addScreen() {
        GameSceneLoadingForm* screen = GameSceneLoadingForm::create();
        gameScene->addChild(screen, 1);
        return screen;
    }

    HeadlessHost host{gameEntry(), onWideScreen()};
    e2d::Scene* gameScene = nullptr;
    int finished = 0;
    e2d::Scene* finishedOn = nullptr;
    int adsHiddenAtFinish = 0;
    // Starts at a count the tests do not expect, so a handler that never ran cannot pass for one
    // that found the scene empty.
    std::size_t childrenAtFinish = 99;
};

TEST_F(StationLoadingTest, CoversForTwoSecondsThenLeavesAndHasTheStationBuilt) {
    const int adsHidden = shellCalls("hideNativeAd");
    GameSceneLoadingForm* screen = addScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(UIManager::getInstance()->findForm(WINDOW_ID_GAME_SCENE_LOADING), screen);

    // Its picture sits lower on this screen and keeps its own opacity.
    const e2d::Size win = host.designSize();
    e2d::Node* picture = host.find("Img_Bg_Loading");
    ASSERT_NE(picture, nullptr);
    EXPECT_FLOAT_EQ(picture->positionX(), win.width * 0.5f);
    EXPECT_FLOAT_EQ(picture->positionY(), win.height * 0.3f);
    EXPECT_FALSE(picture->opacityCascades());
    EXPECT_EQ(HeadlessHost::playingAnimation(host.find("Panel_Loading")), "animation0");

    // 120 steps make up the 2 s: after 119 the screen must still cover the scene, and the next
    // step ends it.
    host.step(119);
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(screen->parent(), gameScene);
    host.step();
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(finishedOn, gameScene);
    EXPECT_EQ(adsHiddenAtFinish, adsHidden + 1);
    EXPECT_EQ(childrenAtFinish, 0u);
    EXPECT_EQ(UIManager::getInstance()->findForm(WINDOW_ID_GAME_SCENE_LOADING), nullptr);
    // Runs on well past the end to show that the handler is not called again.
    host.advance(3.0);
    EXPECT_EQ(finished, 1);
}

// The screen goes 0.1 s before its end, and its pending end must go with it; otherwise the handler
// would build a station for a switch that was dropped.
TEST_F(StationLoadingTest, RemovedBeforeItsEndItNeverCallsBack) {
    const int adsHidden = shellCalls("hideNativeAd");
    GameSceneLoadingForm* screen = addScreen();
    host.advance(1.9);
    screen->removeFromParent(true);
    host.advance(5.0);
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(shellCalls("hideNativeAd"), adsHidden);
}

// The first screen would end at 2 s but is removed at 1 s. The second starts then, so the single
// call is due at 3 s.
TEST_F(StationLoadingTest, OnlyTheScreenOfTheLastSwitchEnds) {
    GameSceneLoadingForm* first = addScreen();
    host.advance(1.0);
    first->removeFromParent(true);
    addScreen();
    host.advance(1.0);  // the first one's end
    EXPECT_EQ(finished, 0);
    host.advance(1.0);  // the second one's
    EXPECT_EQ(finished, 1);
    host.advance(2.0);
    EXPECT_EQ(finished, 1);
}

TEST_F(StationLoadingTest, TheBackKeyIsSwallowed) {
    addScreen();
    e2d::Notifications::instance().clearPosts();
    const int exits = shellCalls("ExitAD");
    int heardBelow = 0;
    // Stands for whatever listens to keys beneath the screen; a count above 0 would mean the key
    // got through.
    e2d::Ref<e2d::KeyListener> below(e2d::KeyListener::create());
    below->onReleased = [&](e2d::KeyEvent&) { ++heardBelow; };
    e2d::Engine::instance().dispatcher().addListener(below.get(), 1);
    host.pressBack();
    EXPECT_EQ(shellCalls("ExitAD"), exits);
    EXPECT_EQ(posts("ENotify_Finish_GoBackMenu"), 0);
    EXPECT_EQ(heardBelow, 0);
    // The listener holds a reference to the local counter, so it has to come off before the test
    // returns.
    e2d::Engine::instance().dispatcher().removeListener(below.get());
}

// The scene must be uncovered even with nothing to call, and the log line is the sign that the
// step was absent.
TEST_F(StationLoadingTest, WithoutAFinishStepItStillLeavesAndSaysSo) {
    GameSceneLoadingForm::setFinishLoadingHandler(nullptr);
    addScreen();
    host.advance(2.0);
    EXPECT_EQ(gameScene->childCount(), 0u);
    EXPECT_TRUE(e2d::LogCapture::contains("no finishLoading step"));
}

}  // namespace
}  // namespace loadingtest
