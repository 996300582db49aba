// Render targets: a subtree drawn offscreen in its present state, shown as a node, saved as a
// JPEG in the writable folder with the completion on the main thread in the next frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/base/Log.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/render/TextureStore.h"
#include "engine/render/tests/RenderFixture.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"
#include "hosts/headless/HeadlessHost.h"

namespace e2d::test {
namespace {

class EmptyApp : public App {
  public:
    bool onLaunch() override {
        Engine::instance().runFirst(Scene::create());
        return true;
    }
};

ColorLayer* layer(Color4B c, float x, float y, float w, float h) {
    ColorLayer* l = ColorLayer::create(c, w, h);
    l->setPosition(x, y);
    return l;
}

class RenderTargetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host_ = std::make_unique<host::HeadlessHost>(host::HeadlessHost::entryOf<EmptyApp>());
        ASSERT_TRUE(host_->launched());
        scene_ = host_->runningScene();
        // The form: a node placed at (10, 5) holding a red block; beside it, a green one that is
        // not part of it.
        form_ = Node::create();
        form_->setPosition(10, 5);
        form_->addChild(layer(Color4B(255, 0, 0, 255), 0, 0, 40, 30));
        scene_->addChild(form_);
        other_ = layer(Color4B(0, 255, 0, 255), 60, 5, 30, 30);
        scene_->addChild(other_);
    }
    void TearDown() override { host_.reset(); }

    std::unique_ptr<host::HeadlessHost> host_;
    Scene* scene_ = nullptr;
    Node* form_ = nullptr;
    Node* other_ = nullptr;
};

TEST_F(RenderTargetTest, SavesTheVisitedFormAsJpegAndCallsBackInTheNextFrame) {
    Ref<RenderTarget> target(RenderTarget::create(100, 60));
    target->begin();
    target->visit(form_);
    target->end();

    std::vector<Node*> visited = target->visitedNodes();
    EXPECT_EQ(visited.size(), 2u);
    EXPECT_EQ(visited.front(), form_);
    EXPECT_EQ(std::count(visited.begin(), visited.end(), other_), 0);

    int calls = 0;
    std::string path;
    RenderTarget* reported = nullptr;
    ASSERT_TRUE(target->saveToFile("shots/form.jpg", false, [&](RenderTarget* t, const std::string& full) {
        ++calls;
        reported = t;
        path = full;
    }));
    EXPECT_EQ(calls, 0) << "the completion waits for the next frame";
    host_->step(1);
    ASSERT_EQ(calls, 1);
    EXPECT_EQ(reported, target.get());
    EXPECT_EQ(path, host_->writablePath() + "shots/form.jpg");
    host_->step(3);
    EXPECT_EQ(calls, 1);

    Image jpeg;
    std::string error;
    ASSERT_TRUE(ImageCodec::readFile(path, jpeg, &error)) << error;
    ASSERT_EQ(jpeg.width(), 100);
    ASSERT_EQ(jpeg.height(), 60);
    // Rows go down: design y is row 59 - y.
    auto at = [&](int x, int y) { return jpeg.at(x, 59 - y); };
    EXPECT_TRUE(close(at(30, 20), Color4B(255, 0, 0, 255), 12)) << str(at(30, 20));
    EXPECT_TRUE(close(at(75, 20), Color4B(0, 0, 0, 255), 12))
        << "the node beside the form: " << str(at(75, 20));
    EXPECT_TRUE(close(at(5, 50), Color4B(0, 0, 0, 255), 12))
        << "transparent parts are black: " << str(at(5, 50));
}

TEST_F(RenderTargetTest, DestroyedBeforeTheNextFrameNeverCallsBack) {
    int calls = 0;
    {
        Ref<RenderTarget> target(RenderTarget::create(40, 40));
        target->begin();
        target->visit(form_);
        target->end();
        ASSERT_TRUE(
            target->saveToFile("gone.jpg", false, [&](RenderTarget*, const std::string&) { ++calls; }));
        AutoreleasePool::drain();
    }
    // On the stage, taken off with clean-up as a closing form is, and destroyed at the frame's end.
    RenderTarget* staged = RenderTarget::create(40, 40);
    scene_->addChild(staged);
    ASSERT_TRUE(staged->saveToFile("gone2.jpg", false, [&](RenderTarget*, const std::string&) { ++calls; }));
    staged->removeFromParent();
    host_->step(3);
    EXPECT_EQ(calls, 0);
    // Taken off without clean-up it still lives on and hears back.
    Ref<RenderTarget> kept(RenderTarget::create(40, 40));
    scene_->addChild(kept.get());
    ASSERT_TRUE(kept->saveToFile("kept.jpg", false, [&](RenderTarget*, const std::string&) { ++calls; }));
    kept->removeFromParent(false);
    host_->step(1);
    EXPECT_EQ(calls, 1);
}

