// The washing station as a child plays it: one whole visit from the hall to the bill and back,
// the tools by kind and strength, the hint, and the shot of the station with the car and its dirt.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/SaveManage.h"
#include "data/Module.h"
#include "data/ServiceItem.h"
#include "engine/storage/Store.h"
#include "engine/ui/LoadingBar.h"
#include "stations/CheckOutForm.h"
#include "stations/tests/StationStage.h"

namespace stationtest {
namespace {

class WashingVisitTest : public StationStage {};

TEST_F(WashingVisitTest, ACarIsWashedWipedPolishedAndPaidForThenTheHallMovesItOn) {
    CarArmature* car = Player::getInstance()->CurrentCar;
    enterWashing();
    SprayForm* station = spray();
    ASSERT_NE(station, nullptr);
    ASSERT_NE(station->carPicture(), nullptr);
    const std::vector<e2d::Node*> spots = dirt();
    ASSERT_FALSE(spots.empty()) << "the car comes dirty";
    for (e2d::Node* spot : spots) EXPECT_TRUE(HeadlessHost::isEffectivelyVisible(spot));
    EXPECT_FALSE(HeadlessHost::isEffectivelyVisible(station->percentPanel()));
    waitForTheList();
    ASSERT_TRUE(host.savePng(std::string(E2D_TEST_BINARY_DIR) + "/washing_station.png"));

    const int done = effectsPlayed(10);
    sprayAll();
    EXPECT_EQ(station->phase(), 2);
    host.advance(0.3);
    EXPECT_EQ(effectsPlayed(10), done + 1);

    const int sparkles = effectsPlayed(38);
    wipeAll();
    EXPECT_EQ(station->phase(), 3);
    host.advance(0.6);
    EXPECT_EQ(effectsPlayed(38), sparkles + static_cast<int>(spots.size()));
    EXPECT_TRUE(HeadlessHost::isEffectivelyVisible(station->percentPanel()));

    polishAll();
    EXPECT_TRUE(station->isPolishDone());
    EXPECT_FLOAT_EQ(station->loadingBar()->percent(), 100);
    ASSERT_EQ(Player::getInstance()->ServicesDone.size(), 3u);
    host.advance(0.5);
    ASSERT_TRUE(host.savePng(std::string(E2D_TEST_BINARY_DIR) + "/washing_polished.png"));

    ASSERT_TRUE(host.tap("Btn_Next"));
    host.advance(0.6);
    auto* bill = dynamic_cast<CheckOutForm*>(UIManager::getInstance()->findForm(WINDOW_ID_CHECK_OUT));
    ASSERT_NE(bill, nullptr);
    EXPECT_FALSE(SaveManage::getInstance()->getBoolSave(SAVE_ID_BOOL_IS_MODULE_GUID1, true));
    host.advance(0.5);
    ASSERT_TRUE(host.savePng(std::string(E2D_TEST_BINARY_DIR) + "/washing_bill.png"));
    ASSERT_TRUE(host.tap("Btn_Ok"));
    host.advance(1.0);
    EXPECT_EQ(scene->getCurrentForm(), WINDOW_ID_HALL);
    (void)car;
}

}  // namespace
}  // namespace stationtest
