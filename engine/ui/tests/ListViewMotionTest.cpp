// The list view under a child's finger, through the headless host: a fling runs on and slows, the
// ends give and spring back, and a timed scroll eases to its place.
//
// The list is 200 x 300 at (100, 100) with five rows 100 high: 200 to scroll. Its content sits at
// y -200 at the top (0 %) and at 0 at the bottom (100 %).

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/View.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Panel.h"
#include "hosts/headless/HeadlessHost.h"

namespace {

using e2d::Vec2;
using e2d::host::HeadlessHost;
using e2d::ui::ListView;
using e2d::ui::ScrollEvent;

std::vector<std::string> g_events;

class ListApp : public e2d::App {
  public:
    bool onLaunch() override {
        e2d::Engine& engine = e2d::Engine::instance();
        engine.setView(e2d::View::create("list"));
        engine.view()->setDesignResolution(960, 640, e2d::FitPolicy::ShowAll);
        e2d::Scene* scene = e2d::Scene::create();
        ListView* list = ListView::create(e2d::Size(200, 300));
        list->setName("list");
        list->setPosition(Vec2(100, 100));
        for (int i = 0; i < 5; ++i) list->appendItem(e2d::ui::Panel::create(e2d::Size(200, 100)));
        list->onScroll([](ListView*, ScrollEvent e) {
            g_events.push_back(e == ScrollEvent::SCROLLING    ? "scrolling"
                               : e == ScrollEvent::BOUNCE_TOP ? "bounce-top"
                                                              : "bounce-bottom");
        });
        scene->addChild(list);
        engine.runFirst(scene);
        return true;
    }
};

class ListViewMotionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        e2d::host::BootOptions options;
        options.frameSize = e2d::Size(960, 640);
        host_.reset(new HeadlessHost(HeadlessHost::entryOf<ListApp>(), options));
        ASSERT_TRUE(host_->launched());
        list_ = dynamic_cast<ListView*>(host_->find("list"));
        ASSERT_NE(list_, nullptr);
        g_events.clear();
    }
    void TearDown() override { host_.reset(); }

    float y() const { return list_->innerContainer()->positionY(); }
    // A drag up (dy > 0) or down of `steps` frames on the list's middle.
    void drag(float dy, int steps) { host_->drag(Vec2(200, 250), Vec2(200, 250 + dy), steps); }
    std::string events(std::size_t from = 0) const {
        std::string out;
        for (std::size_t i = from; i < g_events.size(); ++i) {
            if (i > from && g_events[i] == "scrolling" && g_events[i - 1] == "scrolling") continue;
            out += (out.empty() ? "" : " ") + g_events[i];
        }
        return out;  // runs of "scrolling" shown once
    }
    // Frames until the list rests, at most `limit`.
    int framesToRest(int limit = 600) {
        int n = 0;
        while (list_->isAutoScrolling() && n < limit) {
            host_->step();
            ++n;
        }
        return n;
    }

    std::unique_ptr<HeadlessHost> host_;
    ListView* list_ = nullptr;
};

const float kDt = 1.0f / 60;
const float kDecay = std::exp(-ListView::kFlingDecay * kDt);  // the fling's speed kept per frame

