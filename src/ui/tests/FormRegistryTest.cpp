// The registry of live forms and the banner rule of every form.
#include <gtest/gtest.h>

#include <climits>

#include "FormStage.h"
#include "ui/UIManager.h"

namespace formtest {
namespace {

using RegistryTest = StageTest;

// The tests check that the registry maps a window id to the newest live form built under it,
// without keeping that form alive. Forms enter on construction and leave on destruction, on the
// stage or off, so the tests hold them in Ref handles and call host.step() to drop the pool's
// reference where a destructor has to run. The last two tests cover the hideBannerAD calls at
// construction and entry, and the step times of the show speeds.
UIManager* registry() {
    return UIManager::getInstance();
}

TEST_F(RegistryTest, AFormIsFindableUnderItsIdFromConstructionToDestruction) {
    e2d::Ref<ProbeForm> form(ProbeForm::create(WINDOW_ID_SHOP));
    EXPECT_EQ(registry()->findForm(WINDOW_ID_SHOP), form.get());
    EXPECT_EQ(form->getWindowId(), WINDOW_ID_SHOP);
    // On the stage or off it makes no difference.
    stage()->addChild(form.get());
    form->removeFromParent();
    EXPECT_EQ(registry()->findForm(WINDOW_ID_SHOP), form.get());
    host.step();
    form.reset();
    EXPECT_EQ(registry()->findForm(WINDOW_ID_SHOP), nullptr);
}

TEST_F(RegistryTest, TheOlderFormsDestructionLeavesTheNewerOneFindable) {
    e2d::Ref<ProbeForm> older(ProbeForm::create(WINDOW_ID_ALERT));
    e2d::Ref<ProbeForm> newer(ProbeForm::create(WINDOW_ID_ALERT));
    host.step();  // the pool lets go; the handles above are all that hold the forms
    EXPECT_EQ(registry()->findForm(WINDOW_ID_ALERT), newer.get());
    // The slot already holds the newer form, so the older one's destruction must not empty it by
    // id alone, or a live form would be lost.
    older.reset();
    EXPECT_EQ(registry()->findForm(WINDOW_ID_ALERT), newer.get());
    newer.reset();
    EXPECT_EQ(registry()->findForm(WINDOW_ID_ALERT), nullptr);
}

TEST_F(RegistryTest, IdsWithoutASlotReadAndWriteNothing) {
    // Every slot holds a form of its own, so a stray write would show.
    std::vector<e2d::Ref<ProbeForm>> forms;
    for (int id = 0; id < kWindowIdCount; ++id) forms.emplace_back(ProbeForm::create(id));
    e2d::Ref<ProbeForm> outsider(ProbeForm::create(WINDOW_ID_HALL));
    forms[WINDOW_ID_HALL] = outsider;  // the first hall form is gone; the outsider holds slot 7

    const int strays[] = {-1, -2, 44, 45, 100, INT_MIN, INT_MAX};
    for (int id : strays) {
        SCOPED_TRACE("window id " + std::to_string(id));
        // A real form is passed, so the null result comes from the id and not from a missing
        // argument.
        EXPECT_EQ(registry()->createForm(id, outsider.get()), nullptr);
        EXPECT_EQ(registry()->findForm(id), nullptr);
        registry()->releaseForm(id, outsider.get());
        {
            // A form built under such an id is registered nowhere and leaves nothing behind.
            e2d::Ref<ProbeForm> stray(ProbeForm::create(id));
            ASSERT_NE(stray.get(), nullptr);
            EXPECT_EQ(registry()->findForm(id), nullptr);
            // The step drops the pool's reference, which leaves the handle as the last one: the
            // stray is destroyed at the closing brace, before the slots are compared.
            host.step();
        }
        for (int slot = 0; slot < kWindowIdCount; ++slot)
            ASSERT_EQ(registry()->findForm(slot), forms[slot].get()) << "slot " << slot;
    }
}

TEST_F(RegistryTest, ReleaseEmptiesASlotOnlyForTheFormItHolds) {
    e2d::Ref<ProbeForm> form(ProbeForm::create(WINDOW_ID_PHOTO));
    e2d::Ref<ProbeForm> other(ProbeForm::create(WINDOW_ID_HOME));
    // A release that names another form is ignored, even though that form is live and registered
    // under its own id.
    registry()->releaseForm(WINDOW_ID_PHOTO, other.get());
    EXPECT_EQ(registry()->findForm(WINDOW_ID_PHOTO), form.get());
    registry()->releaseForm(WINDOW_ID_PHOTO, form.get());
    EXPECT_EQ(registry()->findForm(WINDOW_ID_PHOTO), nullptr);
}

TEST_F(RegistryTest, EveryFormHidesTheBannerWhenBuiltAndSomeAgainOnEachEntry) {
    const std::vector<int> hideOnEntry = {0, 1, 2, 3, 4, 5, 9, 30, 31, 35};
    for (int id = 0; id < kWindowIdCount; ++id) {
        SCOPED_TRACE("window id " + std::to_string(id));
        const int before = shellCalls("hideBannerAD");
        e2d::Ref<ProbeForm> form(ProbeForm::create(id));
        EXPECT_EQ(shellCalls("hideBannerAD"), before + 1) << "when built";

        const bool again = std::find(hideOnEntry.begin(), hideOnEntry.end(), id) != hideOnEntry.end();
        // The same form enters twice. For id 9 the count goes from before + 1 to before + 2 and
        // before + 3; for id 6 it stays at before + 1, since only building it hid the banner.
        for (int entry = 1; entry <= 2; ++entry) {
            stage()->addChild(form.get());
            EXPECT_EQ(shellCalls("hideBannerAD"), before + 1 + (again ? entry : 0)) << "entry " << entry;
            form->removeFromParent();
        }
    }
}

// The speeds 7 and -1 match no named speed and get the normal step of 0.1.
TEST_F(RegistryTest, FormShowSpeedsGiveTheirStepTimes) {
    const struct {
        int speed;
        float step;
    } cases[] = {{FORM_SHOW_SPEED_FAST, 0.05f},
                 {FORM_SHOW_SPEED_NORMAL, 0.1f},
                 {FORM_SHOW_SPEED_SLOW, 0.15f},
                 {7, 0.1f},
                 {-1, 0.1f}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(formShowStepTime(c.speed), c.step) << "speed " << c.speed;
}

}  // namespace
}  // namespace formtest
