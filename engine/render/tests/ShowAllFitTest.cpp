// The show-all fit on a 1920 x 1080 frame: a 960 x 640 design scaled by 1.6875 into the middle,
// black borders left and right; a design point lands on its pixel and a touch there comes back as
// that point.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/SoftwareRenderer.h"
#include "engine/render/tests/RenderFixture.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "hosts/headless/HeadlessHost.h"

namespace e2d::test {
namespace {

class TouchPad : public Layer {
  public:
    static TouchPad* create() {
        auto* p = new TouchPad();
        p->init();
        p->autorelease();
        return p;
    }
    bool onTouchBegan(const Touch& t) override {
        touched = t.location;
        ++touches;
        return true;
    }
    Vec2 touched;
    int touches = 0;
};

TouchPad* g_pad = nullptr;
const Vec2 kMark(100, 200);

class FitApp : public App {
  public:
    bool onLaunch() override {
        Engine& engine = Engine::instance();
        engine.setView(View::create("fit"));
        engine.view()->setDesignResolution(960, 640, FitPolicy::ShowAll);
        Scene* scene = Scene::create();
        // Wider than the design: what falls outside it must not reach the borders.
        ColorLayer* back = ColorLayer::create(Color4B(255, 0, 0, 255), 1400, 900);
        back->setPosition(-200, -100);
        scene->addChild(back);
        ColorLayer* mark = ColorLayer::create(Color4B(0, 255, 0, 255), 2, 2);
        mark->setPosition(kMark.x - 1, kMark.y - 1);
        scene->addChild(mark);
        g_pad = TouchPad::create();
        g_pad->setTouchEnabled(true);
        scene->addChild(g_pad);
        engine.runFirst(scene);
        return true;
    }
};

TEST(ShowAllFitTest, DesignPointToPixelAndTouchBack) {
    host::BootOptions options;
    options.frameSize = Size(1920, 1080);
    host::HeadlessHost host(host::HeadlessHost::entryOf<FitApp>(), options);
    ASSERT_TRUE(host.launched());
    SoftwareRenderer renderer;
    ASSERT_TRUE(renderer.renderFrame());
    ASSERT_EQ(renderer.width(), 1920);
    ASSERT_EQ(renderer.height(), 1080);

    const View* view = Engine::instance().view();
    EXPECT_FLOAT_EQ(view->scaleX(), 1.6875f);
    // The design spans x 150..1770: borders black, the design red up to its edges.
    struct Column {
        int x;
        Color4B want;
    } columns[] = {{0, Color4B(0, 0, 0, 255)},     {149, Color4B(0, 0, 0, 255)},
                   {150, Color4B(255, 0, 0, 255)}, {1769, Color4B(255, 0, 0, 255)},
                   {1770, Color4B(0, 0, 0, 255)},  {1919, Color4B(0, 0, 0, 255)}};
    for (const Column& c : columns)
        for (int y : {0, 540, 1079})
            EXPECT_TRUE(close(renderer.pixel(c.x, y), c.want, 0))
                << "pixel (" << c.x << ", " << y << ") is " << str(renderer.pixel(c.x, y));

    // 150 + 100 * 1.6875 = 318.75; (640 - 200) * 1.6875 = 742.5.
    Vec2 p = view->toPixels(kMark);
    EXPECT_NEAR(p.x, 318.75f, 1e-3f);
    EXPECT_NEAR(p.y, 742.5f, 1e-3f);
    int px = static_cast<int>(std::floor(p.x)), py = static_cast<int>(std::floor(p.y));
    EXPECT_TRUE(close(renderer.pixel(px, py), Color4B(0, 255, 0, 255), 0)) << str(renderer.pixel(px, py));
    EXPECT_TRUE(close(renderer.pixel(px - 4, py), Color4B(255, 0, 0, 255), 0));

    ASSERT_NE(g_pad, nullptr);
    host.touchPixel(TouchPhase::Began, p);
    host.touchPixel(TouchPhase::Ended, p);
    EXPECT_EQ(g_pad->touches, 1);
    EXPECT_NEAR(g_pad->touched.x, kMark.x, 1e-3f);
    EXPECT_NEAR(g_pad->touched.y, kMark.y, 1e-3f);
    // A whole pixel comes back within one pixel's worth of design units.
    host.tapPixel(Vec2(static_cast<float>(px) + 0.5f, static_cast<float>(py) + 0.5f));
    EXPECT_NEAR(g_pad->touched.x, kMark.x, 1 / 1.6875f);
    EXPECT_NEAR(g_pad->touched.y, kMark.y, 1 / 1.6875f);
    g_pad = nullptr;
}

}  // namespace
}  // namespace e2d::test
