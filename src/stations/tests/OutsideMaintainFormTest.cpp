// The outside-repair station as a child plays it: one whole visit from the hall to the bill and
// back, then the rubs, the lifted finger and the damage kinds that could go wrong.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/SaveManage.h"
#include "data/ServiceItem.h"
#include "engine/base/Log.h"
#include "stations/tests/DragToolStage.h"

namespace stationtest {
namespace {

// Plays the outside-repair station with a simulated finger and checks the opacity, visibility and
// tag of the damage spots, the sounds and the finished services. The fixture fixes the number of
// spots before the game starts. The phase number runs through everything: phase 1, 2 or 3 picks
// the kind of damage, the tool, the rub sound and the service. A rub starts on a move over a spot
// and then runs by itself, while a phase ends only on a move that finds no spot left, so the tests
// nudge the tool once more after the last rub.
constexpr int kOutsideModule = 3;
// The looping rub sound of each phase: grooves, oil, cracks.
constexpr int kRubSounds[] = {32, 29, 27};

class OutsideMaintainTest : public DragToolStage {
  protected:
    // The same range goes to all cars in the list, so the checks do not depend on which one comes
    // first. Lower and upper bound are equal, which makes the number certain: {3, 3} gives three
    // grooves.
    void beforeTheGame() override {
        firstCarAsksFor(kOutsideModule);
        for (Car* car : ItemList::getInstance()->getCarList()) {
            car->setGrooveRange(grooves_);
            car->setOilRange({2, 2});
            car->setCrackRange({2, 2});
        }
    }
    // In the station, the first tool at home.
    OutsideMaintainForm* arrive() {
        OutsideMaintainForm* station = enter<OutsideMaintainForm>(kOutsideModule);
        // The first tool comes in without a delay here, so its trip home is the whole wait.
        if (station) host.advance(StationForm::kToolHomeTime + 0.05);
        return station;
    }
    int servicesDone() const { return static_cast<int>(Player::getInstance()->ServicesDone.size()); }
    // Read by beforeTheGame(), so a derived fixture has to change it in its constructor.
    std::vector<int> grooves_ = {3, 3};
};

TEST_F(OutsideMaintainTest, GroovesOilAndCracksAreRubbedAwayThenTheBillPaysAndTheCarMovesOn) {
    Module* module = Player::getInstance()->CurrentModule;
    ASSERT_EQ(module->getWinID(), WINDOW_ID_OUTSIDE_MAINTAIN);
    OutsideMaintainForm* station = enter<OutsideMaintainForm>(kOutsideModule);
    ASSERT_NE(station, nullptr);
    CarRender* car = station->carPicture();
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->getModelID(), Player::getInstance()->CurrentCar->Car->getID());
    const std::vector<int> services = module->getContainService();
    ASSERT_EQ(services.size(), 3u);
    auto service = [&](int k) { return ItemList::getInstance()->getServiceItemByID(services[k]); };
    const int stepSounds = effectsPlayed(10);

    for (int phase = 1; phase <= 3; ++phase) {
        SCOPED_TRACE(phase);
        host.advance(StationForm::kToolHomeTime + 0.05);
        ASSERT_EQ(station->phase(), phase);
        EXPECT_EQ(station->tool()->getData()->getID(), OutsideMaintainForm::kToolIds[phase - 1]);
        // Only this kind's damage shows: the earlier kind's panel is gone with its mended spots.
        for (int type = 1; type <= 3; ++type)
            EXPECT_EQ(HeadlessHost::isEffectivelyVisible(car->hurtPanel(type)), type == phase) << type;
        // Fetched anew in each phase, since the phase number is also the type of damage.
        const std::vector<e2d::Node*> spots = car->getHurtByType(phase);
        ASSERT_EQ(spots.size(), phase == 1 ? 3u : 2u);
        if (phase == 2) {
            ASSERT_TRUE(host.savePng(std::string(E2D_TEST_BINARY_DIR) + "/outside_oil.png"));
        }

        hand.grab(station);
        // Counted before the first move, because that move already starts a rub and a spot that
        // goes plays sound 38.
        const int gone = effectsPlayed(38);
        hand.moveTo(HeadlessHost::worldPosition(spots.front()));
        EXPECT_TRUE(effectLive(kRubSounds[phase - 1]));
        EXPECT_EQ(host.playingAnimation(station->tool()->getModelNode()), "work");
        // A fresh spot takes three rubs of 80: 255 becomes 175, 95 and then 15, which is low
        // enough to go.
        for (e2d::Node* spot : spots) ASSERT_TRUE(hand.rubAway(spot, 3));
        EXPECT_EQ(effectsPlayed(38), gone + static_cast<int>(spots.size()));
        EXPECT_EQ(servicesDone(), phase - 1) << "not before the next move";
        hand.moveTo(hand.finger() + Vec2(-3, 0));
        EXPECT_TRUE(service(phase - 1)->getIsFinish());
        EXPECT_EQ(effectsPlayed(10), stepSounds + phase);
        // The tool is still held, so the end of the phase has to stop the loop by itself.
        EXPECT_FALSE(effectLive(kRubSounds[phase - 1]));
        hand.release();
        // Gives the old tool time to leave. After the third phase the same wait brings up Next.
        host.advance(0.8);
    }
    ASSERT_TRUE(host.isEffectivelyVisible("Btn_Next"));

