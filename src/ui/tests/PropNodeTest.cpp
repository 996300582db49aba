// The tool widget: empty until a tool is set, the model of the tool's kind, its idle and working
// animations from the tool's own timeline, the click guard and the collision panel.
#include <gtest/gtest.h>

#include <string>

#include "DialogStage.h"
#include "data/ItemList.h"
#include "engine/layout/Timeline.h"
#include "engine/ui/Panel.h"
#include "ui/PropNode.h"

namespace dialogtest {
namespace {

using e2d::host::HeadlessHost;

// Kinds run from 1 to 8, and the kind is also the number in the model's node name, "FileNode_1" to
// "FileNode_8".
constexpr int kToolKinds = 8;

class PropNodeTest : public DialogStage {
  protected:
    // The widget is created without a tool, so each test starts from the empty state and sets the
    // tool it needs.
    void SetUp() override {
        tool = PropNode::create(nullptr);
        ASSERT_NE(tool, nullptr);
        tool->setPosition(480, 320);
        stage()->addChild(tool);
    }
    // The models of every kind but this one are hidden.
    void expectOnlyModel(int kind, const std::string& what) {
        // A missing node ends this helper but not the test that called it, since a gtest ASSERT
        // returns only from the function it stands in.
        for (int n = 1; n <= kToolKinds; ++n) {
            e2d::Node* model = HeadlessHost::findIn(tool, "FileNode_" + std::to_string(n));
            ASSERT_NE(model, nullptr) << "FileNode_" << n;
            EXPECT_EQ(model->isVisible(), n == kind) << what << ": FileNode_" << n;
        }
    }
    PropNode* tool = nullptr;
};

TEST_F(PropNodeTest, AnEmptyToolShowsNothingAndTakesNoTouch) {
    EXPECT_EQ(tool->getData(), nullptr);
    EXPECT_FALSE(tool->getToolPanel()->isVisible());
    EXPECT_FALSE(tool->getToolPanel()->isTouchEnabled());
    EXPECT_EQ(tool->getModelNode(), nullptr);
    int clicks = 0;
    // Switched on so that the missing click can only come from the missing tool and not from the
    // click flag.
    tool->ClickEnabled = true;
    tool->setClickCallBack([&](e2d::ui::Widget*) { ++clicks; });
    host.tap(e2d::Vec2(480, 320));
    EXPECT_EQ(clicks, 0);
    // With no tool there is no model to animate. The call must come back without creating a
    // timeline.
    tool->playTouchAni(true, true);
    EXPECT_EQ(tool->getTimeline(), nullptr);
    tool->setData(nullptr);
    EXPECT_FALSE(tool->getToolPanel()->isVisible());
}

// One widget is given every tool in turn, so setData is also tested as a replacement: the model of
// the previous kind has to be hidden and its timeline must give way to the new one.
TEST_F(PropNodeTest, EveryShippedToolShowsTheModelOfItsKindAndIdlesOnce) {
    ItemList* items = ItemList::getInstance();
    int tools = 0;
    for (int kind = 1; kind <= kToolKinds; ++kind) {
        for (Props* prop : items->getPropsByType(kind)) {
            ++tools;
            const std::string what = "tool " + std::to_string(prop->getID());
            tool->setData(prop);
            EXPECT_TRUE(tool->getToolPanel()->isVisible()) << what;
            EXPECT_TRUE(tool->getToolPanel()->isTouchEnabled()) << what;
            expectOnlyModel(kind, what);
            e2d::Node* model = tool->getModelNode();
            ASSERT_EQ(model, HeadlessHost::findIn(tool, "FileNode_" + std::to_string(kind))) << what;

            e2d::Timeline* timeline = tool->getTimeline();
            ASSERT_NE(timeline, nullptr) << what;
            EXPECT_EQ(timeline->path(), prop->getAniFile()) << what;
            // The first name in the tool's animation list is the idle, which starts as soon as the
            // tool is set. The second, checked below, is the one for working.
            EXPECT_EQ(HeadlessHost::playingAnimation(model), prop->getAniNames().at(0)) << what;
            EXPECT_FALSE(timeline->isLooping()) << what;
            ASSERT_TRUE(timeline->hasAnimation(prop->getAniNames().at(1))) << what;
            // The tool's own look, over the model its kind shares with other tools.
            const std::string stem = prop->getAniFile().substr(13, prop->getAniFile().size() - 17);
            // The stem is the path of the animation file without its first 13 and last 4
            // characters, hence the length of size minus 17. A path of 24 characters leaves the 7
            // from index 13 on. A change in the folder or extension of these files has to be
            // followed here.
            EXPECT_EQ(HeadlessHost::picturePath(HeadlessHost::findIn(model, "Img_Model")),
                      "imgs/props/model_" + stem + ".png")
                << what;

            // A little longer than the idle lasts, so that it has surely ended; a looping one
            // would still report its name.
            host.advance(timeline->duration(prop->getAniNames().at(0)) + 0.05);
            EXPECT_EQ(HeadlessHost::playingAnimation(model), "") << what << ": the idle plays once";
        }
    }
    // Guards the loops themselves: if the table gave no tools for a kind, the checks above would
    // pass without having run. Adding or removing a shipped tool means changing this number.
    EXPECT_EQ(tools, 13);
}

TEST_F(PropNodeTest, WorkingLoopsWhenAskedAndIdleNeverLoops) {
    Props* rag = ItemList::getInstance()->getPropsByID(4);
    ASSERT_NE(rag, nullptr);
    tool->setData(rag);
    e2d::Node* model = tool->getModelNode();
    e2d::Node* effect = HeadlessHost::findIn(model, "Img_Effect");
    ASSERT_NE(effect, nullptr);
    EXPECT_FALSE(effect->isVisible());

    struct Case {
        bool working, loop;
        const char* animation;
        bool stillPlaying;
    };
    // The loop flag counts only together with working: idle asked to loop still stops by itself.
    // The cases run on the same widget without a reset, so the second one also has to end the
    // endless loop started by the first.
    const Case cases[] = {
        {true, true, "work", true},
        {true, false, "work", false},
        {false, true, "idle", false},
        {false, false, "idle", false},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.working ? "working" : "idle") + (c.loop ? ", loop" : ", once");
        tool->playTouchAni(c.working, c.loop);
        EXPECT_EQ(HeadlessHost::playingAnimation(model), c.animation) << what;
        // One action means the earlier timeline was removed. Two running at once would both drive
        // the same model.
        EXPECT_EQ(model->runningActionCount(), 1u) << what << ": the old timeline is gone";
        // The effect picture is checked after one frame, once the new animation has had a chance
        // to act on the model.
        host.step();
        EXPECT_EQ(effect->isVisible(), c.working) << what;
        // Two seconds are enough for a single run of either animation to end, so a name still
        // playing after that means it loops.
        host.advance(2);
        EXPECT_EQ(HeadlessHost::playingAnimation(model) == c.animation, c.stillPlaying) << what;
    }
}

TEST_F(PropNodeTest, ClicksReachTheCallbackOnlyWhileEnabled) {
    tool->setData(ItemList::getInstance()->getPropsByID(1));
    int clicks = 0;
    e2d::ui::Widget* clicked = nullptr;
    tool->setClickCallBack([&](e2d::ui::Widget* w) {
        ++clicks;
        clicked = w;
    });
    host.tap(tool->getToolPanel());
    // The callback is already set here, so the flag alone holds the click back.
    EXPECT_EQ(clicks, 0) << "ClickEnabled is clear";
    tool->ClickEnabled = true;
    host.tap(tool->getToolPanel());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(clicked, tool->getToolPanel());
}

TEST_F(PropNodeTest, TheCollisionPanelLiesOnTheTool) {
    tool->setData(ItemList::getInstance()->getPropsByID(10));
    e2d::ui::Widget* collision = tool->getCollisionWidget();
    ASSERT_NE(collision, nullptr);
    EXPECT_EQ(collision->name(), "Panel_Collision");
    const e2d::Rect box = HeadlessHost::worldBox(collision);
    const e2d::Rect panel = HeadlessHost::worldBox(tool->getToolPanel());
    // An empty box would lie inside the panel too, so its width is checked first.
    EXPECT_GT(box.size.width, 0);
    // Both boxes are upright rectangles, so two opposite corners inside the panel prove that the
    // whole collision box is.
    EXPECT_TRUE(panel.contains(box.origin) && panel.contains(e2d::Vec2(box.maxX(), box.maxY())));
}

TEST_F(PropNodeTest, WithoutSwallowingATouchOnTheToolAlsoReachesWhatLiesBelow) {
    auto* below = e2d::ui::Panel::create(e2d::Size(960, 640));
    // Covers the whole 960 x 640 stage and is added at order -1, beneath the tool, so a tap on the
    // tool also lies over this panel.
    below->setTouchEnabled(true);
    int belowTouches = 0;
    below->onTouch([&](e2d::ui::Widget*, e2d::ui::TouchEventType type) {
        // Counting only the start of a touch gives one count per tap.
        if (type == e2d::ui::TouchEventType::BEGAN) ++belowTouches;
    });
    stage()->addChild(below, -1);
    tool->setData(ItemList::getInstance()->getPropsByID(12));
    host.tap(tool->getToolPanel());
    EXPECT_EQ(belowTouches, 0);
    tool->setParentSwallow(false);
    host.tap(tool->getToolPanel());
    EXPECT_EQ(belowTouches, 1);
}

// The copy shares the tool's record and takes over the click flag, but has a panel of its own. Its
// single child shows that the original's panel was not copied in beside it, and tool 7 is of kind
// 3, hence FileNode_3.
TEST_F(PropNodeTest, ACopyIsAToolWidgetOfItsOwn) {
    Props* polisher = ItemList::getInstance()->getPropsByID(7);
    tool->setData(polisher);
    tool->ClickEnabled = true;
    auto* copy = dynamic_cast<PropNode*>(tool->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getData(), polisher);
    EXPECT_TRUE(copy->ClickEnabled);
    EXPECT_NE(copy->getToolPanel(), tool->getToolPanel());
    EXPECT_EQ(copy->getToolPanel()->parent(), copy);
    EXPECT_EQ(copy->childCount(), 1u);
    EXPECT_TRUE(HeadlessHost::findIn(copy, "FileNode_3")->isVisible());
}

}  // namespace
}  // namespace dialogtest
