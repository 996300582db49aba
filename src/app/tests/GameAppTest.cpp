#include "app/GameApp.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/DesignResolution.h"
#include "app/TandrelEntry.h"
#include "core/SaveManage.h"
#include "engine/base/Clock.h"
#include "engine/base/Lifetime.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/scene/App.h"
#include "engine/scene/Engine.h"
#include "engine/scene/View.h"
#include "engine/storage/Files.h"
#include "engine/storage/Store.h"

namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kInstallTime = 1710496800;  // 2024-03-15 10:00:00 UTC

// One device: a store file that survives restarts, a fixed clock in UTC, and a screen.
class Launch : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/gameapp-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        storePath_ = dir_ + "/settings.store";
        e2d::WallClock::setFixed(kInstallTime);
        e2d::WallClock::setUtcOffset(0);
        startProcess();
    }
    void TearDown() override {
        endProcess();
        e2d::App::setCurrentLanguage(0);
        e2d::Engine::instance().setDeviceFrameSize(e2d::Size(960, 640));
        e2d::WallClock::useSystem();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    void startProcess() {
        e2d::Files::instance().setWritablePath(dir_);
        e2d::Store::open(storePath_);
    }
    void endProcess() {
        e2d::Store::kill();
        e2d::Lifetime::endProcess();
        e2d::Engine::instance().reset();
    }
    void restart() {
        endProcess();
        startProcess();
        launch();
    }
    // What the library's load hook and then the shell do.
    void launch() {
        tandrelEntry(nullptr);
        ASSERT_NE(e2d::App::current(), nullptr);
        EXPECT_TRUE(e2d::App::current()->onLaunch());
        e2d::Engine::instance().applyPendingSwitch();
    }

    std::string dir_;
    std::string storePath_;
};

TEST_F(Launch, DesignResolutionKeepsTheAspectAndFillsTheSixGlobals) {
    struct Case {
        float w, h;
        float designW, designH, scaleX, scaleY, densityX, densityY;
    };
    const Case cases[] = {
        {1920, 1080, 1137.778f, 640, 1.18519f, 1, 1.6875f, 1.6875f},
        {2048, 1536, 960, 720, 1, 1.125f, 2.13333f, 2.13333f},
        {960, 640, 960, 640, 1, 1, 1, 1},  // exactly 1.5 takes the width-960 branch
        {1080, 1920, 960, 1706.667f, 1, 2.66667f, 1.125f, 1.125f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.w)) + "x" + std::to_string(static_cast<int>(c.h)));
        e2d::Engine& engine = e2d::Engine::instance();
        engine.setDeviceFrameSize(e2d::Size(c.w, c.h));
        engine.setStatsShown(true);
        launch();

        ASSERT_NE(engine.view(), nullptr);
        EXPECT_EQ(engine.view()->name(), "Tandrel");
        EXPECT_FALSE(engine.statsShown());
        EXPECT_EQ(engine.frameInterval(), static_cast<double>(0.016666668f));

        // Single precision, the ratio first: the values must be exactly what floats give.
        const float ratio = c.w / c.h;
        const float wantW = ratio > 1.5f ? ratio * 640 : 960;
        const float wantH = ratio > 1.5f ? 640 : (c.h / c.w) * 960;
        EXPECT_EQ(GAME_DEFAULT_W, wantW);
        EXPECT_EQ(GAME_DEFAULT_H, wantH);

        EXPECT_NEAR(GAME_DEFAULT_W, c.designW, 1e-3);
        EXPECT_NEAR(GAME_DEFAULT_H, c.designH, 1e-3);
        EXPECT_NEAR(GAME_SCALE_X, c.scaleX, 1e-4);
        EXPECT_NEAR(GAME_SCALE_Y, c.scaleY, 1e-4);
        EXPECT_NEAR(GAME_DESTINY_X, c.densityX, 1e-4);
        EXPECT_NEAR(GAME_DESTINY_Y, c.densityY, 1e-4);
        EXPECT_EQ(engine.winSize(), e2d::Size(wantW, wantH));
        EXPECT_NE(engine.runningScene(), nullptr);
        endProcess();
        startProcess();
    }
}

