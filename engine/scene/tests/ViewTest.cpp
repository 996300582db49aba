// The view's fit of a design into the device's pixels, both ways.

#include "CoreFixture.h"
#include "engine/scene/View.h"

namespace {

using namespace core_test;
using e2d::Size;
using e2d::Vec2;

// Fixture for tests that change the engine's device frame: makeView sets the frame and attaches a
// view, and TearDown puts back the frame found at the start, so one test's screen size does not
// leak into the next.
class ViewFit : public CoreFixture {
  protected:
    void TearDown() override {
        // Put back before the base teardown runs, so CoreFixture finds the frame size it had at
        // the start.
        engine().setDeviceFrameSize(saved_);
        CoreFixture::TearDown();
    }
    e2d::View* makeView(Size frame) {
        engine().setDeviceFrameSize(frame);
        e2d::View* v = e2d::View::create("test");
        engine().setView(v);
        return v;
    }
    // Read while the fixture is constructed, before a test body can change the frame.
    Size saved_ = engine().deviceFrameSize();
};

// The game's own design rule: wide screens keep 640 high, others 960 wide.
Size designFor(Size frame) {
    float r = frame.width / frame.height;
    // 1920x1080 has r = 1.778 and gives 1137.78x640; 2048x1536 has r = 1.333 and gives 960x720. At
    // exactly 1.5, as with 960x640, the second branch runs, and both formulas agree there.
    return r > 1.5f ? Size(640 * r, 640) : Size(960, 960 * frame.height / frame.width);
}

TEST_F(ViewFit, DesignPointsMapToPixelsAndBack) {
    struct Case {
        Size frame;
        Size design;  // what the design rule gives
        float density;
        Vec2 originPixel;  // where the design's bottom-left corner lands
    };
    // The density is pixels per design unit: 1080 / 640 = 1.6875 and 2048 / 960 = 2.13333. Pixel y
    // runs down, so the design's bottom-left corner lands at y = frame height.
    const Case cases[] = {
        {{1920, 1080}, {1137.78f, 640}, 1.6875f, {0, 1080}},
        {{2048, 1536}, {960, 720}, 2.13333f, {0, 1536}},
        {{960, 640}, {960, 640}, 1.0f, {0, 640}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frame.width << "x" << c.frame.height);
        e2d::View* v = makeView(c.frame);
        EXPECT_EQ(engine().winSize(), c.frame) << "before the design, the window is the screen";
        Size d = designFor(v->frameSize());
        EXPECT_NEAR(d.width, c.design.width, 0.01);
        EXPECT_NEAR(d.height, c.design.height, 0.01);
        v->setDesignResolution(d.width, d.height, e2d::FitPolicy::ShowAll);
        EXPECT_EQ(engine().winSize(), d);
        EXPECT_NEAR(v->scaleX(), c.density, 1e-4);
        EXPECT_NEAR(v->scaleY(), c.density, 1e-4);
        // Both corners, the centre and one point off the diagonal; (100, 600) lies inside all
        // three designs, the lowest being 640 high.
        const Vec2 points[] = {{0, 0}, {d.width, d.height}, {d.width / 2, d.height / 2}, {100, 600}};
        for (Vec2 p : points) {
            Vec2 px = v->toPixels(p);
            Vec2 back = v->toDesign(px);
            EXPECT_NEAR(back.x, p.x, 1e-3);
            EXPECT_NEAR(back.y, p.y, 1e-3);
        }
        Vec2 o = v->toPixels(Vec2(0, 0));
        EXPECT_NEAR(o.x, c.originPixel.x, 1e-3);
        EXPECT_NEAR(o.y, c.originPixel.y, 1e-3);
        Vec2 top = v->toPixels(Vec2(d.width, d.height));
        EXPECT_NEAR(top.x, c.frame.width, 0.01) << "the design fills the screen's width";
        EXPECT_NEAR(top.y, 0, 0.01);
        // A touch at pixel (x, y) with y down is at design (x / s, H - y / s).
        Vec2 touch = v->toDesign(Vec2(c.frame.width / 4, c.frame.height / 4));
        // For 1920x1080 the touch is pixel (480, 270): x = 480 / 1.6875 = 284.44, a quarter of the
        // width, and y = 640 - 270 / 1.6875 = 480, three quarters of the height.
        EXPECT_NEAR(touch.x, d.width / 4, 0.01);
        EXPECT_NEAR(touch.y, d.height * 3 / 4, 0.01);
    }
}

TEST_F(ViewFit, ADifferentAspectShowsTheWholeDesignWithBorders) {
    e2d::View* v = makeView(Size(1000, 500));
    v->setDesignResolution(960, 640, e2d::FitPolicy::ShowAll);
    // ShowAll takes the smaller ratio: 1000 / 960 = 1.04 would push the height past the screen, so
    // 500 / 640 = 0.78125 wins. The design is then 960 * 0.78125 = 750 pixels wide, and the 250
    // left over split into 125 on each side.
    EXPECT_FLOAT_EQ(v->scaleX(), 500.0f / 640);
    EXPECT_FLOAT_EQ(v->viewport().origin.x, 125);  // borders left and right
    EXPECT_FLOAT_EQ(v->viewport().size.width, 750);
    Vec2 o = v->toPixels(Vec2(0, 0));
    EXPECT_FLOAT_EQ(o.x, 125);
    EXPECT_FLOAT_EQ(o.y, 500);
    // Pixel 875 is the right edge of the viewport, 125 + 750, and y = 0 is its top, so this is the
    // design's top-right corner.
    Vec2 back = v->toDesign(Vec2(875, 0));
    EXPECT_NEAR(back.x, 960, 1e-3);
    EXPECT_NEAR(back.y, 640, 1e-3);
}

TEST_F(ViewFit, WithoutAViewTheWindowIsTheDeviceFrame) {
    engine().setDeviceFrameSize(Size(800, 480));
    EXPECT_EQ(engine().view(), nullptr);
    EXPECT_EQ(engine().winSize(), Size(800, 480));
}

TEST_F(ViewFit, ADesignThatIsNoSizeIsIgnoredWithALogLine) {
    e2d::View* v = makeView(Size(1136, 640));
    // Zero and negative sizes are refused alike, each call with its own log line, hence the count
    // of 2 below.
    v->setDesignResolution(0, 640, e2d::FitPolicy::ShowAll);
    v->setDesignResolution(960, -1, e2d::FitPolicy::ShowAll);
    EXPECT_FALSE(v->hasDesignResolution());
    EXPECT_EQ(engine().winSize(), Size(1136, 640));
    EXPECT_EQ(e2d::LogCapture::count("setDesignResolution"), 2);
}

}  // namespace