TEST_F(RenderTargetTest, ShowsItsPictureAsANode) {
    RenderTarget* target = RenderTarget::create(100, 60);
    target->begin();
    target->visit(form_);
    target->end();
    // Shown elsewhere at half size: the form's block lands at (200 + 10 / 2, 100 + 5 / 2).
    target->setPosition(200, 100);
    target->setScale(0.5f);
    scene_->addChild(target);
    SoftwareRenderer renderer;
    ASSERT_TRUE(renderer.renderFrame());
    Vec2 p = Engine::instance().view() ? Engine::instance().view()->toPixels(Vec2(215, 110))
                                       : Vec2(215, static_cast<float>(renderer.height()) - 110);
    Color4B got = renderer.pixel(static_cast<int>(p.x), static_cast<int>(p.y));
    EXPECT_TRUE(close(got, Color4B(255, 0, 0, 255), 2)) << str(got);
}

// A photo of the screen draws from the copies the screen's renderer already has of its textures:
// the screen's very pixels, no copy made again, and a texture the screen lacks gets its copy in
// the screen's store, where the screen's frames age it.
TEST_F(RenderTargetTest, DrawsTheScreensPixelsFromTheScreensCopies) {
    host_->screenshot();
    SoftwareRenderer& screen = host_->renderer();
    const int w = screen.width(), h = screen.height();
    scene_->addChild(layer(Color4B(90, 80, 120, 255), 0, 0, static_cast<float>(w), static_cast<float>(h)),
                     -1);
    scene_->addChild(picture(markedTexture(40, 30), 100, 100));
    Sprite* stretched = picture(markedTexture(30, 20), 200, 100);
    stretched->setScale(2.5f, 1.7f);
    scene_->addChild(stretched);
    Sprite* tinted = picture(markedTexture(30, 20), 300, 100);
    tinted->setColor(Color3B(255, 128, 0));
    scene_->addChild(tinted);
    for (int frame = 0; frame < 3; ++frame) host_->screenshot();  // the scaled and tinted copies made
    const Image shot = screen.screenshot();
    TextureStore& store = screen.canvas().textures();
    const unsigned long made = store.conversions();

    Ref<RenderTarget> target(RenderTarget::create(w, h));
    target->begin();
    target->visit(scene_);
    target->end();
    EXPECT_EQ(store.conversions(), made);
    const Image photo = target->picture();
    ASSERT_EQ(photo.width(), shot.width());
    ASSERT_EQ(photo.height(), shot.height());
    int differing = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Color4B a = photo.at(x, y), b = shot.at(x, y);
            differing += a.r != b.r || a.g != b.g || a.b != b.b || a.a != b.a;
        }
    EXPECT_EQ(differing, 0);

    Ref<Node> logo(picture(solidTexture(20, 20, Color4B(255, 200, 60, 255)), 10, 10));
    target->begin();
    target->visit(logo.get());
    target->end();
    EXPECT_EQ(store.conversions(), made + 1) << "the logo's copy is the screen's";
}

TEST_F(RenderTargetTest, BadUseIsLoggedAndHarmless) {
    LogCapture::clear();
    RenderTarget* tiny = RenderTarget::create(0, -5);
    ASSERT_NE(tiny, nullptr);
    EXPECT_EQ(tiny->pixelWidth(), 1);
    EXPECT_EQ(tiny->pixelHeight(), 1);
    EXPECT_TRUE(LogCapture::contains("out of range"));

    tiny->visit(form_);
    EXPECT_TRUE(LogCapture::contains("outside begin() and end()"));
    tiny->end();
    EXPECT_TRUE(LogCapture::contains("end() without begin()"));

    int calls = 0;
    EXPECT_FALSE(tiny->saveToFile("", false, [&](RenderTarget*, const std::string&) { ++calls; }));
    EXPECT_TRUE(LogCapture::contains("without a file name"));
    host_->step(2);
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace e2d::test