    const int total = service(0)->getOutPut() + service(1)->getOutPut() + service(2)->getOutPut();
    const int finished = posts("ENotify_FinishServices");
    EXPECT_EQ(payTheBill(), total);
    // With true as the fallback, the check passes only if false was saved.
    EXPECT_FALSE(SaveManage::getInstance()->getBoolSave(SAVE_ID_BOOL_IS_MODULE_GUID3, true));
    EXPECT_EQ(scene->getCurrentForm(), WINDOW_ID_HALL);
    EXPECT_EQ(outside(), nullptr);
    EXPECT_EQ(posts("ENotify_FinishServices"), finished + 1);
    EXPECT_TRUE(waitForWaitingCar()) << "the next car comes";
    const int coins = SaveManage::getInstance()->getIntSave(SAVE_ID_INT_COIN, 0);
    // Equal coins before and after the restart show that the payment reached the save.
    host.restart();
    EXPECT_EQ(SaveManage::getInstance()->getIntSave(SAVE_ID_INT_COIN, 0), coins);
}

TEST_F(OutsideMaintainTest, ARubTakesEightyInHalfASecondAndASpotAtThirtyOrLessGoes) {
    // The limit lies between 110 - 80 = 30, which goes, and 111 - 80 = 31, which stays. 60 is less
    // than one rub takes and must end at 0.
    const struct {
        int opacity;
        int after;
        bool gone;
    } cases[] = {{255, 175, false}, {90, 10, true}, {110, 30, true}, {111, 31, false}, {60, 0, true}};
    OutsideMaintainForm* station = arrive();
    ASSERT_NE(station, nullptr);
    const std::vector<e2d::Node*> spots = station->carPicture()->getHurtByType(1);
    ASSERT_EQ(spots.size(), 3u);
    // The other two spots stay damaged, so the phase remains open however often this one goes.
    e2d::Node* spot = spots.front();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opacity);
        // The spot is used again in the next round, so all that a finished rub changes is set back
        // here.
        spot->setTag(1);
        spot->setVisible(true);
        spot->setOpacity(static_cast<std::uint8_t>(c.opacity));
        const int gone = effectsPlayed(38);
        hand.grab(station);
        hand.moveTo(HeadlessHost::worldPosition(spot));
        ASSERT_TRUE(station->isBusy());
        host.advance(OutsideMaintainForm::kRubTime + 0.02);
        EXPECT_FALSE(station->isBusy());
        EXPECT_EQ(spot->opacity(), c.gone ? 0 : c.after);
        EXPECT_EQ(spot->isVisible(), !c.gone);
        EXPECT_EQ(spot->tag(), c.gone ? 0 : 1);
        EXPECT_EQ(effectsPlayed(38), gone + (c.gone ? 1 : 0));
        // The loop does not end with the rub: it goes on while the tool is held over a spot that
        // is still there.
        EXPECT_EQ(effectLive(kRubSounds[0]), !c.gone) << "the rub sound loops until a spot goes";
        hand.release();
        host.advance(StationForm::kToolHomeTime + 0.05);
    }
}

TEST_F(OutsideMaintainTest, TheHintSlidesFromTheToolToTheFirstSpotAndGoesAtATouch) {
    OutsideMaintainForm* station = arrive();
    ASSERT_NE(station, nullptr);
    ASSERT_NE(overlay(), nullptr);
    e2d::Node* pointer = overlay()->hand();
    // arrive() has used about 0.25 s, so this makes 1.05 s, just past the hint's second.
    host.advance(0.8);
    ASSERT_TRUE(HeadlessHost::isEffectivelyVisible(pointer)) << "a second after the tool came in";
    EXPECT_NEAR(HeadlessHost::worldPosition(pointer).x, HeadlessHost::worldPosition(station->tool()).x, 40);
    hand.grab(station);
    EXPECT_FALSE(HeadlessHost::isEffectivelyVisible(pointer));
    // Twice the hint's own wait, so a timer that ran on under the finger would show.
    host.advance(2.0);
    EXPECT_FALSE(HeadlessHost::isEffectivelyVisible(pointer)) << "none while the tool is held";
    hand.release();
    host.advance(1.05);
    EXPECT_TRUE(HeadlessHost::isEffectivelyVisible(pointer)) << "a second after the release";
}

