// The reward pop-up: a count or a tip, the turning light, and OK that runs the opener's callback
// before the pop-up goes.
#include <gtest/gtest.h>

#include <cmath>

#include "DialogStage.h"
#include "engine/base/Log.h"
#include "ui/BuySuccessForm.h"

namespace dialogtest {
namespace {

// Follows the reward pop-up from create(), which takes the icon, tip, count and callback, through
// show(), which puts it on the stage, to the tap on Btn_Ok that runs the callback and removes it
// within the same tap. Texts and visibility are read by node name through the headless host. A
// second fixture uses a broken pack whose layout has no Btn_Ok, and there the pop-up closes itself
// one frame after it is shown.
constexpr const char* kIcon = "imgs/props/prop_5.png";

class BuySuccessFormTest : public DialogStage {};

TEST_F(BuySuccessFormTest, ItShowsACountOrATip) {
    struct Case {
        const char* name;
        int number;
        int tip;
        bool tipShown;
        int tipMessage;
        const char* count;  // null: no count shown
    };
    // A count above zero decides: 50 with tip 12 shows x50 and message 28, and message 12 is not
    // used. Otherwise a nonzero tip id picks the message, and with neither both labels stay
    // hidden.
    const Case cases[] = {
        {"a count wins over the tip", 50, 12, true, 28, "x50"},
        {"a tip without a count", 0, 12, true, 12, nullptr},
        {"neither", 0, 0, false, 0, nullptr},
        {"a negative count is no count", -3, 0, false, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BuySuccessForm* popUp = BuySuccessForm::create(kIcon, 0, 1.0f, c.tip, nullptr, c.number);
        ASSERT_NE(popUp, nullptr);
        popUp->show();
        host.step();
        // The number is kept as it was given, even -3, which is not drawn.
        EXPECT_EQ(popUp->getNumber(), c.number);
        EXPECT_EQ(host.text("Txt_Title"), message(27));
        EXPECT_EQ(host.picturePath("Img_Icon"), kIcon);
        EXPECT_EQ(host.isEffectivelyVisible("Txt_Tip"), c.tipShown);
        if (c.tipShown) {
            EXPECT_EQ(host.text("Txt_Tip"), message(c.tipMessage));
        }
        EXPECT_EQ(host.isEffectivelyVisible("Txt_Count"), c.count != nullptr);
        if (c.count) {
            EXPECT_EQ(host.text("Txt_Count"), c.count);
        }
        // Each case looks nodes up by name, so the old pop-up must be gone before the next one
        // brings the same names.
        popUp->removeFromParent();
    }
}

TEST_F(BuySuccessFormTest, ShowingPlaysSound5AndPutsItOverTheScene) {
    BuySuccessForm* popUp = BuySuccessForm::create(kIcon, 0, 1.0f, 0, nullptr, 5);
    ASSERT_NE(popUp, nullptr);
    const int before = effectsPlayed(5);
    popUp->show();
    // No frame has run since show(), so the sound starts inside that call.
    EXPECT_EQ(effectsPlayed(5), before + 1);
    EXPECT_EQ(popUp->parent(), stage());
    EXPECT_EQ(popUp->zOrder(), 10);
    EXPECT_EQ(form(WINDOW_ID_BUY_SUCCESS), popUp);
}

TEST_F(BuySuccessFormTest, OkRunsTheCallbackBeforeThePopUpDisappears) {
    int calls = 0;
    BuySuccessForm* popUp = BuySuccessForm::create(
        kIcon, 0, 1.0f, 12,
        [&](BuySuccessForm* self) {
            // The counter proves that the callback ran at all; the expectations inside it would
            // pass unnoticed if it never did.
            ++calls;
            EXPECT_EQ(form(WINDOW_ID_BUY_SUCCESS), self);
            EXPECT_EQ(self->parent(), stage()) << "still on the stage in the callback";
        },
        0);
    ASSERT_NE(popUp, nullptr);
    popUp->show();
    host.step();
    ASSERT_TRUE(host.tap("Btn_Ok"));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(form(WINDOW_ID_BUY_SUCCESS), nullptr) << "gone at once, no animation";
    EXPECT_EQ(host.find("Img_Center"), nullptr);
}

TEST_F(BuySuccessFormTest, OkWithoutCallbackOnlyClosesIt) {
    BuySuccessForm* popUp = BuySuccessForm::create(kIcon, 0, 1.0f, 0, nullptr, 0);
    ASSERT_NE(popUp, nullptr);
    popUp->show();
    host.step();
    ASSERT_TRUE(host.tap("Btn_Ok"));
    EXPECT_EQ(form(WINDOW_ID_BUY_SUCCESS), nullptr);
}

TEST_F(BuySuccessFormTest, TheBackKeyChangesNothingAndTheLightKeepsTurning) {
    BuySuccessForm* popUp = BuySuccessForm::create(kIcon, 0, 1.0f, 0, nullptr, 20);
    ASSERT_NE(popUp, nullptr);
    popUp->show();
    // Together with the 1.5 s after the key press this makes 3 s, so a light halted by the back
    // key would be half a turn off.
    host.advance(1.5);
    host.pressBack();
    host.advance(1.5);
    EXPECT_EQ(form(WINDOW_ID_BUY_SUCCESS), popUp);
    e2d::Node* light = host.find("Img_PropBg");
    ASSERT_NE(light, nullptr);
    // The remainder folds the angle to the nearest whole turn, so 359.9 and 360.1 both come out
    // close to 0, where a plain modulo would give 359.9 for the first.
    EXPECT_NEAR(std::remainder(light->rotation(), 360.0f), 0.0f, 0.5f) << "one whole turn in 3 s";
    // A quarter of the 3 s turn, hence 90 degrees.
    host.advance(0.75);
    EXPECT_NEAR(std::remainder(light->rotation() - 90.0f, 360.0f), 0.0f, 0.5f);
}

}  // namespace
}  // namespace dialogtest

namespace dialogtest {
namespace {

// The search path in front supplies the layout without an OK button.
class BuySuccessFormBadPackTest : public BrokenPackStage {};

TEST_F(BuySuccessFormBadPackTest, APopUpWithoutOkGoesOnAsIfOkWerePressed) {
    e2d::ExpectErrors expectErrors;  // bad data on purpose: its error lines are the point
    int calls = 0;
    BuySuccessForm* popUp = BuySuccessForm::create(
        kIcon, 0, 1.0f, 12, [&](BuySuccessForm*) { ++calls; }, 0);
    ASSERT_NE(popUp, nullptr);
    EXPECT_EQ(host.text("Txt_Title"), "") << "not on the stage yet";
    popUp->show();
    // Showing alone does not close it. The callback and the removal wait for the next frame, so
    // the opener gets back from show() first.
    EXPECT_EQ(calls, 0);
    host.step();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(form(WINDOW_ID_BUY_SUCCESS), nullptr);
    EXPECT_TRUE(e2d::LogCapture::contains("has no Btn_Ok; the pop-up closes itself once shown"));
}

}  // namespace
}  // namespace dialogtest
