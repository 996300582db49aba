/*
 * Checks which widget gets a touch, which events its handlers see, and what happens when it is
 * hidden, disabled, removed or destroyed in the middle of a touch. Each test builds the same small
 * tree, sends touch phases through the fixture and checks the handlers' events, mostly as one
 * string in which a lost, extra or misplaced event shows. A touch begun on a widget stays with it
 * wherever the finger goes, and the longer sequences turn on that. Tests with a table build the
 * tree anew for each row and empty the scene after it, or the old panels would catch the next
 * row's touches.
 */
#include <functional>
#include <string>

#include "UiFixture.h"

namespace {

using namespace ui_test;
using e2d::TouchPhase;
using e2d::ui::Panel;

class WidgetTouch : public UiFixture {
  public:
    // scene -> grand (plain node) -> parent (panel, touch off) -> button (100 x 100 at 100,100).
    void build() {
        grand_ = e2d::Node::create();
        scene_->addChild(grand_);
        // The parent sits at the world's origin, so the button's 100..200 within it is also its
        // span in the world. Its touch is off by default, so it logs nothing unless a case turns
        // it on.
        parent_ = Panel::create(Size(400, 400));
        parent_->setName("parent");
        grand_->addChild(parent_);
        button_ = addPanel("button", Rect(100, 100, 100, 100), parent_);
        // Assigning a fresh log empties it in place: build() runs once per table row, and the
        // handlers need the address to stay the same.
        log_ = TouchLog();
        log_.attach(button_);
        log_.attach(parent_);
    }
    // The scene itself keeps running. The pointers below are not cleared, so call build() before
    // using them again.
    void teardownCase() { scene_->removeAllChildren(); }

