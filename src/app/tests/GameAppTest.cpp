/*
 * Boots the whole game in a headless host and checks the state that start-up leaves behind, from
 * the screen set-up to the settings on disk. Most tests take their options from device(), adjust
 * them and hand game() to a HeadlessHost; the launch has happened by the time its constructor
 * returns. The results are then read from the host and from process-wide state such as the store,
 * the file look-up, the engine and the GAME_ globals, so a host must be up before they are read.
 * The kill and restart tests start the game again on the same stored data. The Entry tests look at
 * the entry function and at the path from the platform shell into the game.
 */
#include "app/GameApp.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/TandrelEntry.h"
#include "core/DesignResolution.h"
#include "core/SaveManage.h"
#include "engine/base/Lifetime.h"
#include "engine/base/Log.h"
#include "engine/base/Notifications.h"
#include "engine/base/Random.h"
#include "engine/scene/App.h"
#include "engine/scene/Engine.h"
#include "engine/storage/Files.h"
#include "engine/storage/Store.h"
#include "hosts/headless/HeadlessHost.h"
#include "platform/KivSDK.h"

namespace {

using e2d::host::BootOptions;
using e2d::host::HeadlessHost;

// The tests expect this number itself as the free egg's last time and as the random seed, and its
// day of the month, 15, as the egg day. Moving it to another date means changing those 15s too.
constexpr std::int64_t kInstallTime = 1710496800;  // 2024-03-15 10:00:00 UTC

// What the library's load hook calls on a device.
e2d::host::Entry game() {
    return [] { tandrelEntry(nullptr); };
}

// The default frame has the ratio 1.775, above 1.5, so the design size is 1.775 * 640 = 1136 by
// 640, the same as the frame. The fixed clock makes every stored time predictable.
BootOptions device(float w = 1136, float h = 640) {
    BootOptions options;
    options.frameSize = e2d::Size(w, h);
    options.wallClockStart = kInstallTime;
    return options;
}

TEST(Launch, DesignResolutionKeepsTheAspectAndFillsTheSixGlobals) {
    struct Case {
        float w, h;
        float designW, designH, scaleX, scaleY, densityX, densityY;
    };
    // The scales are the design size over 960x640 and the densities the frame over the design
    // size. For 1920x1080 the ratio 1.7778 gives a width of 1137.778, so scaleX is 1137.778 / 960
    // = 1.18519 and both densities are 1.6875. For 2048x1536 the width stays 960 and the height is
    // 0.75 * 960 = 720, so scaleY is 720 / 640 = 1.125.
    const Case cases[] = {
        {1920, 1080, 1137.778f, 640, 1.18519f, 1, 1.6875f, 1.6875f},
        {2048, 1536, 960, 720, 1, 1.125f, 2.13333f, 2.13333f},
        {960, 640, 960, 640, 1, 1, 1, 1},  // exactly 1.5 takes the width-960 branch
        {1080, 1920, 960, 1706.667f, 1, 2.66667f, 1.125f, 1.125f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.w)) + "x" + std::to_string(static_cast<int>(c.h)));
        // Switched on beforehand, so that the false expected below shows the start turned it off,
        // not that it was off all along.
        e2d::Engine::instance().setStatsShown(true);
        HeadlessHost host(game(), device(c.w, c.h));
        ASSERT_TRUE(host.launched());
        EXPECT_EQ(host.viewName(), "Tandrel");
        EXPECT_FALSE(host.statsShown());
        // The float is widened to double, which is not the same number as 1.0 / 60 in double
        // precision; the exact comparison needs this literal.
        EXPECT_EQ(host.frameInterval(), static_cast<double>(0.016666668f));

        // Single precision, the ratio first: the values must be exactly what floats give.
        const float ratio = c.w / c.h;
        const float wantW = ratio > 1.5f ? ratio * 640 : 960;
        // The height comes from its own division, h / w, and not from 960 / ratio, which may round
        // to a different float and fail the exact comparison.
        const float wantH = ratio > 1.5f ? 640 : (c.h / c.w) * 960;
        EXPECT_EQ(GAME_DEFAULT_W, wantW);
        EXPECT_EQ(GAME_DEFAULT_H, wantH);

        // The table's numbers are rounded decimals, so these checks need a tolerance, unlike the
        // two above.
        EXPECT_NEAR(GAME_DEFAULT_W, c.designW, 1e-3);
        EXPECT_NEAR(GAME_DEFAULT_H, c.designH, 1e-3);
        EXPECT_NEAR(GAME_SCALE_X, c.scaleX, 1e-4);
        EXPECT_NEAR(GAME_SCALE_Y, c.scaleY, 1e-4);
        EXPECT_NEAR(GAME_DESTINY_X, c.densityX, 1e-4);
        EXPECT_NEAR(GAME_DESTINY_Y, c.densityY, 1e-4);
        EXPECT_EQ(host.designSize(), e2d::Size(wantW, wantH));
        EXPECT_NE(host.runningScene(), nullptr);
    }
}