TEST_F(Launch, UsesTheViewTheEngineAlreadyHas) {
    e2d::Engine& engine = e2d::Engine::instance();
    engine.setDeviceFrameSize(e2d::Size(2048, 1536));
    e2d::Ref<e2d::View> hostView = e2d::View::create("HostView");
    engine.setView(hostView.get());
    launch();
    EXPECT_EQ(engine.view(), hostView.get());
    EXPECT_EQ(engine.view()->name(), "HostView");
    EXPECT_EQ(hostView->designSize(), e2d::Size(960, 720));
}

TEST_F(Launch, FirstStartWritesTheFirstRunSettingsEachFlushed) {
    launch();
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
    EXPECT_EQ(e2d::Store::readDisk(storePath_), want);
    // Fourteen settings through SaveManage, each flushed, and the final flush of start-up.
    EXPECT_EQ(e2d::Store::instance().flushCount(), 15u);
    EXPECT_TRUE(SaveManage::getInstance()->getBoolSave(SAVE_ID_BOOL_IS_SOUND_ON, true));
}

TEST_F(Launch, ARestartWritesNoneOfTheFirstRunSettings) {
    launch();
    SaveManage::getInstance()->setIntSave(SAVE_ID_INT_COIN, 400);
    SaveManage::getInstance()->setBoolSave(SAVE_ID_BOOL_IS_MODULE_GUID3, false);
    e2d::WallClock::advance(3 * 86400);

    restart();
    EXPECT_EQ(e2d::Store::instance().flushCount(), 1u);  // only the final flush
    SaveManage* save = SaveManage::getInstance();
    EXPECT_EQ(save->getIntSave(SAVE_ID_INT_COIN, 0), 400);
    EXPECT_FALSE(save->getBoolSave(SAVE_ID_BOOL_IS_MODULE_GUID3, true));
    EXPECT_EQ(save->getIntSave(SAVE_ID_INT_FREE_EGG_LAST_TIME, 0), kInstallTime);
    EXPECT_EQ(save->getIntSave(SAVE_ID_INT_DAY_EGG_GET_TIME, 0), 15);
}

TEST_F(Launch, ChineseDevicesLookInResCnFirst) {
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
        e2d::App::setCurrentLanguage(c.language);
        launch();
        std::vector<std::string> want;
        for (const std::string& folder : c.folders)
            want.push_back(e2d::Files::instance().defaultRoot() + folder);
        EXPECT_EQ(e2d::Files::instance().searchPaths(), want);
        endProcess();
        startProcess();
    }
}

TEST_F(Launch, SeedsTheRandomStreamWithTheTime) {
    launch();
    std::vector<int> drawn;
    for (int i = 0; i < 4; ++i) drawn.push_back(e2d::rand());
    e2d::srand(static_cast<unsigned>(kInstallTime));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(drawn[i], e2d::rand()) << "draw " << i;
}

TEST_F(Launch, BackgroundStopsOnlyTheFrameLoop) {
    launch();
    e2d::Engine& engine = e2d::Engine::instance();
    e2d::Scene* scene = engine.runningScene();
    e2d::App::current()->onEnterBackground();
    EXPECT_FALSE(engine.isLoopRunning());
    const unsigned long frames = engine.frames();
    engine.step(1.0f / 60);
    EXPECT_EQ(engine.frames(), frames);
    e2d::App::current()->onEnterForeground();
    EXPECT_TRUE(engine.isLoopRunning());
    EXPECT_EQ(engine.runningScene(), scene);
}

TEST(Entry, KeepsOneDelegateAndDropsItWhenTheProcessEnds) {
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

    GAME_SCALE_X = 3;
    e2d::Lifetime::endProcess();
    EXPECT_EQ(e2d::App::current(), nullptr);
    EXPECT_EQ(GAME_SCALE_X, 0);
    EXPECT_EQ(GAME_DEFAULT_W, 960);
    e2d::Engine::instance().reset();
}

}  // namespace
