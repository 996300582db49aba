// The station picture pop-up: the drop, the stay and the rise, the callback at 2.5 s and the pop-up
// gone at 2.8 s.
#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "stations/ModuleShowForm.h"
#include "ui/tests/DialogStage.h"

namespace dialogtest {
namespace {

// Shows the pop-up on a stepped clock and looks at it on both sides of each deadline:
// advanceJustBefore() stops short of it and one host.step() crosses it. The pop-up is created,
// given its callback and then shown, and it takes itself away at the end. After that its pointer
// is no longer used, only the window's id is looked up.
constexpr const char* kPicture = "imgs/module/module_4.png";
constexpr float kTol = 0.01f;

class ModuleShowFormTest : public DialogStage {
  protected:
    e2d::Vec2 win() const { return e2d::Vec2(host.designSize().width, host.designSize().height); }
    // fx and fy are shares of the window, so 0.5 and 1.5 mean centred, half a window height above
    // the top edge.
    void expectAt(const e2d::Node* node, float fx, float fy, const char* when) {
        EXPECT_NEAR(node->positionX(), win().x * fx, kTol) << when;
        EXPECT_NEAR(node->positionY(), win().y * fy, kTol) << when;
    }
};

TEST_F(ModuleShowFormTest, ThePictureDropsInStaysAndFliesBackBeforeTheCallback) {
    ModuleShowForm* popUp = ModuleShowForm::create(kPicture);
    ASSERT_NE(popUp, nullptr);
    int calls = 0;
    e2d::Node* center = Form::getChildWidgetByName(popUp->root(), "Img_Center");
    ASSERT_NE(center, nullptr);
    // The position is checked inside the callback, because the pop-up must be back up and still
    // registered at that very moment.
    popUp->setCallback([&] {
        ++calls;
        expectAt(center, 0.5f, 1.5f, "back above the window at the callback");
        EXPECT_EQ(form(WINDOW_ID_MODULE_SHOW), popUp);
    });
    popUp->show();
    EXPECT_EQ(popUp->parent(), stage());
    EXPECT_EQ(popUp->zOrder(), 10);
    EXPECT_EQ(host.picturePath("Img_Bg"), kPicture);
    expectAt(center, 0.5f, 1.5f, "above the window at first");

    host.advance(1.0);
    expectAt(center, 0.5f, 0.5f, "in the middle after the drop");
    host.advance(1.0);
    expectAt(center, 0.5f, 0.5f, "still there after its second");
    // The drop, the stay and the rise add up to 1.0 + 1.0 + 0.5 = 2.5 s.
    advanceJustBefore(0.5);
    EXPECT_EQ(calls, 0);
    host.step();
    EXPECT_EQ(calls, 1) << "at 2.5 s";

    advanceJustBefore(0.3);
    EXPECT_EQ(form(WINDOW_ID_MODULE_SHOW), popUp);
    host.step();
    EXPECT_EQ(form(WINDOW_ID_MODULE_SHOW), nullptr) << "gone at 2.8 s";
    EXPECT_EQ(host.find("Img_Bg"), nullptr);
    host.advance(1.0);
    EXPECT_EQ(calls, 1);
}

TEST_F(ModuleShowFormTest, WithoutCallbackItStillPlaysAndLeaves) {
    ModuleShowForm* popUp = ModuleShowForm::create(kPicture);
    ASSERT_NE(popUp, nullptr);
    popUp->show();
    advanceJustBefore(2.8);
    EXPECT_EQ(form(WINDOW_ID_MODULE_SHOW), popUp);
    host.step();
    EXPECT_EQ(form(WINDOW_ID_MODULE_SHOW), nullptr);
}

TEST_F(ModuleShowFormTest, TheBackKeyDoesNothingWhileItShows) {
    ModuleShowForm* popUp = ModuleShowForm::create(kPicture);
    ASSERT_NE(popUp, nullptr);
    int calls = 0;
    popUp->setCallback([&] { ++calls; });
    popUp->show();
    host.advance(0.5);
    host.pressBack();
    EXPECT_EQ(form(WINDOW_ID_MODULE_SHOW), popUp);
    // 0.5 s before the key and 2.0 s after it make 2.5 s, so the key has neither closed nor
    // delayed the show.
    host.advance(2.0);
    EXPECT_EQ(calls, 1) << "the show goes on to its end";
}

}  // namespace
}  // namespace dialogtest

namespace dialogtest {
namespace {

class ModuleShowFormBadPackTest : public BrokenPackStage {};

// Without a layout there is nothing to move, so the last 0.3 s fall away and the form goes in the
// same step as its callback.
TEST_F(ModuleShowFormBadPackTest, WithoutItsLayoutTheCallbackStillComesAt2_5Seconds) {
    e2d::ExpectErrors expectErrors;  // bad data on purpose: its error lines are the point
    ModuleShowForm* popUp = ModuleShowForm::create(kPicture);
    ASSERT_NE(popUp, nullptr);
    int calls = 0;
    popUp->setCallback([&] { ++calls; });
    popUp->show();
    advanceJustBefore(2.5);
    EXPECT_EQ(calls, 0);
    host.step();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(form(WINDOW_ID_MODULE_SHOW), nullptr) << "nothing to animate: it leaves with its callback";
    EXPECT_TRUE(e2d::LogCapture::contains("gave no layout; only the timing runs"));
}

}  // namespace
}  // namespace dialogtest