    // Plain pointers set by build(). The tree holds the widgets, so a test that takes one out and
    // uses it later needs a Ref.
    e2d::Node* grand_ = nullptr;
    Panel* parent_ = nullptr;
    Panel* button_ = nullptr;
    TouchLog log_;
};

TEST_F(WidgetTouch, ABeganReachesTheButtonOnlyWhenNothingHidesOrCoversIt) {
    struct Case {
        const char* name;
        std::function<void(WidgetTouch&)> setup;
        Vec2 point;
        std::string expected;  // the events of both panels
    };
    // The blocker is added to the scene after the tree, so at equal z order it lies above the
    // button, whose centre it covers by default.
    auto blocker = [](WidgetTouch& f, std::function<void(Panel*)> tweak, Rect r = Rect(0, 0, 300, 300)) {
        Panel* b = f.addPanel("blocker", r);
        TouchLog* log = &f.log_;
        // Logged by hand and not through attach, so a blocker reports touch events but no clicks.
        b->onTouch(
            [log](Widget* s, TouchEventType t) { log->events.push_back(s->name() + ":" + nameOf(t)); });
        if (tweak) tweak(b);
    };
    // A null setup leaves the tree as built. The point (200, 200) is the button's far corner and
    // counts as inside. A parent scaled by 2 puts the button at 200..400 in the world, so (150,
    // 150) now misses it and (300, 300) hits.
    const Case cases[] = {
        {"shown and touchable", nullptr, {150, 150}, "button:began"},
        {"point outside it", nullptr, {250, 250}, ""},
        {"on its edge", nullptr, {200, 200}, "button:began"},
        {"hidden itself", [](WidgetTouch& f) { f.button_->setVisible(false); }, {150, 150}, ""},
        {"hidden parent", [](WidgetTouch& f) { f.parent_->setVisible(false); }, {150, 150}, ""},
        {"hidden plain-node ancestor", [](WidgetTouch& f) { f.grand_->setVisible(false); }, {150, 150}, ""},
        {"disabled", [](WidgetTouch& f) { f.button_->setEnabled(false); }, {150, 150}, ""},
        {"untouchable", [](WidgetTouch& f) { f.button_->setTouchEnabled(false); }, {150, 150}, ""},
        {"disabled but its touchable parent below",
         [](WidgetTouch& f) {
             // A disabled widget does not swallow the touch, so it goes on to the parent beneath.
             f.button_->setEnabled(false);
             f.parent_->setTouchEnabled(true);
         },
         {150, 150},
         "parent:began"},
        {"touchable parent below it",
         [](WidgetTouch& f) { f.parent_->setTouchEnabled(true); },
         {150, 150},
         "button:began"},
        {"visible blocker panel above",
         [&](WidgetTouch& f) { blocker(f, nullptr); },
         {150, 150},
         "blocker:began"},
        {"hidden blocker",
         [&](WidgetTouch& f) { blocker(f, [](Panel* b) { b->setVisible(false); }); },
         {150, 150},
         "button:began"},
        {"untouchable blocker",
         [&](WidgetTouch& f) { blocker(f, [](Panel* b) { b->setTouchEnabled(false); }); },
         {150, 150},
         "button:began"},
        {"disabled blocker",
         [&](WidgetTouch& f) { blocker(f, [](Panel* b) { b->setEnabled(false); }); },
         {150, 150},
         "button:began"},
        {"blocker that does not swallow",
         [&](WidgetTouch& f) { blocker(f, [](Panel* b) { b->setSwallowsTouches(false); }); },
         {150, 150},
         "blocker:began button:began"},
        {"blocker beside the point",
         [&](WidgetTouch& f) { blocker(f, nullptr, Rect(500, 500, 100, 100)); },
         {150, 150},
         "button:began"},
        {"squashed to nothing", [](WidgetTouch& f) { f.button_->setScale(0); }, {50, 50}, ""},
        {"scaled parent, old point", [](WidgetTouch& f) { f.parent_->setScale(2); }, {150, 150}, ""},
        {"scaled parent, scaled point",
         [](WidgetTouch& f) { f.parent_->setScale(2); },
         {300, 300},
         "button:began"},
        {"rotated a quarter turn about its centre",
         [](WidgetTouch& f) {
             // Now 100 x 20 and centred on (150, 150), the button would span y 140..160 unturned.
             // After the quarter turn it spans x 140..160 and y 100..200, so (150, 190) hits only
             // if the rotation is taken into account.
             f.button_->setContentSize(Size(100, 20));
             f.button_->setAnchor(Vec2(0.5f, 0.5f));
             f.button_->setPosition(Vec2(150, 150));
             f.button_->setRotation(90);
         },
         {150, 190},
         "button:began"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build();
        if (c.setup) c.setup(*this);
        touch(TouchPhase::Began, c.point);
        EXPECT_EQ(log_.joined(), c.expected);
        // Sent after the check, so the cancel is not part of the expected events. It ends the
        // touch, so that finger 0 is not still down when the next row begins.
        touch(TouchPhase::Cancelled, c.point);
        teardownCase();
    }
}

TEST_F(WidgetTouch, ReleaseInsideEndsAndClicksAnythingElseCancels) {
    struct Step {
        TouchPhase phase;
        Vec2 point;
    };
    struct Case {
        const char* name;
        std::vector<Step> moves;  // after the began at (150, 150)
        // Runs after the moves and before the release, to change the button or its parent while
        // the finger is down.
        std::function<void(WidgetTouch&)> beforeRelease;
        TouchPhase release;
        Vec2 at;
        std::string expected;
    };
    // The place of the release decides, not the way there: inside gives ended and then click,
    // outside gives canceled, even if the finger had left and come back. Disabling or hiding also
    // ends in canceled, but turning touch off drops the touch without a further event.
    const Case cases[] = {
        {"released inside",
         {},
         nullptr,
         TouchPhase::Ended,
         {160, 160},
         "button:began button:ended button:click"},
        {"released outside", {}, nullptr, TouchPhase::Ended, {300, 300}, "button:began button:canceled"},
        {"moved out and released outside",
         {{TouchPhase::Moved, {300, 300}}},
         nullptr,
         TouchPhase::Ended,
         {300, 300},
         "button:began button:moved button:canceled"},
        {"moved out and back in",
         {{TouchPhase::Moved, {300, 300}}, {TouchPhase::Moved, {120, 120}}},
         nullptr,
         TouchPhase::Ended,
         {120, 120},
         "button:began button:moved button:moved button:ended button:click"},
        {"cancelled inside", {}, nullptr, TouchPhase::Cancelled, {150, 150}, "button:began button:canceled"},
        {"disabled while held",
         {},
         [](WidgetTouch& f) { f.button_->setEnabled(false); },
         TouchPhase::Ended,
         {150, 150},
         "button:began button:canceled"},
        {"hidden while held",
         {},
         [](WidgetTouch& f) { f.parent_->setVisible(false); },
         TouchPhase::Ended,
         {150, 150},
         "button:began button:canceled"},
        {"touch turned off while held",
         {},
         [](WidgetTouch& f) { f.button_->setTouchEnabled(false); },
         TouchPhase::Ended,
         {150, 150},
         "button:began"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build();
        touch(TouchPhase::Began, {150, 150});
        for (const Step& s : c.moves) touch(s.phase, s.point);
        if (c.beforeRelease) c.beforeRelease(*this);
        touch(c.release, c.at);
        EXPECT_EQ(log_.joined(), c.expected);
        teardownCase();
    }
}

TEST_F(WidgetTouch, AClaimedTouchFollowsTheFingerOutsideInWorldCoordinates) {
    build();
    parent_->setPosition(Vec2(50, 0));  // the button now spans x 150..250 in the world
    touch(TouchPhase::Began, {200, 150});
    EXPECT_TRUE(button_->isPressed());
    touch(TouchPhase::Moved, {600, 500});
    EXPECT_FALSE(button_->isPressed()) << "outside: not pressed, but still the button's touch";
    touch(TouchPhase::Moved, {610, 520});
    touch(TouchPhase::Ended, {620, 530});
    EXPECT_EQ(log_.joined(), "button:began button:moved button:moved button:canceled");
    // The points are in world coordinates; measured in the moved parent, the start would be (150,
    // 150).
    EXPECT_EQ(button_->touchStartPoint(), Vec2(200, 150));
    // The release does not count as a move, so this stays at the last Moved point.
    EXPECT_EQ(button_->touchMovePoint(), Vec2(610, 520));
    EXPECT_EQ(button_->touchEndPoint(), Vec2(620, 530));
    EXPECT_FALSE(button_->isPressed());
}

TEST_F(WidgetTouch, ASecondFingerReachesTheHandlerToo) {
    build();
    touch(TouchPhase::Began, {150, 150}, 0);
    touch(TouchPhase::Began, {180, 180}, 1);
    touch(TouchPhase::Began, {350, 350}, 2);  // outside: not the button's
    // The widget keeps one start point, not one per finger, so the second finger has overwritten
    // the first one's (150, 150).
    EXPECT_EQ(button_->touchStartPoint(), Vec2(180, 180));
    EXPECT_EQ(button_->touchId(), 1);
    touch(TouchPhase::Moved, {155, 150}, 0);
    EXPECT_EQ(button_->touchId(), 0) << "each event names its own finger";
    touch(TouchPhase::Ended, {180, 180}, 1);
    EXPECT_EQ(button_->touchId(), 1);
    EXPECT_TRUE(button_->isPressed()) << "the first finger is still down";
    // The button never claimed finger 2, so its release adds nothing to the log.
    touch(TouchPhase::Ended, {350, 350}, 2);
    touch(TouchPhase::Ended, {150, 150}, 0);
    // Each claimed finger gets its own ended and click, so two fingers released inside make two
    // clicks.
    EXPECT_EQ(log_.joined(),
              "button:began button:began button:moved button:ended button:click button:ended button:click");
    EXPECT_FALSE(button_->isPressed());
}

TEST_F(WidgetTouch, AWidgetTakenOffTheStageAndPutBackTakesTouchesAgain) {
    struct Case {
        const char* name;
        std::function<void(WidgetTouch&)> takeOff;
    };
    const Case cases[] = {
        {"removed with clean-up", [](WidgetTouch& f) { f.button_->removeFromParent(true); }},
        {"removed without clean-up", [](WidgetTouch& f) { f.button_->removeFromParent(false); }},
        {"parent removed", [](WidgetTouch& f) { f.parent_->removeFromParent(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build();
        // The tree would otherwise hold the last references, and the panels are used again after
        // they are taken out.
        e2d::Ref<Panel> keepButton(button_);
        e2d::Ref<Panel> keepParent(parent_);
        c.takeOff(*this);
        tap({150, 150});
        EXPECT_EQ(log_.joined(), "") << "off the stage";
        // Only what the row took out is put back: when the parent was removed, the button is still
        // its child and this line does nothing.
        if (!button_->parent()) parent_->addChild(button_);
        if (!parent_->parent()) grand_->addChild(parent_);
        tap({150, 150});
        // The handlers are not attached again: they outlast the removal, even the one with
        // clean-up.
        EXPECT_EQ(log_.joined(), "button:began button:ended button:click");
        teardownCase();
    }
}

TEST_F(WidgetTouch, ATouchHeldWhileTheWidgetLeavesTheStageIsForgotten) {
    build();
    e2d::Ref<Panel> keep(button_);
    touch(TouchPhase::Began, {150, 150});
    button_->removeFromParent();
    // Putting the button back does not bring the old touch back, so the release below gives
    // neither ended nor canceled.
    parent_->addChild(button_);
    touch(TouchPhase::Ended, {150, 150});
    EXPECT_EQ(log_.joined(), "button:began") << "the release of a touch begun before the removal";
    tap({150, 150});
    EXPECT_EQ(log_.joined(), "button:began button:began button:ended button:click");
}

TEST_F(WidgetTouch, AWidgetPausedOrHiddenWhileHeldCancelsTheTouchAtOnce) {
    struct Case {
        const char* name;
        std::function<void(Panel*)> hold, release;
    };
    const Case cases[] = {
        {"paused", [](Panel* b) { b->pause(); }, [](Panel* b) { b->resume(); }},
        {"hidden", [](Panel* b) { b->setVisible(false); }, [](Panel* b) { b->setVisible(true); }},
    };
    for (const Case& c : cases) {
        build();
        touch(TouchPhase::Began, {150, 150});
        EXPECT_TRUE(button_->isPressed()) << c.name;
        // The cancel has to come from this call itself, as no touch is sent before the checks.
        c.hold(button_);
        EXPECT_FALSE(button_->isPressed()) << c.name;
        EXPECT_EQ(log_.joined(), "button:began button:canceled") << c.name;
        // Resumed or shown again, the button still gets nothing more of the cancelled touch; it
        // takes part again from the next Began.
        c.release(button_);
        touch(TouchPhase::Ended, {150, 150});
        EXPECT_EQ(log_.joined(), "button:began button:canceled") << c.name << ": the rest of that touch";
        tap({150, 150});
        EXPECT_EQ(log_.joined(), "button:began button:canceled button:began button:ended button:click")
            << c.name;
        teardownCase();
    }
}

TEST_F(WidgetTouch, AWidgetThatDestroysItselfInItsHandlerIsSafe) {
    build();
    Panel* below = addPanel("below", Rect(0, 0, 960, 640));
    // It is added to the scene last and would otherwise lie above the button and take the touch.
    below->setZOrder(-1);
    log_.attach(below);
    bool clicked = false;
    // This replaces the log's touch handler, so the button's events are not logged. The removal
    // happens in ended, before the click, so the click must still be delivered to a widget that
    // has already left the tree.
    button_->onTouch([](Widget* w, TouchEventType t) {
        if (t == TouchEventType::ENDED) w->removeFromParent();  // the parent held the last reference
    });
    button_->onClick([&](Widget*) { clicked = true; });
    tap({150, 150});
    frame();
    EXPECT_TRUE(clicked);
    EXPECT_EQ(parent_->childCount(), 0u);
    EXPECT_EQ(log_.joined(), "") << "the touch was swallowed by the button";
    // With the button gone and the parent's touch off, the same point now reaches the panel at the
    // bottom.
    tap({150, 150});
    EXPECT_EQ(log_.joined(), "below:began below:ended below:click");
}

TEST_F(WidgetTouch, HandlersAreReplacedInsideThemselvesSafely) {
    build();
    int first = 0, second = 0;
    button_->onClick([&](Widget* w) {
        ++first;
        // The running handler replaces itself, so the widget must not destroy it in the middle of
        // the call. The new one waits for the next click: the first tap counts only in first, the
        // second only in second.
        w->onClick([&](Widget*) { ++second; });
    });
    tap({150, 150});
    tap({150, 150});
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

}  // namespace