TEST_F(OutsideMaintainTest, LiftingTheFingerStopsTheRubSoundButNotTheRub) {
    OutsideMaintainForm* station = arrive();
    ASSERT_NE(station, nullptr);
    e2d::Node* spot = station->carPicture()->getHurtByType(1).front();
    hand.grab(station);
    hand.moveTo(HeadlessHost::worldPosition(spot));
    // 0.1 s into a rub of half a second, so most of it is still to come when the finger lifts.
    host.advance(0.1);
    ASSERT_TRUE(effectLive(kRubSounds[0]));
    hand.release();
    EXPECT_FALSE(effectLive(kRubSounds[0]));
    EXPECT_TRUE(station->isBusy()) << "the rub goes on by itself";
    host.advance(OutsideMaintainForm::kRubTime);
    EXPECT_FALSE(station->isBusy());
    // The full step is taken although the tool was let go early: 255 - 80 = 175.
    EXPECT_EQ(spot->opacity(), 255 - OutsideMaintainForm::kRubStep);
}

TEST_F(OutsideMaintainTest, ATouchBesideTheToolMovesAndRubsNothing) {
    OutsideMaintainForm* station = arrive();
    ASSERT_NE(station, nullptr);
    const Vec2 home = station->tool()->position();
    e2d::Node* spot = station->carPicture()->getHurtByType(1).front();
    host.drag(Vec2(300, 560), HeadlessHost::worldPosition(spot), 10);
    // Longer than a rub, so one started by mistake would have changed the opacity by now.
    host.advance(0.6);
    EXPECT_FALSE(station->isDragging());
    EXPECT_EQ(station->tool()->position(), home);
    EXPECT_EQ(spot->opacity(), 255);
    EXPECT_FALSE(effectLive(kRubSounds[0]));
}

class OutsideWithoutGroovesTest : public OutsideMaintainTest {
  protected:
    // Set in the constructor so that the value is in place when beforeTheGame() reads it.
    OutsideWithoutGroovesTest() { grooves_ = {0, 0}; }
};

TEST_F(OutsideWithoutGroovesTest, AKindWithNoSpotsEndsAtTheFirstMoveOfItsTool) {
    OutsideMaintainForm* station = arrive();
    ASSERT_NE(station, nullptr);
    EXPECT_TRUE(station->carPicture()->getHurtByType(1).empty());
    EXPECT_TRUE(e2d::LogCapture::contains("shows no damage of type 1"));
    const int stepSounds = effectsPlayed(10);
    hand.grab(station);
    EXPECT_EQ(servicesDone(), 0);
    // Grabbing alone does not look for spots; the first move does, finds none and ends the phase
    // at once.
    hand.moveTo(hand.finger() + Vec2(-10, 0));
    EXPECT_EQ(servicesDone(), 1);
    EXPECT_EQ(effectsPlayed(10), stepSounds + 1);
    host.advance(0.8 + StationForm::kToolHomeTime + 0.05);
    EXPECT_EQ(station->phase(), 2);
    EXPECT_FALSE(station->carPicture()->getHurtByType(2).empty());
}

class OutsideWithoutTheGrooveToolTest : public OutsideMaintainTest {
  protected:
    void beforeTheGame() override {
        OutsideMaintainTest::beforeTheGame();
        // With its id changed to 112 the record stays in the list, but the station's search for 12
        // finds nothing.
        prop(12)->setID(112);
    }
};

TEST_F(OutsideWithoutTheGrooveToolTest, APhaseWithoutItsToolIsLoggedAndCannotBePlayed) {
    OutsideMaintainForm* station = arrive();
    ASSERT_NE(station, nullptr);
    EXPECT_TRUE(e2d::LogCapture::contains("no tool record 12"));
    EXPECT_FALSE(station->tool()->isVisible());
    const e2d::Size win = host.designSize();
    // The drag crosses from the right part of the window to the car. There is no tool to take hold
    // of, so the phase stays at 1 and no service is finished.
    host.drag(Vec2(win.width * 0.8f, win.height * 0.5f), HeadlessHost::worldPosition(station->carPicture()),
              10);
    host.advance(1.0);
    EXPECT_FALSE(station->isDragging());
    EXPECT_EQ(station->phase(), 1);
    EXPECT_EQ(servicesDone(), 0);
}

}  // namespace
}  // namespace stationtest
