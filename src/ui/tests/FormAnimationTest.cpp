// The dialog animations, the press and pop-in animations, the delayed calls and the home positions.
#include <gtest/gtest.h>

#include "FormStage.h"
#include "engine/actions/ScaleTo.h"
#include "engine/base/Log.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/ui/Widgets.h"
#include "ui/UIManager.h"

namespace formtest {
namespace {

// Runs the animations and helpers of Form on a test layout and advances the headless host by exact
// times, so scales, positions and callback counts can be checked at the frame where they should
// change. SetUp puts a form on the stage, loads the layout into it and finds the dialog panel, and
// the tests work from those three pointers. Times are written for frames of 1/60 s: where an end
// matters, a test stops one frame short, checks that nothing has happened yet, then steps once.
constexpr float kTol = 1e-4f;

class AnimationTest : public StageTest {
  protected:
    // The assertions are fatal, and googletest skips the test body after a fatal failure here, so
    // no test runs with a null root or dialog.
    void SetUp() override {
        form = addForm(WINDOW_ID_SHOP, 10);
        root = form->load("ui/UI_TestDialog.csb");
        ASSERT_NE(root, nullptr);
        dialog = Form::getChildWidgetByName(root, "Img_Dialog");
        ASSERT_NE(dialog, nullptr);
    }
    void expectScale(const e2d::Node* node, float sx, float sy, const char* when) {
        EXPECT_NEAR(node->scaleX(), sx, kTol) << when;
        EXPECT_NEAR(node->scaleY(), sy, kTol) << when;
    }
    // Plain pointers that keep nothing alive. Once a test has had the form removed, form, root and
    // dialog are all dead and must not be read.
    ProbeForm* form = nullptr;
    e2d::Node* root = nullptr;
    e2d::Node* dialog = nullptr;
};

TEST_F(AnimationTest, ADialogOpensIn0_4Seconds) {
    form->showFormAction(root, "Panel_Game", "Img_Dialog", 1.0f);
    // The panel is shrunk to nothing within the call itself, so it is never drawn at full size
    // before it opens.
    expectScale(dialog, 0, 0, "at once");
    host.advance(0.2);
    expectScale(dialog, 1.15f, 1.15f, "after 0.2 s");
    host.advance(0.2 - 1.0 / 60);
    // Still above its final size, which shows that the animation does not end early.
    EXPECT_GT(dialog->scaleX(), 1.0f + kTol) << "a frame before the end";
    host.step();
    expectScale(dialog, 1.0f, 1.0f, "after 0.4 s");
    EXPECT_EQ(dialog->runningActionCount(), 0u);
}

TEST_F(AnimationTest, ADialogOpensToItsFinalScale) {
    // Only the end is checked here: the last argument is the scale at which the panel comes to
    // rest.
    form->showFormAction(root, "Panel_Game", "Img_Dialog", 0.8f);
    host.advance(0.4);
    expectScale(dialog, 0.8f, 0.8f, "after 0.4 s");
}

TEST_F(AnimationTest, ADialogClosesIn0_3SecondsWithItsCallbackBeforeTheRemoval) {
    int calls = 0;
    form->closeFormAction(root, true, "Panel_Game", "Img_Dialog", [&](e2d::Node* panel) {
        ++calls;
        EXPECT_EQ(panel, dialog);
        EXPECT_EQ(form->parent(), stage()) << "the form is still on the stage in the callback";
        EXPECT_EQ(UIManager::getInstance()->findForm(WINDOW_ID_SHOP), form);
    });
    // The closing jumps to 0.8 first, grows to 1.05 by 0.1 s and ends at 0.3 s.
    expectScale(dialog, 0.8f, 0.8f, "at once");
    host.advance(0.1);
    expectScale(dialog, 1.05f, 1.05f, "after 0.1 s");
    // 0.1 s has passed, so this reaches 0.3 s less one frame.
    host.advance(0.2 - 1.0 / 60);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(UIManager::getInstance()->findForm(WINDOW_ID_SHOP), form);
    host.step();
    EXPECT_EQ(calls, 1);
    // Removed, and so destroyed: nothing else held it.
    EXPECT_EQ(UIManager::getInstance()->findForm(WINDOW_ID_SHOP), nullptr);
    // Searched by name through the host, since root no longer points to a living node.
    EXPECT_EQ(host.find("Panel_Root"), nullptr);
}

TEST_F(AnimationTest, ClosingWithoutRemovingTheFormTakesThePanelsParentAway) {
    // The reference keeps Panel_Game alive after it is taken away, so its parent can still be read
    // below.
    e2d::Ref<e2d::Node> outer(Form::getChildWidgetByName(root, "Panel_Game"));
    int calls = 0;
    form->closeFormAction(root, false, "Panel_Game", "Img_Dialog", [&](e2d::Node*) { ++calls; });
    host.advance(0.3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(form->parent(), stage());
    EXPECT_EQ(outer->parent(), nullptr);
    // Img_Dialog went together with its parent Panel_Game, while Img_Touch lies outside that panel
    // and stays.
    EXPECT_EQ(Form::getChildWidgetByName(root, "Img_Dialog"), nullptr);
    EXPECT_NE(Form::getChildWidgetByName(root, "Img_Touch"), nullptr);
}

TEST_F(AnimationTest, ADialogPanelTheLayoutLacksMakesNothingHappen) {
    int calls = 0;
    form->showFormAction(root, "Panel_Game", "Img_Nowhere", 1.0f);
    form->closeFormAction(root, true, "Panel_Game", "Img_Nowhere", [&](e2d::Node*) { ++calls; });
    // A null root counts as a missing panel: no callback, and no removal although removal was
    // asked for.
    form->closeFormAction(nullptr, true, "Panel_Game", "Img_Dialog", [&](e2d::Node*) { ++calls; });
    host.advance(1.0);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(form->parent(), stage());
    // Showing sets the scale to 0 at once on a panel it finds, so a scale of 1 proves that no call
    // fell back to another node.
    expectScale(dialog, 1, 1, "untouched");
}

TEST_F(AnimationTest, PressAnimationsScaleInThreeStepsThenRunTheHandler) {
    using Press = std::function<void(Form*, e2d::Node*, Form::Handler)>;
    const struct {
        const char* name;
        Press press;
        // The x and y scale at the end of each of the three 0.1 s steps.
        float steps[3][2];
    } cases[] = {
        {"ButtonAction",
         [](Form* f, e2d::Node* n, Form::Handler h) { f->ButtonAction(n, std::move(h)); },
         {{1.3f, 0.7f}, {0.7f, 1.3f}, {1, 1}}},
        {"ButtonAction2",
         [](Form* f, e2d::Node* n, Form::Handler h) { f->ButtonAction2(n, std::move(h)); },
         {{1.2f, 1.2f}, {0.8f, 0.8f}, {1, 1}}},
    };
    e2d::Node* button = Form::getChildWidgetByName(root, "Btn_Ok");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A running animation of the element is dropped first.
        button->runAction(e2d::ScaleTo::create(5.0f, 3.0f));
        int handled = 0;
        c.press(form, button, [&] { ++handled; });
        for (int i = 0; i < 3; ++i) {
            // Checked before each step, so the handler is known not to have run by 0.2 s.
            EXPECT_EQ(handled, 0);
            host.advance(0.1);
            expectScale(button, c.steps[i][0], c.steps[i][1], ("step " + std::to_string(i + 1)).c_str());
        }
        EXPECT_EQ(handled, 1) << "the handler runs right after the third step";
        // Also shows that the 5 s scaling started above was dropped, for it would still be running
        // now.
        EXPECT_EQ(button->runningActionCount(), 0u);
        // No element, no handler call.
        c.press(form, nullptr, [&] { ++handled; });
        host.advance(0.5);
        EXPECT_EQ(handled, 1);
    }
}

TEST_F(AnimationTest, AttentionAndBreathLoopsRepeat) {
    e2d::Node* button = Form::getChildWidgetByName(root, "Btn_Ok");
    // One round is a 0.3 s press and a 1 s pause, so the second round starts at 1.3 s and its
    // first step ends at 1.4 s.
    form->RepeatButtonAction(button);
    host.advance(0.1);
    expectScale(button, 1.3f, 0.7f, "first press step");
    host.advance(0.2);
    expectScale(button, 1, 1, "end of the press");
    host.advance(1.0);
    expectScale(button, 1, 1, "end of the pause");
    host.advance(0.1);
    expectScale(button, 1.3f, 0.7f, "the second round");

    form->ButtonBreathAction(button);
    EXPECT_EQ(button->runningActionCount(), 1u) << "the attention loop was stopped";
    host.advance(1.0);
    expectScale(button, 1.1f, 1.1f, "after 1 s");
    host.advance(1.0);
    expectScale(button, 1, 1, "after 2 s");
    // A third second tells a loop from a single breath, because the button grows again.
    host.advance(1.0);
    expectScale(button, 1.1f, 1.1f, "after 3 s");
}

TEST_F(AnimationTest, PopInUsesTheStepTimeOfItsSpeed) {
    const struct {
        int speed;
        int stepFrames;
    } cases[] = {{FORM_SHOW_SPEED_FAST, 3}, {FORM_SHOW_SPEED_NORMAL, 6}, {FORM_SHOW_SPEED_SLOW, 9}, {7, 6}};
    // At 60 frames a second, 3, 6 and 9 frames are 0.05, 0.1 and 0.15 s a step. Speed 7 is none of
    // the named speeds and gets the normal step.
    e2d::Node* button = Form::getChildWidgetByName(root, "Btn_Ok");
    for (const auto& c : cases) {
        SCOPED_TRACE("speed " + std::to_string(c.speed));
        form->delayShowNode(button, 0.5f, c.speed, false);
        expectScale(button, 0, 0, "at once");
        host.advance(0.5);
        // The element stays at 0 for the whole delay; the first step starts only now.
        expectScale(button, 0, 0, "after the delay");
        const float expected[] = {1.3f, 0.9f, 1.0f};
        for (float e : expected) {
            // A fast pop-in reaches 1.3, 0.9 and 1.0 after 3, 6 and 9 frames, so it is over 0.65 s
            // after the call.
            host.step(c.stepFrames);
            expectScale(button, e, e, "a step later");
        }
        EXPECT_EQ(button->runningActionCount(), 0u);
    }
}

TEST_F(AnimationTest, PopInWithBreathingGoesOnBreathing) {
    e2d::Node* button = Form::getChildWidgetByName(root, "Btn_Ok");
    form->delayShowNode(button, 0.2f, FORM_SHOW_SPEED_NORMAL, true);
    // The 0.2 s delay plus three normal steps of 0.1 s.
    host.advance(0.5);
    expectScale(button, 1, 1, "popped in");
    host.advance(1.0);
    expectScale(button, 1.1f, 1.1f, "a breath later");
    EXPECT_EQ(button->runningActionCount(), 1u);
}

TEST_F(AnimationTest, DelayExecuteBlocksATouchableElementUntilItsCall) {
    // Look-up returns a plain node, while touch and clicks belong to the widget type, hence the
    // cast.
    auto* touchable = dynamic_cast<e2d::ui::Widget*>(Form::getChildWidgetByName(root, "Img_Touch"));
    ASSERT_NE(touchable, nullptr);
    ASSERT_TRUE(touchable->isTouchEnabled());
    int clicks = 0;
    touchable->onClick([&](e2d::ui::Widget*) { ++clicks; });
    int calls = 0;
    bool touchableInCall = false;
    form->delayExecute(touchable, 0.5f, [&] {
        ++calls;
        // Recorded inside the call, because a check made afterwards could not tell which of the
        // two came first.
        touchableInCall = touchable->isTouchEnabled();
    });

    EXPECT_FALSE(touchable->isTouchEnabled());
    host.tap(touchable);
    EXPECT_EQ(clicks, 0);
    host.advance(0.5 - 1.0 / 60);
    // One frame before the end the element is still blocked.
    host.tap(touchable);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(calls, 0);
    host.step();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(touchableInCall) << "touch is back before the call runs";
    host.tap(touchable);
    EXPECT_EQ(clicks, 1);
}

TEST_F(AnimationTest, DelayExecuteLeavesAnUntouchableElementUntouchable) {
    auto* dialogWidget = dynamic_cast<e2d::ui::Widget*>(dialog);
    ASSERT_NE(dialogWidget, nullptr);
    ASSERT_FALSE(dialogWidget->isTouchEnabled());
    int calls = 0;
    form->delayExecute(dialog, 0.2f, [&] { ++calls; });
    // The element may also be the form itself, so two calls are expected.
    form->delayExecute(form, 0.2f, [&] { ++calls; });
    host.advance(0.2);
    EXPECT_EQ(calls, 2);
    // The earlier touch state is put back; ending the delay does not switch touch on for an
    // element that had it off.
    EXPECT_FALSE(dialogWidget->isTouchEnabled());
}

TEST_F(AnimationTest, ADelayedCallDiesWithItsElement) {
    const struct {
        const char* what;
        std::function<void(ProbeForm*)> end;
    } cases[] = {
        {"removed with clean-up", [](ProbeForm* f) { f->removeFromParent(true); }},
        {"actions stopped", [](ProbeForm* f) { f->stopAllActions(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The reference keeps the form alive after its removal, so the call is lost through the
        // clean-up and not because the element was destroyed.
        e2d::Ref<ProbeForm> other(addForm(WINDOW_ID_PHOTO));
        int calls = 0;
        form->delayExecute(other.get(), 1.0f, [&] { ++calls; });
        host.advance(0.5);
        c.end(other.get());
        host.advance(1.0);
        EXPECT_EQ(calls, 0);
        // Only the second case leaves the form on the stage, as stopping its actions does not
        // remove it.
        if (other->parent()) other->removeFromParent();
    }
    form->delayExecute(nullptr, 0.1f, [] { ADD_FAILURE() << "no element, no call"; });
    host.advance(0.2);
}

TEST_F(AnimationTest, DelayEnableWidgetGuardsAgainstASecondTap) {
    auto* button = dynamic_cast<e2d::ui::Widget*>(Form::getChildWidgetByName(root, "Btn_Ok"));
    ASSERT_NE(button, nullptr);
    int clicks = 0;
    button->onClick([&](e2d::ui::Widget*) { ++clicks; });
    host.tap(button);
    // Blocks the button from now on. The first tap has already counted, so the second is the one
    // lost.
    form->delayEnableWidget(button, 0.5f);
    host.tap(button);
    EXPECT_EQ(clicks, 1);
    host.advance(0.5);
    host.tap(button);
    EXPECT_EQ(clicks, 2);
}

TEST_F(AnimationTest, HomePositionsAreRestoredAtOnceOrOverTime) {
    e2d::Node* button = Form::getChildWidgetByName(root, "Btn_Ok");
    const e2d::Vec2 home = button->position();
    form->saveWidgetPosition(button);

    button->setPosition(0, 0);
    form->restoreWidgetPosition(button, 0);
    EXPECT_EQ(button->position(), home);

    button->setPosition(home.x + 100, home.y);
    // A second action, still running when the move ends at 0.5 s, shows that restoring does not
    // stop what else the element is doing.
    button->runAction(e2d::ScaleTo::create(1.0f, 2.0f));
    form->restoreWidgetPosition(button, 0.5f);
    host.advance(0.25);
    // Half of the 0.5 s has passed, so half of the 100 units is left.
    EXPECT_NEAR(button->positionX(), home.x + 50, kTol);
    host.advance(0.25);
    EXPECT_EQ(button->position(), home);
    EXPECT_EQ(button->runningActionCount(), 1u) << "the other action goes on";

    // A second save overwrites the home; an element without one goes to the origin.
    button->setPosition(7, 8);
    form->saveWidgetPosition(button);
    button->setPosition(0, 0);
    // A negative time acts like zero and moves the element at once.
    form->restoreWidgetPosition(button, -1);
    EXPECT_EQ(button->position(), e2d::Vec2(7, 8));
    e2d::Node* dialogNode = dialog;
    form->restoreWidgetPosition(dialogNode, 0);
    EXPECT_EQ(dialogNode->position(), e2d::Vec2(0, 0));
}

TEST_F(AnimationTest, LookUpIsDepthFirstFromTheRootIntoNestedLayouts) {
    // The search includes the node it starts from.
    EXPECT_EQ(Form::getChildWidgetByName(root, "Panel_Root"), root);
    // The copy inside the nested layout of the first subtree comes before the shallow later one.
    e2d::Node* twice = Form::getChildWidgetByName(root, "Img_Twice");
    ASSERT_NE(twice, nullptr);
    // The layout holds two nodes named Img_Twice, and the parent's name tells which one was found.
    EXPECT_EQ(twice->parent()->name(), "Node_Plain");
    e2d::Node* nested = Form::getChildWidgetByName(root, "FileNode_Inner");
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(Form::getChildWidgetByName(nested, "Img_Twice"), twice);
    EXPECT_EQ(Form::getChildWidgetByName(root, "Img_Nowhere"), nullptr);
    EXPECT_EQ(Form::getChildWidgetByName(nullptr, "Img_Twice"), nullptr);

    Form::hideSubWidgetByName(root, "Img_Twice");
    EXPECT_FALSE(twice->isVisible());
    Form::showSubWidgetByName(root, "Img_Twice");
    EXPECT_TRUE(twice->isVisible());
    // An unknown name or a null root is simply ignored. There is nothing to check beyond both
    // calls returning.
    Form::hideSubWidgetByName(root, "Img_Nowhere");
    Form::showSubWidgetByName(nullptr, "Img_Twice");
}

TEST_F(AnimationTest, AParticleEffectSitsOnItsParentAndGoesWhenOver) {
    e2d::Node* effect = form->addParticleOnNode("particle/test_burst.plist", dialog, e2d::Vec2(30, 40), 100);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->parent(), dialog);
    EXPECT_EQ(effect->position(), e2d::Vec2(30, 40));
    EXPECT_EQ(effect->zOrder(), 100);
    // It emits for 0.2 s and its last particle lives 0.3 s more.
    host.advance(0.4);
    // The panel has two children of its own, and the effect is the third. Its life ends at 0.5 s,
    // between this check at 0.4 s and the next at 0.6 s.
    EXPECT_EQ(dialog->childCount(), 3u);
    host.advance(0.2);
    EXPECT_EQ(dialog->childCount(), 2u);
}

TEST_F(AnimationTest, AMissingParticleFileAddsNothing) {
    e2d::ExpectErrors expectErrors;  // bad data on purpose: its error lines are the point
    const std::size_t children = dialog->childCount();
    EXPECT_EQ(form->addParticleOnNode("particle/not_there.plist", dialog, e2d::Vec2(), 1), nullptr);
    // This file exists, so here the null parent alone makes the call return null.
    EXPECT_EQ(form->addParticleOnNode("particle/test_burst.plist", nullptr, e2d::Vec2(), 1), nullptr);
    EXPECT_EQ(dialog->childCount(), children);
    EXPECT_TRUE(e2d::LogCapture::contains("Form::addParticleOnNode"));
}

}  // namespace
}  // namespace formtest
