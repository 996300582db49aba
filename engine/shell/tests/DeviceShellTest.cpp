/*
 * Checks the methods that installDeviceShell defines on the shared Shell: that they can be looked
 * up, that the options decide the boolean answers, that the video's answer is delayed, and that
 * other requests leave a line in the platform log. A test installs the methods, gets a handle by
 * class, name and signature, then calls through that handle. Shell is a single instance that
 * outlives each test, so the fixture resets it before and after, and clears the captured log
 * first.
 */
#include "engine/shell/DeviceShell.h"

#include "engine/base/Log.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using e2d::DeviceShellOptions;
using e2d::LogCapture;
using e2d::Shell;
using e2d::ShellArgs;
using e2d::ShellValue;

const char kActivity[] = "org/example/AppActivity";

class DeviceShellTest : public ::testing::Test {
  protected:
    void SetUp() override {
        shell().reset();
        LogCapture::clear();
    }
    void TearDown() override { shell().reset(); }
    static Shell& shell() { return Shell::instance(); }
    // The result of the look-up is dropped on purpose: a missing method leaves the handle invalid,
    // its calls do nothing, and the caller's own expectation then fails.
    Shell::Method find(const char* name, const char* sig) {
        Shell::Method m;
        shell().findStatic(kActivity, name, sig, m);
        return m;
    }
    // Tag and fragment must match on the same line, so equal text logged under another tag does
    // not count.
    bool platformSaid(const std::string& fragment) const {
        for (auto& l : LogCapture::platformLines())
            if (l.tag == "DeviceShell" && l.text.find(fragment) != std::string::npos) return true;
        return false;
    }
};

TEST_F(DeviceShellTest, DefinesEveryMethodTheGameCalls) {
    e2d::installDeviceShell(shell(), kActivity);
    const char* methods[][2] = {
        {"showBannerAD", "()V"},
        {"hideBannerAD", "()V"},
        {"showPopAD", "()V"},
        {"isNativeLoaded", "()Z"},
        {"showNativeAdWithRect", "(IIIII)V"},
        {"hideNativeAd", "()V"},
        {"isNativeWithPop", "()Z"},
        {"canShowOptAD", "()Z"},
        {"showOptAD", "(IIII)V"},
        {"hideOptAD", "()V"},
        {"showOnLoadAds", "()V"},
        {"ExitAD", "()V"},
        {"canPlayVideo", "()Z"},
        {"playRewardVideo", "()V"},
        {"isNetworkAvailable", "()Z"},
        {"share", "()V"},
        {"sendEmail", "(Ljava/lang/String;)V"},
        {"flushCameraEnviroment", "(Ljava/lang/String;)V"},
        {"getCaptureImgPath", "()Ljava/lang/String;"},
        {"showParentsMail", "()V"},
        {"censusEventTimes", "(Ljava/lang/String;)V"},
    };
    // The methods are only looked up, not called. The signature is part of the key, so a changed
    // parameter list fails here even if the name is still defined.
    for (auto& m : methods) {
        Shell::Method found;
        EXPECT_TRUE(shell().findStatic(kActivity, m[0], m[1], found)) << m[0] << m[1];
    }
}

TEST_F(DeviceShellTest, OptionsDecideTheQueries) {
    const char* queries[] = {"isNativeLoaded", "isNativeWithPop", "canShowOptAD", "canPlayVideo",
                             "isNetworkAvailable"};
    DeviceShellOptions all;
    all.nativeLoaded = all.nativeWithPop = all.canShowOptAD = all.canPlayVideo = all.networkAvailable = true;
    DeviceShellOptions none;
    none.nativeLoaded = none.nativeWithPop = none.canShowOptAD = none.canPlayVideo = none.networkAvailable =
        false;
    struct Case {
        const char* what;
        DeviceShellOptions options;
        // Answers in the order of queries[], so want[1] belongs to isNativeWithPop, the one query
        // that is false by default.
        bool want[5];
    };
    const Case cases[] = {
        {"defaults", DeviceShellOptions{}, {true, false, true, true, true}},
        {"all true", all, {true, true, true, true, true}},
        {"all false", none, {false, false, false, false, false}},
    };
    // There is no reset between the rows, so this also proves that a later install replaces the
    // answers of an earlier one.
    for (const Case& c : cases) {
        e2d::installDeviceShell(shell(), kActivity, c.options);
        for (int q = 0; q < 5; ++q)
            EXPECT_EQ(shell().callBool(find(queries[q], "()Z")), c.want[q]) << c.what << " " << queries[q];
    }
}