TEST_F(ListViewMotionTest, AFlingKeepsTheFingersLastSpeedAndSlowsExponentially) {
    struct Case {
        const char* what;
        float perFrame;  // points the finger moves each frame
        int still;       // frames it then holds still before letting go
        float speed;     // of the fling, points per second
    };
    const Case cases[] = {
        {"up", 3, 0, 180},
        {"down", -3, 0, -180},
        {"the last 100 ms only: slower at the end", 3, 3, 90},
        {"held still for 100 ms: no fling", 3, 6, 0},
        {"too slow to fling", 0.25f, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        list_->jumpToPercent(50);
        e2d::Vec2 from(200, 250), to(200, 250 + c.perFrame * 6);
        host_->touchBegan(from);
        for (int i = 1; i <= 6; ++i) {
            host_->step();
            host_->touchMoved(from + (to - from) * (i / 6.0f));
        }
        for (int i = 0; i < c.still; ++i) host_->step();
        host_->touchEnded(to);
        const float released = y();
        ASSERT_NEAR(released, -100 + c.perFrame * 6, 1e-3f);
        if (c.speed == 0) {
            EXPECT_FALSE(list_->isAutoScrolling());
            host_->step(10);
            EXPECT_EQ(y(), released);
            continue;
        }
        // Each frame moves by the speed × dt, then the speed shrinks; it stops under kStopSpeed.
        int stopAfter = static_cast<int>(
            std::ceil(std::log(ListView::kStopSpeed / std::fabs(c.speed)) / std::log(kDecay)));
        host_->step();
        EXPECT_NEAR(y(), released + c.speed * kDt, 1e-3f) << "the first frame";
        host_->step();
        EXPECT_NEAR(y(), released + c.speed * kDt * (1 + kDecay), 1e-3f) << "the second frame";
        EXPECT_EQ(framesToRest() + 2, stopAfter);
        float travelled = c.speed * kDt * (1 - std::pow(kDecay, stopAfter)) / (1 - kDecay);
        EXPECT_NEAR(y(), released + travelled, 1e-2f) << "at rest";
        host_->step(10);
        EXPECT_NEAR(y(), released + travelled, 1e-2f) << "stays";
    }
}

TEST_F(ListViewMotionTest, AFingerPastAnEndPullsAtHalfPaceAndTheListSpringsBack) {
    struct Case {
        const char* what;
        float startPercent;
        float dy;
        float pulled;  // the content's place when let go
        std::string events;
    };
    const Case cases[] = {
        {"down at the top", 0, -40, -220, "bounce-top"},
        {"up at the bottom", 100, 40, 20, "bounce-bottom"},
        {"up past the bottom", 50, 140, 20, "scrolling bounce-bottom"},
        {"a long pull stops at a quarter of the height", 0, -400, -275, "bounce-top"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        list_->jumpToPercent(c.startPercent);
        g_events.clear();
        drag(c.dy, 40);  // slow: let go with no fling to speak of
        ASSERT_NEAR(y(), c.pulled, 1e-3f);
        EXPECT_TRUE(list_->isBouncing());
        const float end = c.pulled > 0 ? 0 : -200;
        // Back to the end in kSpringBackTime (15 frames) with an ease-out.
        for (int k = 1; k <= 15; ++k) {
            host_->step();
            float u = k / 15.0f;
            EXPECT_NEAR(y(), c.pulled + (end - c.pulled) * (1 - (1 - u) * (1 - u)), 1e-2f) << "frame " << k;
        }
        EXPECT_EQ(y(), end);
        EXPECT_FALSE(list_->isAutoScrolling());
        EXPECT_FALSE(list_->isBouncing());
        EXPECT_EQ(events(), c.events) << "springing back fires nothing";
    }
}

TEST_F(ListViewMotionTest, EachBounceFiresItsEventOnce) {
    list_->jumpToPercent(100);
    // Out past the bottom, back inside and out again in one drag: two bounces.
    host_->touchBegan(Vec2(200, 250));
    for (float fingerY : {260.0f, 270.0f, 240.0f, 230.0f, 260.0f, 270.0f}) {
        host_->step();
        host_->touchMoved(Vec2(200, fingerY));
    }
    host_->touchEnded(Vec2(200, 270));
    framesToRest();
    EXPECT_EQ(events(), "bounce-bottom scrolling bounce-bottom");

    // A fling into the top end runs past it once, braked, then springs back.
    g_events.clear();
    list_->jumpToPercent(20);
    drag(-60, 6);  // 600 points a second, down
    float deepest = y();
    int frames = 0;
    while (list_->isAutoScrolling() && frames < 600) {
        host_->step();
        deepest = std::min(deepest, y());
        ++frames;
    }
    EXPECT_EQ(events(), "scrolling bounce-top");
    EXPECT_LT(deepest, -200);
    EXPECT_GE(deepest, -275);
    EXPECT_EQ(y(), -200);
    EXPECT_LT(frames, 60) << "settled within a second";
}

TEST_F(ListViewMotionTest, ATimedScrollEasesToItsPlaceAndATouchStopsIt) {
    struct Case {
        const char* what;
        bool attenuated;
        float atHalfTime;  // percent
    };
    const Case cases[] = {{"eased", true, 75}, {"linear", false, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        list_->jumpToPercent(0);
        g_events.clear();
        list_->scrollToPercent(100, 0.5f, c.attenuated);
        EXPECT_EQ(list_->scrollPercent(), 0) << "nothing moves before the next frame";
        host_->step(15);
        EXPECT_NEAR(list_->scrollPercent(), c.atHalfTime, 1e-2f);
        host_->step(15);
        EXPECT_EQ(list_->scrollPercent(), 100);
        EXPECT_FALSE(list_->isAutoScrolling());
        EXPECT_EQ(events(), "") << "a scroll the game asks for fires no scroll event";
    }
    list_->scrollToPercent(0, 1.0f);
    host_->step(10);
    float caught = y();
    host_->touchBegan(Vec2(200, 250));
    host_->step(10);
    EXPECT_EQ(y(), caught);
    host_->touchEnded(Vec2(200, 250));
    host_->step(60);
    EXPECT_EQ(y(), caught) << "a touch stops the move for good";

    // A jump under a finger: the drag goes on from the new place.
    host_->touchBegan(Vec2(200, 250));
    host_->step();
    host_->touchMoved(Vec2(200, 300));
    list_->jumpToPercent(0);
    host_->step();
    host_->touchMoved(Vec2(200, 310));
    EXPECT_EQ(y(), -190);
    host_->touchEnded(Vec2(200, 310));

    // At once when asked for no time.
    list_->scrollToPercent(30, 0);
    EXPECT_NEAR(list_->scrollPercent(), 30, 1e-3f);
}

}  // namespace