TEST(Launch, UsesTheViewTheEngineAlreadyHas) {
    BootOptions options = device(2048, 1536);
    // The view's name must survive the launch, while the design size is still worked out for it
    // from the frame.
    options.existingView = true;
    options.existingViewName = "HostView";
    HeadlessHost host(game(), options);
    EXPECT_EQ(host.viewName(), "HostView");
    EXPECT_EQ(host.designSize(), e2d::Size(960, 720));
}

TEST(Launch, AsksForEightBitColourDepth24Stencil8AndNoMultisampling) {
    HeadlessHost host(game(), device());
    const e2d::ContextAttrs& attrs = e2d::App::contextAttrs();
    EXPECT_EQ(attrs.red, 8);
    EXPECT_EQ(attrs.green, 8);
    EXPECT_EQ(attrs.blue, 8);
    EXPECT_EQ(attrs.alpha, 8);
    EXPECT_EQ(attrs.depth, 24);
    EXPECT_EQ(attrs.stencil, 8);
    EXPECT_EQ(attrs.multisampling, 0);
}

TEST(Launch, FirstStartWritesTheFirstRunSettingsEachFlushed) {
    HeadlessHost host(game(), device());
    // The whole disk content is compared with this map, so one key too many fails the test as
    // surely as a missing one. Each value carries its stored type as a prefix. A map loses the
    // order of writing, which has a test of its own below.
    const std::map<std::string, std::string> want = {
        {"SAVE_ID_BOOL_IS_FIRST_INSTALL", "bool:true"},
        {"SAVE_ID_BOOL_IS_OVER_CAR_CONTROL", "bool:false"},
        {"SAVE_ID_BOOL_IS_FIRST_GET_FREE_EGG", "bool:true"},
        {"SAVE_ID_INT_FREE_EGG_LAST_TIME", "int:" + std::to_string(kInstallTime)},
        {"SAVE_ID_INT_DAY_EGG_GET_TIME", "int:15"},
        {"Enum_SaveID_IsShowAd", "bool:true"},
        {"SAVE_ID_BOOL_IS_GIFT_VIDEO", "bool:false"},
        {"SAVE_ID_BOOL_IS_FIRST_GUID", "bool:true"},
        {"SAVE_ID_INT_COIN", "int:1000"},
        {"SAVE_ID_BOOL_IS_MODULE_GUID1", "bool:true"},
        {"SAVE_ID_BOOL_IS_MODULE_GUID2", "bool:true"},
        {"SAVE_ID_BOOL_IS_MODULE_GUID3", "bool:true"},
        {"SAVE_ID_BOOL_IS_MODULE_GUID4", "bool:true"},
        {"SAVE_ID_BOOL_IS_MODULE_GUID5", "bool:true"},
        {"SAVE_ID_BOOL_IS_MODULE_GUID6", "bool:true"},
    };
    // The sound switch and the daily egg keep their readers' defaults.
    EXPECT_EQ(e2d::Store::readDisk(host.storeFile()), want);
    // Written together by the one flush of start-up.
    EXPECT_EQ(e2d::Store::instance().flushCount(), 1u);
    EXPECT_TRUE(SaveManage::getInstance()->getBoolSave(SAVE_ID_BOOL_IS_SOUND_ON, true));
}

// The first-run values in the game's order, as the store's journal names them.
std::vector<std::string> firstRunWrites() {
    // Nine keys here and six from the loop make fifteen. The order counts for the journal test,
    // and the kill test uses the number of keys as its measure of a complete first run, so a new
    // first-run setting belongs here and in the map above.
    std::vector<std::string> keys = {
        "SAVE_ID_BOOL_IS_FIRST_INSTALL",
        "SAVE_ID_BOOL_IS_OVER_CAR_CONTROL",
        "SAVE_ID_BOOL_IS_FIRST_GET_FREE_EGG",
        "SAVE_ID_INT_FREE_EGG_LAST_TIME",
        "SAVE_ID_INT_DAY_EGG_GET_TIME",
        "Enum_SaveID_IsShowAd",
        "SAVE_ID_BOOL_IS_GIFT_VIDEO",
        "SAVE_ID_BOOL_IS_FIRST_GUID",
        "SAVE_ID_INT_COIN",
    };
    for (int k = 1; k <= 6; ++k) keys.push_back("SAVE_ID_BOOL_IS_MODULE_GUID" + std::to_string(k));
    return keys;
}

