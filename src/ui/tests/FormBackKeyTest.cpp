// The back key: what each window does with it, and that the form on top always has it alone.
#include <gtest/gtest.h>

#include "FormStage.h"
#include "engine/input/Touch.h"

namespace formtest {
namespace {

// The tests compare the rule ruleFor gives for a window id with the traces one back press leaves:
// a posted notification, a ProbeForm's closes count, an ExitAD shell call, or heardBelow_ when the
// key got past the forms. Posts are cleared before a press, while shell calls are compared with a
// count taken beforehand. The last test moves one form on and off the stage to show when it
// listens.
enum class BackRule { GoBackMenu, CloseForm, ExitPrompt, Swallow };

// Swallow is the default: such a form shows no reaction but must still consume the key. For
// example, id 10 goes back to the menu, 33 closes, and 34 falls between the listed ids and only
// swallows.
BackRule ruleFor(int id) {
    if (id >= 7 && id <= 13) return BackRule::GoBackMenu;
    if (id == 31 || id == 32 || id == 33 || id == 35) return BackRule::CloseForm;
    if (id == 0 || id == 1) return BackRule::ExitPrompt;
    return BackRule::Swallow;
}

class BackKeyTest : public StageTest {
  protected:
    void SetUp() override {
        // A listener behind every form: it hears the key only when no form consumed it.
        below_ = e2d::KeyListener::create();
        below_->onReleased = [this](e2d::KeyEvent& e) {
            if (e.code() == e2d::kKeyBack) ++heardBelow_;
        };
        e2d::Engine::instance().dispatcher().addListener(below_.get(), 1);
    }
    e2d::Ref<e2d::KeyListener> below_;
    int heardBelow_ = 0;
};

TEST_F(BackKeyTest, EachWindowFollowsItsRuleAndConsumesTheKey) {
    for (int id = 0; id < kWindowIdCount; ++id) {
        SCOPED_TRACE("window id " + std::to_string(id));
        ProbeForm* form = addForm(id);
        e2d::Notifications::instance().clearPosts();
        const int exits = shellCalls("ExitAD");
        heardBelow_ = 0;

        host.pressBack();

        const BackRule rule = ruleFor(id);
        EXPECT_EQ(posts("ENotify_Finish_GoBackMenu"), rule == BackRule::GoBackMenu ? 1 : 0);
        EXPECT_EQ(form->closes, rule == BackRule::CloseForm ? 1 : 0);
        EXPECT_EQ(shellCalls("ExitAD"), exits + (rule == BackRule::ExitPrompt ? 1 : 0));
        EXPECT_EQ(heardBelow_, 0) << "the key went past the form";
        // The form has to leave before the next id is tried, or two forms would share the stage
        // during one press.
        form->removeFromParent();
    }
}

TEST_F(BackKeyTest, OnlyTheBackKeyIsHandled) {
    ProbeForm* form = addForm(WINDOW_ID_SHOP);
    host.pressKey(5);
    host.pressKey(7);
    EXPECT_EQ(form->closes, 0);
    // This press proves the form was listening, so the zero above means the other codes were
    // ignored.
    host.pressBack();
    EXPECT_EQ(form->closes, 1);
}

TEST_F(BackKeyTest, TheTopMostFormTakesTheKeyAlone) {
    const struct {
        const char* what;
        int below, above;
        bool aboveAddedFirst;  // drawing order by z, not by the order of adding
    } cases[] = {
        {"a message box over a station", WINDOW_ID_SPRAY, WINDOW_ID_ALERT, false},
        {"a message box over a station, added first", WINDOW_ID_SPRAY, WINDOW_ID_ALERT, true},
        {"the shop over the hall", WINDOW_ID_HALL, WINDOW_ID_SHOP, false},
        {"a station over the splash", WINDOW_ID_LOADING, WINDOW_ID_HALL, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProbeForm* top = nullptr;
        ProbeForm* bottom = nullptr;
        if (c.aboveAddedFirst) {
            top = addForm(c.above, 10);
            bottom = addForm(c.below, 1);
        } else {
            bottom = addForm(c.below, 1);
            top = addForm(c.above, 10);
        }
        e2d::Notifications::instance().clearPosts();
        const int exits = shellCalls("ExitAD");

        host.pressBack();

        const BackRule topRule = ruleFor(c.above);
        // With the shop over the hall, a press that reached both would also post the hall's
        // notification; the expected count of 0 rules that out.
        EXPECT_EQ(posts("ENotify_Finish_GoBackMenu"), topRule == BackRule::GoBackMenu ? 1 : 0);
        EXPECT_EQ(top->closes, topRule == BackRule::CloseForm ? 1 : 0);
        EXPECT_EQ(bottom->closes, 0);
        EXPECT_EQ(shellCalls("ExitAD"), exits + (topRule == BackRule::ExitPrompt ? 1 : 0));
        EXPECT_EQ(heardBelow_, 0);
        top->removeFromParent();
        bottom->removeFromParent();
    }
}

TEST_F(BackKeyTest, AFormListensOnlyWhileOnTheStage) {
    // The Ref keeps the form alive while it has no parent, so the same object can be added,
    // removed and added again.
    e2d::Ref<ProbeForm> form(ProbeForm::create(WINDOW_ID_SHOP));
    EXPECT_EQ(form->backKeyListener(), nullptr);
    host.pressBack();
    EXPECT_EQ(form->closes, 0);
    EXPECT_EQ(heardBelow_, 1);

    stage()->addChild(form.get());
    EXPECT_NE(form->backKeyListener(), nullptr);
    host.pressBack();
    EXPECT_EQ(form->closes, 1);

    form->removeFromParent();
    EXPECT_EQ(form->backKeyListener(), nullptr);
    host.pressBack();
    EXPECT_EQ(form->closes, 1);
    // One press before the first entry and one after the removal got through; the press in between
    // was consumed.
    EXPECT_EQ(heardBelow_, 2);

    // Back again, it listens again.
    stage()->addChild(form.get());
    host.pressBack();
    EXPECT_EQ(form->closes, 2);
}

}  // namespace
}  // namespace formtest
