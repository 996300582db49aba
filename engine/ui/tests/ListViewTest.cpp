/*
 * Builds a list view in the shared UI fixture's scene, then moves it by code or by simulated
 * touches and compares row rectangles, scroll percent, event logs and draw calls with exact
 * expectations. Each test calls build() first, which points list_ at a new list and starts
 * recording its scroll events as words in scrolls_. Tests that build more than once empty the
 * scene in between, because build() only adds. Expected numbers follow from the list covering y
 * 100 to 400 in the world, with five rows of 100 leaving 200 to scroll.
 */
#include <functional>
#include <string>
#include <vector>

#include "UiFixture.h"

namespace {

using namespace ui_test;
using e2d::TouchPhase;
using e2d::ui::ListView;
using e2d::ui::Panel;
using e2d::ui::ScrollEvent;

// The words are what the expected event strings are written in. A value outside the three
// enumerators falls through to "?", so it would show up as a mismatch.
const char* nameOf(ScrollEvent e) {
    switch (e) {
        case ScrollEvent::SCROLLING:
            return "scrolling";
        case ScrollEvent::BOUNCE_TOP:
            return "bounce-top";
        case ScrollEvent::BOUNCE_BOTTOM:
            return "bounce-bottom";
    }
    return "?";
}

class ListViewFixture : public UiFixture {
  protected:
    // A 200 x 300 list at (100, 100) of `count` 200 x 100 rows: 500 high for five, 200 to scroll.
    void build(int count = 5, bool rowsTouchable = false) {
        // Positions in the tests depend on these numbers: the list's top edge is at y 400, so at 0
        // percent row 0 spans 300 to 400 and row 1 spans 200 to 300.
        list_ = ListView::create(Size(200, 300));
        list_->setName("list");
        list_->setPosition(Vec2(100, 100));
        scene_->addChild(list_);
        for (int i = 0; i < count; ++i) {
            Panel* row = Panel::create(Size(200, 100));
            // Both itemNames() and the touch log identify rows by this name, counted from 0 at the
            // top.
            row->setName("Item_" + std::to_string(i));
            row->setTouchEnabled(rowsTouchable);
            list_->appendItem(row);
        }
        scrolls_.clear();
        // Attached after the rows are in, so filling the list leaves nothing in the log. The
        // handler writes to the fixture's own vector, which the next build() clears.
        list_->onScroll([this](ListView*, ScrollEvent e) { scrolls_.push_back(nameOf(e)); });
    }
    // Leaves the scene empty for the next table case. list_ must not be used after this until
    // build() sets it again.
    void teardownCase() { scene_->removeAllChildren(); }
    // Repeats are kept, so an expected string also says how many moves of the finger produced an
    // event.
    std::string scrolls() const {
        std::string out;
        for (const auto& s : scrolls_) out += (out.empty() ? "" : " ") + s;
        return out;
    }
    // The world rectangle of an item.
    static Rect worldBox(const e2d::Node* n) {
        // The rectangle starts at the node's own (0, 0), so the result is where the content really
        // lies, whatever the anchor or the scroll of the list above it.
        Size s = n->contentSize();
        return n->worldTransform().apply(Rect(0, 0, s.width, s.height));
    }
    std::string itemNames() const {
        std::string out;
        for (Widget* w : list_->items()) out += (out.empty() ? "" : ",") + w->name();
        return out;
    }

