// The back key in the interior and outside stations asks before leaving, as in the washing
// station; Yes goes back to the hall without pay, with the station's hints still to come.
#include <gtest/gtest.h>

#include "core/SaveManage.h"
#include "stations/tests/DragToolStage.h"

namespace stationtest {
namespace {

class DragStationBackKeyTest : public DragToolStage, public ::testing::WithParamInterface<int> {
  protected:
    void beforeTheGame() override { firstCarAsksFor(GetParam()); }
};

TEST_P(DragStationBackKeyTest, TheBackKeyAsksAndYesLeavesWithoutPay) {
    const int window = WINDOW_ID_HALL + GetParam();
    Module* module = Player::getInstance()->CurrentModule;
    tapStation(GetParam());
    ASSERT_TRUE(waitFor("ENotify_ArrivedModule", 10));
    ASSERT_TRUE(host.runUntil([&] { return UIManager::getInstance()->findForm(window) != nullptr; }, 6));
    host.advance(1.5);
    const int coins = SaveManage::getInstance()->getIntSave(SAVE_ID_INT_COIN, 0);
    host.pressBack();
    host.step();
    ASSERT_NE(UIManager::getInstance()->findForm(WINDOW_ID_ALERT), nullptr) << "the leave dialog";
    EXPECT_NE(UIManager::getInstance()->findForm(window), nullptr) << "the station stays behind it";
    host.advance(0.5);
    ASSERT_TRUE(host.tap("Btn_Yes"));
    host.advance(0.6);
    EXPECT_EQ(scene->getCurrentForm(), WINDOW_ID_HALL);
    EXPECT_EQ(UIManager::getInstance()->findForm(window), nullptr);
    EXPECT_EQ(SaveManage::getInstance()->getIntSave(SAVE_ID_INT_COIN, 0), coins);
    EXPECT_EQ(Player::getInstance()->CurrentModule, module) << "the car waits for the same station";
    EXPECT_TRUE(SaveManage::getInstance()->getBoolSave(StationForm::guideFlagOf(window), false));
}

INSTANTIATE_TEST_SUITE_P(InteriorAndOutside, DragStationBackKeyTest, ::testing::Values(2, 3));

}  // namespace
}  // namespace stationtest
