// A headless run of the game writes screenshots: the splash as its layout has it, and, 2 s after
// the splash started, the title scene.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "app/TandrelEntry.h"
#include "engine/base/Log.h"
#include "engine/render/ImageCodec.h"
#include "engine/scene/Engine.h"
#include "engine/scene/View.h"
#include "engine/ui/ImageView.h"
#include "hosts/desktop/HeadlessRun.h"
#include "hosts/headless/HeadlessHost.h"

namespace e2d::host {
namespace {

bool close(Color4B a, Color4B b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

class HeadlessRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path().string() + "/headless-run-" +
               std::to_string(::getpid()) + "/";
        std::filesystem::create_directories(dir_);
        LogCapture::clear();
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Where a picture widget shows itself on the screen, its texture's pixels are on the shot:
    // sampled at the given fractions of its box (where the picture is opaque).
    void expectPictureOnShot(HeadlessHost& host, const Image& shot, const std::string& name,
                             const std::vector<Vec2>& fractions) {
        SCOPED_TRACE(name);
        auto* picture = dynamic_cast<ui::ImageView*>(host.find(name));
        ASSERT_NE(picture, nullptr);
        Texture* t = picture->texture();
        ASSERT_NE(t, nullptr);
        Size cs = picture->contentSize();
        const View* view = Engine::instance().view();
        ASSERT_NE(view, nullptr);
        for (Vec2 f : fractions) {
            Vec2 local(cs.width * f.x, cs.height * f.y);
            Vec2 px = view->toPixels(picture->toWorld(local));
            int tx = std::min(t->width() - 1, static_cast<int>(f.x * static_cast<float>(t->width())));
            int ty = std::min(t->height() - 1, static_cast<int>((1 - f.y) * static_cast<float>(t->height())));
            const uint8_t* texel = &t->pixels()[(static_cast<std::size_t>(ty) * t->width() + tx) * 4];
            ASSERT_EQ(texel[3], 255) << "sample " << f.x << ", " << f.y
                                     << " falls where the picture is clear";
            Color4B want(texel[0], texel[1], texel[2], 255);
            Color4B got = shot.at(static_cast<int>(px.x), static_cast<int>(px.y));
            EXPECT_TRUE(close(got, want, 3))
                << "at " << f.x << ", " << f.y << ": got " << int(got.r) << "," << int(got.g) << ","
                << int(got.b) << " want " << int(want.r) << "," << int(want.g) << "," << int(want.b);
        }
    }

    std::string dir_;
};

TEST_F(HeadlessRunTest, TheSplashAndTwoSecondsLaterTheTitle) {
    HeadlessHost host([] { tandrelEntry(nullptr); });
    ASSERT_TRUE(host.launched());
    std::vector<DesktopOptions::Shot> shots{{0, dir_ + "splash.png"}, {2.1, dir_ + "title.png"}};
    // The splash is checked on the screen as it stands at launch: its loop has not moved it yet.
    Image atLaunch = host.screenshot();
    expectPictureOnShot(host, atLaunch, "Img_Bg", {{0.05f, 0.1f}, {0.95f, 0.9f}, {0.1f, 0.85f}});
    expectPictureOnShot(host, atLaunch, "Img_Bg_Loading", {{0.3f, 0.35f}, {0.75f, 0.35f}});
    Scene* splash = host.runningScene();

    // The run ends at the last shot: the title's figures move, so a later screen would differ.
    std::vector<std::string> written = HeadlessRun::run(host, Script(), shots, 2.1);
    ASSERT_EQ(written.size(), 2u);
    EXPECT_NE(host.runningScene(), splash) << "the title scene follows the splash";
    EXPECT_EQ(host.find("Img_Bg_Loading"), nullptr);

    Image splashShot, titleShot;
    std::string error;
    ASSERT_TRUE(ImageCodec::readFile(written[0], splashShot, &error)) << error;
    ASSERT_TRUE(ImageCodec::readFile(written[1], titleShot, &error)) << error;
    ASSERT_EQ(splashShot.width(), 1136);
    ASSERT_EQ(splashShot.height(), 640);
    EXPECT_EQ(splashShot.pixels(), atLaunch.pixels()) << "the shot at 0 s is the screen at launch";
    EXPECT_NE(titleShot.pixels(), splashShot.pixels());
    Image now = host.screenshot();
    EXPECT_EQ(titleShot.pixels(), now.pixels()) << "the last shot is the screen at the run's end";
}

TEST_F(HeadlessRunTest, InputsRunAtTheirTimesAndLateShotsAreLogged) {
    e2d::ExpectErrors expectErrors;  // bad data on purpose: its error lines are the point
    HeadlessHost host([] { tandrelEntry(nullptr); });
    Script script = Script::parse("0.5 back\n");
    std::vector<DesktopOptions::Shot> shots{{5, dir_ + "late.png"}, {0.5, dir_ + "no-such-folder/no.png"}};
    std::vector<std::string> written = HeadlessRun::run(host, script, shots, 1.0);
    EXPECT_TRUE(written.empty());
    EXPECT_TRUE(LogCapture::contains("past the end of the run"));
    EXPECT_TRUE(LogCapture::contains("not written"));
    bool exitShown = false;
    for (const PlatformLine& l : LogCapture::platformLines())
        if (l.text.find("exit prompt") != std::string::npos) exitShown = true;
    EXPECT_TRUE(exitShown) << "the back key on the splash reaches the shell";
}

TEST_F(HeadlessRunTest, ARunWithoutItsLengthTakesItsLastShotBetweenFrames) {
    // The run lasts as long as its shots need; the last one is the one a person wants most.
    const double times[] = {3.0, 3.33, 3.341, 4.99};
    for (double at : times) {
        SCOPED_TRACE(at);
        HeadlessHost host([] { tandrelEntry(nullptr); });
        DesktopOptions options;
        options.shots.push_back({at, dir_ + "last.png"});
        Script script;
        std::vector<std::string> written =
            HeadlessRun::run(host, script, options.shots, options.runSeconds(script));
        EXPECT_EQ(written.size(), 1u);
        std::filesystem::remove(dir_ + "last.png");
    }
}

}  // namespace
}  // namespace e2d::host