TEST(Launch, FirstRunSettingsAreWrittenInOrderAndFlushedTogether) {
    HeadlessHost host(game(), device());
    std::vector<std::string> want;
    for (const std::string& key : firstRunWrites()) want.push_back("set " + key);
    want.push_back("flush");  // one flush for all of them and start-up
    const auto& journal = e2d::Store::instance().journal();
    // The journal may go on after start-up, so only its first sixteen entries are compared:
    // fifteen sets and the flush. Without this check a shorter journal would send the iterator
    // below past its end.
    ASSERT_GE(journal.size(), want.size());
    EXPECT_EQ(std::vector<std::string>(journal.begin(), journal.begin() + static_cast<long>(want.size())),
              want);
}

// A power cut or a kill at any point of the first launch: the next start finds either none of the
// first-run values (and writes them all) or all of them, never the install flag without the coins.
TEST(Launch, AKillAtAnyStoreWriteOfTheFirstLaunchLeavesAllFirstRunValuesOrNone) {
    constexpr double kFirstLaunch = 3.0;  // the splash and the title's first second
    unsigned writes = 0;
    {
        // An undisturbed launch counts the journal entries, flushes included, and each becomes a
        // kill point below. The inner scope ends this host before the next one is built.
        HeadlessHost host(game(), device());
        host.advance(kFirstLaunch);
        writes = static_cast<unsigned>(e2d::Store::instance().journal().size());
    }
    ASSERT_GE(writes, firstRunWrites().size() + 1);

    for (unsigned at = 1; at <= writes; ++at) {
        SCOPED_TRACE("killed after store write " + std::to_string(at));
        BootOptions options = device();
        options.killAfterStoreWrite = at;
        // The same span as the counting run, so that the last counted write still falls within it.
        options.killWithinSeconds = kFirstLaunch;
        HeadlessHost host(game(), options);
        ASSERT_TRUE(host.killedAtStoreWrite());
        const auto disk = e2d::Store::readDisk(host.storeFile());
        std::size_t present = 0;
        // Each key adds 0 or 1. A sum such as 7 would mean a launch cut in half, with some
        // first-run values on disk and the rest lost.
        for (const std::string& key : firstRunWrites()) present += disk.count(key);
        EXPECT_TRUE(present == 0 || present == firstRunWrites().size()) << present << " of them on disk";

        host.restart();
        ASSERT_TRUE(host.launched());
        SaveManage* save = SaveManage::getInstance();
        // The fallbacks here are the opposite of the expected values, so a key that is missing
        // after the restart fails the check instead of passing by default.
        EXPECT_EQ(save->getIntSave(SAVE_ID_INT_COIN, 0), 1000);
        EXPECT_TRUE(save->getBoolSave(SAVE_ID_BOOL_IS_FIRST_GUID, false));
        EXPECT_TRUE(save->getBoolSave(SAVE_ID_BOOL_IS_MODULE_GUID6, false));
        EXPECT_TRUE(e2d::Store::instance().getBool("Enum_SaveID_IsShowAd", false));
    }
}

TEST(Launch, ARestartWritesNoneOfTheFirstRunSettings) {
    HeadlessHost host(game(), device());
    // Both values differ from the first-run ones, 1000 and true, so a second round of first-run
    // writes would show.
    SaveManage::getInstance()->setIntSave(SAVE_ID_INT_COIN, 400);
    SaveManage::getInstance()->setBoolSave(SAVE_ID_BOOL_IS_MODULE_GUID3, false);
    // Three days on it is the 18th: an egg day or egg time written again would no longer match the
    // 15 and kInstallTime expected below.
    host.advanceWallClock(3 * 86400);

    host.restart();
    ASSERT_TRUE(host.launched());
    EXPECT_EQ(e2d::Store::instance().flushCount(), 1u);  // only the final flush
    SaveManage* save = SaveManage::getInstance();
    EXPECT_EQ(save->getIntSave(SAVE_ID_INT_COIN, 0), 400);
    EXPECT_FALSE(save->getBoolSave(SAVE_ID_BOOL_IS_MODULE_GUID3, true));
    EXPECT_EQ(save->getIntSave(SAVE_ID_INT_FREE_EGG_LAST_TIME, 0), kInstallTime);
    EXPECT_EQ(save->getIntSave(SAVE_ID_INT_DAY_EGG_GET_TIME, 0), 15);
}

