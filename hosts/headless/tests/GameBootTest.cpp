// The game itself on the host: its entry, its launch and the shell it talks to.
#include <gtest/gtest.h>

#include <string>

#include "app/TandrelEntry.h"
#include "engine/base/Notifications.h"
#include "engine/scene/Engine.h"
#include "hosts/headless/HeadlessHost.h"
#include "platform/KivSDK.h"

namespace e2d::host {
namespace {

Entry gameEntry() {
    return [] { tandrelEntry(nullptr); };
}

int posts(const std::string& name) {
    int n = 0;
    for (const auto& p : Notifications::instance().posts())
        if (p.name == name) ++n;
    return n;
}

TEST(GameBootTest, TheGameLaunchesOnTheDefaultDevice) {
    HeadlessHost host(gameEntry());
    ASSERT_TRUE(host.launched());
    EXPECT_EQ(host.viewName(), "Tandrel");
    EXPECT_EQ(host.designSize(), Size(1136, 640));  // 1136 / 640 is above 1.5: the height stays 640
    EXPECT_NE(host.runningScene(), nullptr);
    EXPECT_FALSE(host.statsShown());
    // The game's own shell class path is the one the host's device answers on.
    EXPECT_EQ(std::string(KivSDK::kActivityClass), BootOptions::kShellClassPath);
}

TEST(GameBootTest, AWatchedVideoReachesTheGameOnFrameTime) {
    HeadlessHost host(gameEntry());
    KivSDK::getInstance()->playVideo();
    host.advance(1.5 - 1.0 / 60);
    EXPECT_EQ(posts("ENotify_Finish_WatchVideo"), 0);
    host.step(1);
    EXPECT_EQ(posts("ENotify_Finish_WatchVideo"), 1);
}

TEST(GameBootTest, AfterARestartTheShellStillReachesTheGame) {
    HeadlessHost host(gameEntry());
    host.restart();
    ASSERT_TRUE(host.launched());
    KivSDK::getInstance()->playVideo();
    host.advance(1.5);
    EXPECT_EQ(posts("ENotify_Finish_WatchVideo"), 1);
}

}  // namespace
}  // namespace e2d::host
