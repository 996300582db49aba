// The headless host's readers of widgets and timelines, on a layout of every kind they know.
#include <gtest/gtest.h>

#include "FormStage.h"
#include "engine/base/Log.h"
#include "engine/layout/Timeline.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/Widgets.h"

namespace formtest {
namespace {

using e2d::host::HeadlessHost;

// The tests check what HeadlessHost reports about a loaded layout: texts, pictures, percents,
// visibility, list items, touches and running timelines. SetUp puts a form on the stage and loads
// the layout under it, so the host's lookups by name can reach the layout's nodes. Some tests only
// read; others first change something, such as hiding the form or playing a timeline, and then
// read again.
class HostReadersTest : public StageTest {
  protected:
    void SetUp() override {
        form = addForm(WINDOW_ID_HALL);
        root = form->load("ui/UI_TestWidgets.csb");
        // A fatal failure in SetUp keeps the test body from running, so the tests can use root
        // without checking it.
        ASSERT_NE(root, nullptr);
    }
    ProbeForm* form = nullptr;
    e2d::Node* root = nullptr;
};

TEST_F(HostReadersTest, ReadTextsPicturesAndPercentsByKind) {
    const struct {
        const char* name;
        std::string text, picture;
        float percent;
    } cases[] = {
        {"Label_Coin", "1050", "", -1},
        {"Label_Time", "42", "imgs/test/digits.png", -1},
        {"Btn_Ok", "OK", "imgs/test/ok.png", -1},
        {"LoadingBar_1", "", "imgs/test/bar.png", 37.5f},
        {"Img_InRow", "", "imgs/test/row.png", -1},
        {"Panel_Widgets", "", "", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(host.find(c.name), nullptr);
        EXPECT_EQ(host.text(c.name), c.text);
        EXPECT_EQ(host.picturePath(c.name), c.picture);
        // A percent of -1 means the widget has none; in this table only the loading bar has a real
        // value, 37.5.
        EXPECT_FLOAT_EQ(host.percent(c.name), c.percent);
    }
    // This sprite is made in code and given no name, so it is read through its node pointer
    // instead of a lookup.
    e2d::Sprite* sprite = e2d::Sprite::create("imgs/test/sprite.png");
    root->addChild(sprite);
    EXPECT_EQ(HeadlessHost::picturePath(sprite), "imgs/test/sprite.png");
}

TEST_F(HostReadersTest, ANameNothingHasReadsAsEmptyAndIsLogged) {
    e2d::LogCapture::clear();
    EXPECT_EQ(host.text("Label_Nowhere"), "");
    EXPECT_EQ(host.picturePath("Img_Nowhere"), "");
    EXPECT_FLOAT_EQ(host.percent("LoadingBar_Nowhere"), -1);
    EXPECT_FALSE(host.isEffectivelyVisible("Img_Nowhere"));
    EXPECT_TRUE(host.listItems("ListView_Nowhere").empty());
    EXPECT_EQ(host.playingAnimation("Panel_Nowhere"), "");
    EXPECT_FALSE(host.drag("Btn_Nowhere", e2d::Vec2(1, 1)));
    // Each of the seven calls above must log its failed lookup once; clearing the log first keeps
    // earlier lines out of the count.
    EXPECT_EQ(e2d::LogCapture::count("Nowhere"), 7);
}

TEST_F(HostReadersTest, VisibilityCountsEveryAncestor) {
    EXPECT_TRUE(host.isEffectivelyVisible("Label_Coin"));
    EXPECT_FALSE(host.isEffectivelyVisible("Img_Hidden_Parent"));
    // The child's own flag is still true, so the false result below must come from its hidden
    // parent.
    EXPECT_TRUE(host.find("Img_Shown_Child")->isVisible());
    EXPECT_FALSE(host.isEffectivelyVisible("Img_Shown_Child"));
    // The form is the parent of the layout's root, so hiding it hides the label without touching
    // the label's own flag.
    form->setVisible(false);
    EXPECT_FALSE(host.isEffectivelyVisible("Label_Coin"));
}

TEST_F(HostReadersTest, ListItemsInListOrderAndFoundInsideTheList) {
    std::vector<e2d::ui::Widget*> items = host.listItems("ListView_1");
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0]->name(), "Panel_Row1");
    EXPECT_EQ(items[2]->name(), "Panel_Row3");
    EXPECT_EQ(host.find("Img_InRow")->parent(), items[1]);
    // A panel that exists but is no list gives an empty result, just as a missing name does.
    EXPECT_TRUE(host.listItems("Panel_Widgets").empty());
}

TEST_F(HostReadersTest, NestedLayoutsAreSearched) {
    e2d::Node* deep = host.find("Img_Twice");
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(deep->parent()->name(), "Node_Plain");
    EXPECT_EQ(host.picturePath("Img_Twice"), "imgs/test/deep.png");
}

TEST_F(HostReadersTest, DragAndTapANamedWidget) {
    auto* button = dynamic_cast<e2d::ui::Button*>(host.find("Btn_Ok"));
    ASSERT_NE(button, nullptr);
    std::vector<e2d::ui::TouchEventType> events;
    button->onTouch([&](e2d::ui::Widget*, e2d::ui::TouchEventType t) { events.push_back(t); });
    ASSERT_TRUE(host.drag("Btn_Ok", e2d::Vec2(900, 600), 4));
    // A drag in 4 steps gives 6 events: BEGAN, four MOVED, and the release. The end point (900,
    // 600) is off the button, so the release arrives as CANCELED and not as ENDED.
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(events.front(), e2d::ui::TouchEventType::BEGAN);
    EXPECT_EQ(events[1], e2d::ui::TouchEventType::MOVED);
    EXPECT_EQ(events.back(), e2d::ui::TouchEventType::CANCELED) << "released outside";
    events.clear();
    ASSERT_TRUE(host.tap("Btn_Ok"));
    EXPECT_EQ(events.back(), e2d::ui::TouchEventType::ENDED);
}

TEST_F(HostReadersTest, ThePlayingAnimationFollowsTheTimeline) {
    EXPECT_EQ(host.playingAnimation("Panel_Widgets"), "") << "no timeline runs yet";
    e2d::Timeline* timeline = e2d::Timeline::create("ui/UI_TestWidgets.csb");
    ASSERT_NE(timeline, nullptr);
    root->runAction(timeline);
    EXPECT_EQ(host.playingAnimation("Panel_Widgets"), "") << "not played";
    timeline->play("spin", true);
    host.advance(1.0);
    EXPECT_EQ(host.playingAnimation("Panel_Widgets"), "spin") << "looped, still playing";
    timeline->play("once", false);
    EXPECT_EQ(host.playingAnimation("Panel_Widgets"), "once");
    host.advance(0.5);
    EXPECT_EQ(host.playingAnimation("Panel_Widgets"), "") << "played to its end";
    // A looped animation does not end by itself, so spin is started again to show that stopping
    // the root's actions is enough to clear the name.
    timeline->play("spin", true);
    root->stopAllActions();
    EXPECT_EQ(host.playingAnimation("Panel_Widgets"), "") << "stopped";
    EXPECT_EQ(host.playingAnimation("Btn_Ok"), "") << "the timeline runs on the root, not on its elements";
}

}  // namespace
}  // namespace formtest