// The video's success arrives later, on the main thread, never inside playRewardVideo itself.
TEST_F(DeviceShellTest, TheVideoAnswerArrivesOnlyThroughThePoster) {
    int watched = 0;
    shell().registerNative(kActivity, "finishWatchView", "()V", [&](const ShellArgs&) { ++watched; });
    // The poster only stores the delay and the task. No time passes in the test; a video ends when
    // the test runs its task by hand.
    std::vector<std::pair<double, std::function<void()>>> queue;
    shell().setPoster([&](double d, std::function<void()> t) { queue.emplace_back(d, std::move(t)); });
    e2d::installDeviceShell(shell(), kActivity);

    Shell::Method play = find("playRewardVideo", "()V");
    shell().callVoid(play);
    EXPECT_EQ(watched, 0);
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_DOUBLE_EQ(queue[0].first, 1.5);
    shell().callVoid(play);  // still playing: no second answer
    EXPECT_EQ(queue.size(), 1u);

    // Running the task reports the video through finishWatchView and also ends the playing state,
    // which is why the next call queues a second task.
    queue[0].second();
    EXPECT_EQ(watched, 1);
    shell().callVoid(play);
    ASSERT_EQ(queue.size(), 2u) << "the next video can play once the first ended";

    DeviceShellOptions noVideo;
    noVideo.canPlayVideo = false;
    e2d::installDeviceShell(shell(), kActivity, noVideo);
    shell().callVoid(find("playRewardVideo", "()V"));
    EXPECT_EQ(queue.size(), 2u) << "no video ready, no answer";
    // A video still playing would leave the queue at 2 as well; the log line shows that the
    // missing video was the reason.
    EXPECT_TRUE(platformSaid("no rewarded video ready"));
}

TEST_F(DeviceShellTest, PhotoPathsAreNewNamesAndTheRestIsLogged) {
    e2d::installDeviceShell(shell(), kActivity);
    // One handle serves both calls. The number in the name grows with each call, so two photos do
    // not share a path.
    Shell::Method path = find("getCaptureImgPath", "()Ljava/lang/String;");
    EXPECT_EQ(shell().callString(path), "photo_1.jpg");
    EXPECT_EQ(shell().callString(path), "photo_2.jpg");

    shell().callVoid(find("sendEmail", "(Ljava/lang/String;)V"), {ShellValue::ofString("/w/photo_2.jpg")});
    shell().callVoid(find("censusEventTimes", "(Ljava/lang/String;)V"), {ShellValue::ofString("hall_open")});
    auto I = ShellValue::ofInt;
    // The first four values appear in the log as position and size: 1,2 and 300x200. The fifth is
    // passed because the signature needs five ints; its effect is not checked.
    shell().callVoid(find("showNativeAdWithRect", "(IIIII)V"), {I(1), I(2), I(300), I(200), I(0)});
    shell().callVoid(find("showBannerAD", "()V"));
    EXPECT_TRUE(platformSaid("e-mail with /w/photo_2.jpg"));
    EXPECT_TRUE(platformSaid("event hall_open"));
    EXPECT_TRUE(platformSaid("native ad shown at 1,2 size 300x200"));
    EXPECT_TRUE(platformSaid("banner ad shown"));
}

}  // namespace