TEST(Launch, AnInstallFlagAloneKeepsEveryOtherDefault) {
    BootOptions options = device();
    options.presetBool("SAVE_ID_BOOL_IS_FIRST_INSTALL", true);
    HeadlessHost host(game(), options);
    // A first run would have left 1000 coins and fifteen keys; the preset flag alone must keep it
    // from happening.
    EXPECT_EQ(SaveManage::getInstance()->getIntSave(SAVE_ID_INT_COIN, 0), 0);
    EXPECT_EQ(e2d::Store::readDisk(host.storeFile()).size(), 1u);
}

TEST(Launch, ChineseDevicesLookInResCnFirst) {
    struct Case {
        int language;
        std::vector<std::string> folders;
    };
    const Case cases[] = {
        {1, {"res_cn/", "res/"}},
        {0, {"res/"}},
        {2, {"res/"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("language " + std::to_string(c.language));
        BootOptions options = device();
        options.language = c.language;
        HeadlessHost host(game(), options);
        // The lists are compared whole, so the order of the folders counts and an extra folder
        // fails the test.
        std::vector<std::string> want;
        for (const std::string& folder : c.folders)
            want.push_back(e2d::Files::instance().defaultRoot() + folder);
        EXPECT_EQ(e2d::Files::instance().searchPaths(), want);
    }
}

TEST(Launch, SeedsTheRandomStreamWithTheTime) {
    HeadlessHost host(game(), device());
    // The draws are taken before the reseeding and compared with a fresh stream from the same
    // seed. They match only if the launch itself has drawn nothing since seeding; one earlier draw
    // would shift all four.
    std::vector<int> drawn;
    for (int i = 0; i < 4; ++i) drawn.push_back(e2d::rand());
    e2d::srand(static_cast<unsigned>(kInstallTime));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(drawn[i], e2d::rand()) << "draw " << i;
}

TEST(Launch, BackgroundStopsOnlyTheFrameLoop) {
    HeadlessHost host(game(), device());
    e2d::Scene* scene = host.runningScene();
    host.background();
    EXPECT_FALSE(host.isLoopRunning());
    // Read once the loop has stopped, so three steps must leave it unchanged and the one step
    // after the return must add exactly one.
    const unsigned long frames = e2d::Engine::instance().frames();
    host.step(3);
    EXPECT_EQ(e2d::Engine::instance().frames(), frames);
    host.foreground();
    EXPECT_TRUE(host.isLoopRunning());
    // The same pointer as before: coming back resumes the running scene and does not build a new
    // one.
    EXPECT_EQ(host.runningScene(), scene);
    host.step();
    EXPECT_EQ(e2d::Engine::instance().frames(), frames + 1);
}

TEST(Entry, KeepsOneDelegateAndDropsItWhenTheProcessEnds) {
    // Earlier launches in this process may have logged too; after clearing, a line tagged main can
    // only come from the call below.
    e2d::LogCapture::clear();
    tandrelEntry(nullptr);
    e2d::App* first = e2d::App::current();
    ASSERT_NE(first, nullptr);
    bool logged = false;
    for (const e2d::PlatformLine& line : e2d::LogCapture::platformLines())
        logged = logged || line.tag == "main";
    EXPECT_TRUE(logged);

    // A second call replaces the delegate; the new one stays current after the old one goes.
    tandrelEntry(nullptr);
    EXPECT_NE(e2d::App::current(), nullptr);
    EXPECT_NE(e2d::App::current(), first);

    // A value that must not outlast the process: its end puts the globals back to their starting
    // values, 0 for the scale and 960 for the width.
    GAME_SCALE_X = 3;
    e2d::Lifetime::endProcess();
    EXPECT_EQ(e2d::App::current(), nullptr);
    EXPECT_EQ(GAME_SCALE_X, 0);
    EXPECT_EQ(GAME_DEFAULT_W, 960);
    // No host is used here, so the test resets the engine itself and leaves no state for the tests
    // that follow.
    e2d::Engine::instance().reset();
}

TEST(Entry, TheShellReachesTheGameThroughTheRegisteredNatives) {
    HeadlessHost host(game(), device());
    // Drops whatever the launch posted, so the counts below are those of the video alone.
    e2d::Notifications::instance().clearPosts();
    // The device-like shell reports a rewarded video watched 1.5 s after it starts.
    KivSDK::getInstance()->playVideo();
    // The two advances bracket the 1.5 s: nothing at 1.4 s, one post by 1.6 s. Asserting the count
    // first also keeps front() from being called on an empty list.
    host.advance(1.4);
    EXPECT_EQ(e2d::Notifications::instance().posts().size(), 0u);
    host.advance(0.2);
    ASSERT_EQ(e2d::Notifications::instance().posts().size(), 1u);
    EXPECT_EQ(e2d::Notifications::instance().posts().front().name, "ENotify_Finish_WatchVideo");
}

}  // namespace