    // A plain pointer to the list added to scene_, null until the first build().
    ListView* list_ = nullptr;
    std::vector<std::string> scrolls_;
};

TEST_F(ListViewFixture, ItemsStackFromTheTopAndFollowTheScrollPercent) {
    build();
    EXPECT_EQ(list_->scrollPercent(), 0.0f);
    EXPECT_EQ(worldBox(list_->itemAt(0)), Rect(100, 300, 200, 100)) << "the first row at the top";
    EXPECT_EQ(worldBox(list_->itemAt(1)), Rect(100, 200, 200, 100));
    list_->jumpToPercent(100);
    EXPECT_EQ(worldBox(list_->itemAt(4)), Rect(100, 100, 200, 100)) << "the last row at the bottom";

    // Five rows and four gaps make 540, so the distance to scroll grows from 200 to 240. Keeping
    // the old offset of 200 would leave the list at about 83 percent; keeping the percent puts row
    // 3 at 100 + 100 + 10 = 210.
    list_->setItemMargin(10);  // 540 high now; the list stays at the bottom
    EXPECT_EQ(list_->scrollPercent(), 100.0f);
    EXPECT_EQ(worldBox(list_->itemAt(4)), Rect(100, 100, 200, 100));
    EXPECT_EQ(worldBox(list_->itemAt(3)), Rect(100, 210, 200, 100));

    // A narrower row is centred across the list, whatever its anchor.
    Panel* narrow = Panel::create(Size(50, 40));
    narrow->setAnchor(Vec2(0.5f, 0.5f));
    list_->insertItem(narrow, 0);
    list_->jumpToPercent(0);
    // Centred across: 100 + (200 - 50) / 2 = 175. At the top: 400 - 40 = 360.
    EXPECT_EQ(worldBox(narrow), Rect(175, 360, 50, 40));
}

TEST_F(ListViewFixture, ProgrammaticJumpsMoveAtOnceAndFireNoScrollEvent) {
    struct Case {
        const char* name;
        std::function<void(ListView*)> jump;
        float percent;
    };
    const Case cases[] = {
        {"scroll to the bottom", [](ListView* l) { l->scrollToPercent(100); }, 100},
        {"scroll to the middle", [](ListView* l) { l->scrollToPercent(50); }, 50},
        {"jump to 30", [](ListView* l) { l->jumpToPercent(30); }, 30},
        {"below 0", [](ListView* l) { l->jumpToPercent(-5); }, 0},
        {"above 100", [](ListView* l) { l->scrollToPercent(150); }, 100},
        {"not a number", [](ListView* l) { l->scrollToPercent(std::nanf("")); }, 0},
        {"every frame to the end",
         [](ListView* l) {
             // The last step is 67 * 100 / 67, which lands on 100; the many jumps before it must
             // leave neither drift nor events behind.
             for (int i = 0; i <= 67; ++i) l->jumpToPercent(i * 100.0f / 67);
         },
         100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build();
        // Starting away from 0 makes the cases that end at 0 prove something: a call that was
        // ignored would leave 10.
        list_->jumpToPercent(10);
        c.jump(list_);
        EXPECT_NEAR(list_->scrollPercent(), c.percent, 1e-3);
        // At p percent the content has moved p% of the 200 units there are to scroll.
        EXPECT_NEAR(worldBox(list_->itemAt(0)).minY(), 300 + 2 * c.percent, 1e-3);
        EXPECT_EQ(scrolls(), "");
        teardownCase();
    }
}

// The drag is cut into four moves, and each one gives at most one event. Up by 300 is 75 a move:
// 75 and 150 scroll, 225 passes the limit of 200 and bounces, and the fourth move, still past the
// end, adds nothing. Down by 200 from 50 percent goes 100, 50, 0, -50: reaching the end exactly
// still counts as scrolling.
TEST_F(ListViewFixture, AHandDragScrollsAndGivesOneBounceEventForTheEndItGoesPast) {
    struct Case {
        const char* name;
        int count;
        float startPercent;
        float dy;  // upward drag: shows what lies further down
        std::string events;
        float endPercent;
    };
    const Case cases[] = {
        {"up in the middle", 5, 0, 50, "scrolling scrolling scrolling scrolling", 25},
        {"up past the bottom", 5, 0, 300, "scrolling scrolling bounce-bottom", 100},
        {"down at the top", 5, 0, -40, "bounce-top", 0},
        {"down past the top", 5, 50, -200, "scrolling scrolling bounce-top", 0},
        {"up at the bottom", 5, 100, 20, "bounce-bottom", 100},
        {"up on a list shorter than itself", 2, 0, 20, "bounce-bottom", 0},
        {"down on a list shorter than itself", 2, 0, -20, "bounce-top", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build(c.count);
        list_->jumpToPercent(c.startPercent);
        drag({200, 250}, {200, 250 + c.dy}, 4);
        EXPECT_EQ(scrolls(), c.events);
        // Past an end the percent is held at that end, and a list with nothing to scroll reports 0
        // even when pulled upward.
        EXPECT_NEAR(list_->scrollPercent(), c.endPercent, 1e-3);
        teardownCase();
    }
}

TEST_F(ListViewFixture, WhoGetsADragThatStartsOnARow) {
    struct Case {
        const char* name;
        bool listTouchable;
        bool rowTouchable;
        bool rowSwallows;
        std::string rowEvents;
        bool scrolls;
    };
    const Case cases[] = {
        {"touchable row keeps it", true, true, true, "Item_1:began Item_1:moved Item_1:moved Item_1:canceled",
         false},
        {"untouchable row lets the list scroll", true, false, true, "", true},
        // The row scrolls along under the finger, so the release lands inside it.
        {"row that does not swallow shares it", true, true, false,
         "Item_1:began Item_1:moved Item_1:moved Item_1:ended Item_1:click", true},
        {"untouchable list: the row still drags", false, true, true,
         "Item_1:began Item_1:moved Item_1:moved Item_1:canceled", false},
        {"untouchable list and row: nothing", false, false, true, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build(5, c.rowTouchable);
        list_->setTouchEnabled(c.listTouchable);
        TouchLog log;
        Widget* row = list_->itemAt(1);  // spans y 200..300
        row->setSwallowsTouches(c.rowSwallows);
        log.attach(row);
        // The finger goes 250, 290, 330. If the list stays put, 330 is above the row's top at 300
        // and the touch is cancelled. If the list scrolls by the same 80, the row spans 280 to 380
        // and the release is a click.
        drag({200, 250}, {200, 330}, 2);  // ends outside the row
        EXPECT_EQ(log.joined(), c.rowEvents);
        EXPECT_EQ(list_->scrollPercent() > 0, c.scrolls);
        teardownCase();
    }
}

TEST_F(ListViewFixture, RowsStayTappableWhileTheListIsUntouchable) {
    build(5, true);
    // Rows have listeners of their own, so switching off the list's touch stops dragging only. The
    // second tap checks that a row is hit where the jump has moved it, row 4 now spanning 100 to
    // 200.
    list_->setTouchEnabled(false);
    TouchLog log;
    for (Widget* w : list_->items()) log.attach(w);
    tap({200, 350});
    list_->jumpToPercent(100);
    tap({200, 150});
    EXPECT_EQ(log.joined(), "Item_0:began Item_0:ended Item_0:click Item_4:began Item_4:ended Item_4:click");
}

TEST_F(ListViewFixture, ARowScrolledOutOfTheListTakesNoTouch) {
    build(5, true);
    // Covers the whole stage behind the list. A row that wrongly claimed the tap would swallow it,
    // so this panel's events show that the touch passed through.
    Panel* below = addPanel("below", Rect(0, 0, 960, 640));
    below->setZOrder(-1);
    TouchLog log;
    for (Widget* w : list_->items()) log.attach(w);
    log.attach(below);
    // At the top, Item_3 sits at y 0..100, under the list's bottom edge at 100.
    EXPECT_EQ(worldBox(list_->itemAt(3)), Rect(100, 0, 200, 100));
    tap({200, 50});
    EXPECT_EQ(log.joined(), "below:began below:ended below:click");
}

TEST_F(ListViewFixture, ItemsKeepTheirOrderThroughEveryWayOfAddingAndRemoving) {
    build(3);
    auto row = [](const std::string& name) {
        Panel* p = Panel::create(Size(200, 100));
        p->setName(name);
        return p;
    };
    list_->insertItem(row("A"), 1);
    // An index beyond the end appends.
    list_->insertItem(row("Z"), 99);
    list_->addChild(row("C"));  // widgets added as children are items at the end
    EXPECT_EQ(itemNames(), "Item_0,A,Item_1,Item_2,Z,C");
    list_->removeItem(0);
    list_->removeItem(42);  // out of range: nothing
    EXPECT_EQ(itemNames(), "A,Item_1,Item_2,Z,C");
    // Holds a reference across the removal, so the row is still alive for indexOf() and can be
    // appended again further down.
    e2d::Ref<Widget> keep(list_->itemAt(1));
    list_->itemAt(1)->removeFromParent();  // taken out of the list by hand
    EXPECT_EQ(itemNames(), "A,Item_2,Z,C");
    EXPECT_EQ(list_->indexOf(keep.get()), -1);
    list_->removeChild(list_->itemAt(0));
    EXPECT_EQ(itemNames(), "Item_2,Z,C");
    EXPECT_EQ(worldBox(list_->itemAt(0)).maxY(), 400) << "laid out again from the top";
    list_->appendItem(keep.get());
    EXPECT_EQ(itemNames(), "Item_2,Z,C,Item_1");
    list_->appendItem(keep.get());  // already in: ignored
    EXPECT_EQ(list_->items().size(), 4u);
    list_->clearItems();
    EXPECT_EQ(itemNames(), "");
    EXPECT_EQ(list_->scrollPercent(), 0.0f);
    list_->appendItem(row("again"));
    // Called on the list, this takes out the items only; the list would not work without its own
    // two children.
    list_->removeAllChildren();
    EXPECT_EQ(itemNames(), "");
    EXPECT_EQ(list_->childCount(), 2u) << "the list's own parts stay";
}

TEST_F(ListViewFixture, DrawingIsClippedToTheListWithTheScrollBarOnTop) {
    build(2);
    // Makes every row draw one fill, so the fills can be counted.
    for (Widget* w : list_->items()) static_cast<Panel*>(w)->setBackgroundOpacity(255);
    RecordingContext ctx;
    list_->visit(ctx);
    EXPECT_EQ(ctx.kinds(), "push pop push fill fill pop") << "two rows, nothing to scroll: no bar";
    ASSERT_FALSE(ctx.calls.empty());
    EXPECT_EQ(ctx.calls[0].world.apply(ctx.calls[0].dst), Rect(100, 100, 200, 300));

    // Without this the short list would stay in the scene beside the new one.
    scene_->removeAllChildren();
    build(5);
    for (Widget* w : list_->items()) static_cast<Panel*>(w)->setBackgroundOpacity(255);
    ctx.calls.clear();
    list_->visit(ctx);
    // All five rows are drawn although only three fit in the height of 300: the clip hides the
    // rest. The sixth fill, after the rows, is the bar.
    EXPECT_EQ(ctx.kinds(), "push pop push fill fill fill fill fill fill pop") << "five rows and the bar";
    list_->setScrollBarShown(false);
    ctx.calls.clear();
    list_->visit(ctx);
    EXPECT_EQ(ctx.kinds(), "push pop push fill fill fill fill fill pop");
}

// Each kind of state is set away from a new list's starting value or compared item by item, so a
// property left out of the copy shows.
TEST_F(ListViewFixture, ACopyHasCopiesOfTheItemsInOrderAndItsOwnScroll) {
    build(4);
    list_->setItemMargin(5);
    list_->setScrollBarShown(false);
    list_->jumpToPercent(40);
    auto* copy = static_cast<ListView*>(list_->clone());
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->items().size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NE(copy->itemAt(i), list_->itemAt(i));
        EXPECT_EQ(copy->itemAt(i)->name(), list_->itemAt(i)->name());
    }
    EXPECT_EQ(copy->itemMargin(), 5.0f);
    EXPECT_FALSE(copy->isScrollBarShown());
    EXPECT_NEAR(copy->scrollPercent(), 40, 1e-3);
    EXPECT_EQ(copy->childCount(), 2u) << "no second set of the list's own parts";
    // Moving the copy must leave the source at 40, which would fail if the two shared their
    // content.
    copy->jumpToPercent(0);
    EXPECT_NEAR(list_->scrollPercent(), 40, 1e-3);
}

}  // namespace
