// The daily login reward as the child meets it over the hall: one claim a calendar date, a
// three-day cycle kept across restarts and across a month's end, the rows' states, and the
// third day's egg, kept when the game ends before it is opened.
#include <gtest/gtest.h>

#include <string>

#include "app/TandrelEntry.h"
#include "core/SaveManage.h"
#include "data/ItemList.h"
#include "engine/base/Notifications.h"
#include "engine/storage/Store.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Widget.h"
#include "hosts/headless/HeadlessHost.h"
#include "menus/HomeForm.h"
#include "menus/LoginRewardForm.h"
#include "menus/ShowEggDialogForm.h"
#include "ui/UIManager.h"

namespace logintest {
namespace {

using e2d::host::BootOptions;
using e2d::host::HeadlessHost;

constexpr double kDay = 24 * 3600;
// 2024-01-30 09:30:00 UTC: days 2 and 3 fall on 31 January and 1 February.
constexpr std::int64_t kJan30 = 1706607000;

BootOptions device() {
    BootOptions options;
    options.presetBool("SAVE_ID_BOOL_IS_FIRST_INSTALL", true);
    options.presetBool("SAVE_ID_BOOL_IS_FIRST_GUID", false);
    options.presetInt("SAVE_ID_INT_COIN", 0);
    options.wallClockStart = kJan30;
    return options;
}

int coins() {
    return SaveManage::getInstance()->getIntSave(SAVE_ID_INT_COIN, 0);
}

LoginRewardForm* loginForm() {
    return dynamic_cast<LoginRewardForm*>(UIManager::getInstance()->findForm(WINDOW_ID_LOGIN_REWARD));
}

Form* eggShow() {
    return UIManager::getInstance()->findForm(WINDOW_ID_SHOW_EGG_DIALOG);
}

// From the title to the hall; true when the login reward came with the first car.
bool toHall(HeadlessHost& host) {
    host.advance(3.0);
    if (host.tap("Panel_2")) host.advance(HomeForm::kStartDelay);
    return host.runUntil([] { return loginForm() != nullptr || eggShow() != nullptr; }, 8.0);
}

e2d::ui::Widget* row(LoginRewardForm* form, std::size_t day) {
    auto* list = dynamic_cast<e2d::ui::ListView*>(HeadlessHost::findIn(form, "ListView_1"));
    return list ? list->itemAt(day - 1) : nullptr;
}

// Sign, then OK on the reward pop-up; the coins it paid.
int claim(HeadlessHost& host) {
    const int before = coins();
    host.advance(1.0);
    EXPECT_TRUE(host.tap("Btn_Sign"));
    host.advance(0.8);
    EXPECT_EQ(loginForm(), nullptr) << "the form closes after the claim";
    return coins() - before;
}

TEST(LoginRewardFormTest, ThreeDaysAcrossRestartsAndAMonthsEndEndWithAnEgg) {
    HeadlessHost host([] { tandrelEntry(nullptr); }, device());
    struct Day {
        int day;
        int pays;
    };
    for (const Day d : {Day{1, 50}, Day{2, 100}, Day{3, 200}}) {
        SCOPED_TRACE("day " + std::to_string(d.day));
        ASSERT_TRUE(toHall(host));
        LoginRewardForm* form = loginForm();
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->dueRewardId(), d.day);
        for (std::size_t r = 1; r <= 3; ++r) {
            SCOPED_TRACE("row " + std::to_string(r));
            e2d::ui::Widget* w = row(form, r);
            ASSERT_NE(w, nullptr);
            const bool claimed = static_cast<int>(r) < d.day;
            EXPECT_EQ(HeadlessHost::isEffectivelyVisible(HeadlessHost::findIn(w, "Img_Flag")), claimed);
            EXPECT_EQ(HeadlessHost::findIn(w, "Node_DueFrame") != nullptr, static_cast<int>(r) == d.day);
        }
        EXPECT_EQ(HeadlessHost::isEffectivelyVisible(HeadlessHost::findIn(form, "Img_Light")), d.day == 3);
        EXPECT_EQ(claim(host), d.pays);
        e2d::Notifications::instance().clearPosts();
        ASSERT_TRUE(host.tap("Btn_Ok"));
        EXPECT_EQ(eggShow() != nullptr, d.day == 3) << "the third day's OK opens an egg";
        EXPECT_EQ(ItemList::getInstance()->getLoginDay(), d.day == 3 ? 0 : d.day);

        // The same date again: nothing due.
        host.restart();
        EXPECT_FALSE(toHall(host));
        host.advanceWallClock(kDay);
        host.restart();
    }
    // A new cycle starts at day 1.
    ASSERT_TRUE(toHall(host));
    ASSERT_NE(loginForm(), nullptr);
    EXPECT_EQ(loginForm()->dueRewardId(), 1);
}

TEST(LoginRewardFormTest, AGameEndedBeforeTheThirdDaysOkKeepsTheEggAndTheCycle) {
    BootOptions options = device();
    options.presetInt("Enum_SaveID_LoginDay", 2);
    HeadlessHost host([] { tandrelEntry(nullptr); }, options);
    ASSERT_TRUE(toHall(host));
    ASSERT_NE(loginForm(), nullptr);
    EXPECT_EQ(claim(host), 200);
    host.kill();  // before OK
    EXPECT_EQ(e2d::Store::readDisk(host.storeFile()).at("Enum_SaveID_LoginDay"), "int:0");

    host.restart();
    ASSERT_TRUE(toHall(host));
    EXPECT_NE(eggShow(), nullptr) << "the egg comes with the next hall";
    EXPECT_EQ(loginForm(), nullptr);
    host.restart();
    EXPECT_FALSE(toHall(host)) << "one egg only";
    host.advanceWallClock(kDay);
    host.restart();
    ASSERT_TRUE(toHall(host));
    ASSERT_NE(loginForm(), nullptr);
    EXPECT_EQ(loginForm()->dueRewardId(), 1) << "the cycle goes on";
}

}  // namespace
}  // namespace logintest
