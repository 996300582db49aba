// The interior-cleaning station as a child plays it: one whole visit from the hall to the bill and
// back, then the touches and passes that could go wrong.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/SaveManage.h"
#include "data/ServiceItem.h"
#include "stations/CheckOutForm.h"
#include "stations/tests/DragToolStage.h"

namespace stationtest {
namespace {

// Plays the interior station with simulated fingers on a stepped clock and checks tags, positions,
// sounds, finished services and saved coins. The station goes through dust, trash and smudges in
// that order, and tool() holds the duster, the bin or the rag to match. An item with tag 1 still
// needs work and one with tag 0 is done, so a test can skip a phase by clearing the tags and
// moving the tool once. Player, ItemList and SaveManage are shared by the game and the checks, so
// sound and message counts are read just before the action and compared afterwards.
constexpr int kInsideModule = 2;

class InsideCleanTest : public DragToolStage {
  protected:
    // The number has to be the one later given to enter(), and the first test reads this station
    // from CurrentModule before it goes in.
    void beforeTheGame() override { firstCarAsksFor(kInsideModule); }
    // In the station, the duster at home.
    InsideCleanForm* arrive() {
        InsideCleanForm* station = enter<InsideCleanForm>(kInsideModule);
        // The duster stays away for kToolInDelay and then travels home for kToolHomeTime; the 0.05
        // s on top keeps the checks off the very frame where the trip ends. A null station skips
        // the wait and is left to the caller's ASSERT.
        if (station) host.advance(InsideCleanForm::kToolInDelay + StationForm::kToolHomeTime + 0.05);
        return station;
    }
    // A phase that ends adds one entry, so after the dust this is 1 and after the trash 2.
    int servicesDone() const { return static_cast<int>(Player::getInstance()->ServicesDone.size()); }
};

// Enters without arrive(), because it has to see the station in the time before the duster
// appears.
TEST_F(InsideCleanTest, TheDustTheTrashAndTheSmudgesGoThenTheBillPaysAndTheCarMovesOn) {
    Module* module = Player::getInstance()->CurrentModule;
    ASSERT_EQ(module->getWinID(), WINDOW_ID_INSIDE_CLEAN);
    InsideCleanForm* station = enter<InsideCleanForm>(kInsideModule);
    ASSERT_NE(station, nullptr);
    EXPECT_EQ(station->carPicture(), nullptr) << "the interior is a picture of the layout";
    const ::Car* car = Player::getInstance()->CurrentCar->Car;

    // Everything lies where the car model puts it, relative to the middle of the screen.
    const std::vector<e2d::Node*> clouds = station->dustClouds();
    // The sizes must match before the loop below, which uses one index for both the clouds and the
    // model's positions.
    ASSERT_EQ(clouds.size(), car->getDustPos().size());
    ASSERT_EQ(station->trashItems().size(), car->getTrashPos().size());
    ASSERT_EQ(station->smudges().size(), car->getBesmirchPos().size());
    const Vec2 middle(host.designSize().width / 2, host.designSize().height / 2);
    for (std::size_t i = 0; i < clouds.size(); ++i) {
        // Tag 1 means still dusty; the pass that removes the cloud sets it to 0.
        EXPECT_EQ(clouds[i]->tag(), 1);
        const Vec2 at = HeadlessHost::worldPosition(clouds[i]) - middle;
        EXPECT_NEAR(at.x, car->getDustPos()[i].x, 0.01);
        EXPECT_NEAR(at.y, car->getDustPos()[i].y, 0.01);
    }
    EXPECT_FALSE(HeadlessHost::isEffectivelyVisible(station->tool())) << "no tool for 0.5 s";
    host.advance(InsideCleanForm::kToolInDelay + StationForm::kToolHomeTime + 0.05);
    ASSERT_TRUE(HeadlessHost::isEffectivelyVisible(station->tool()));
    EXPECT_EQ(station->tool()->getData()->getID(), InsideCleanForm::kDusterId);
    EXPECT_NEAR(station->tool()->position().x, host.designSize().width * 0.8f, 0.01);

    const std::vector<int> services = module->getContainService();
    ASSERT_EQ(services.size(), 3u);
    // Takes 0, 1 or 2 for dust, trash or smudges, in the order in which the module lists its
    // services.
    auto service = [&](int k) { return ItemList::getInstance()->getServiceItemByID(services[k]); };

    // Dust: the duster's sound loops while it is held.
    const int stepSounds = effectsPlayed(10);
    hand.grab(station);
    EXPECT_TRUE(effectLive(31));
    EXPECT_EQ(host.playingAnimation(station->tool()->getModelNode()), "work");
    for (e2d::Node* cloud : clouds) ASSERT_TRUE(hand.rubAway(cloud, 4));
    // The station looks for remaining clouds when the tool moves, not when a pass ends. Without
    // this nudge the service would stay open although the dust is gone.
    hand.moveTo(hand.finger() + Vec2(-3, 0));
    EXPECT_TRUE(service(0)->getIsFinish());
    // The finger is still down at this point, so it is the end of the phase that stops the loop,
    // not the release.
    EXPECT_FALSE(effectLive(31));
    EXPECT_EQ(effectsPlayed(10), stepSounds + 1);
    hand.release();
    host.advance(0.8);
    EXPECT_EQ(station->phase(), 2);
    // tool() is read again after the change of phase, since it now has to carry the bin's record.
    EXPECT_EQ(station->tool()->getData()->getID(), InsideCleanForm::kBinId);
    // Covers the bin's delay of 0.5 s and its 0.2 s trip, so that it stands still for the picture
    // and for the trash dragged to it.
    host.advance(0.75);
    ASSERT_TRUE(host.savePng(std::string(E2D_TEST_BINARY_DIR) + "/inside_trash.png"));

    // Trash, into the bin one by one.
    binAll(station);
    EXPECT_TRUE(service(1)->getIsFinish());
    EXPECT_EQ(effectsPlayed(10), stepSounds + 2);
    // The last item first needs its time to drop into the bin and the rag then has its own delay,
    // so the wait adds both.
    host.advance(InsideCleanForm::kIntoBinTime + InsideCleanForm::kToolInDelay + 0.05);
    EXPECT_EQ(station->phase(), 3);
    EXPECT_EQ(station->tool()->getData()->getID(), InsideCleanForm::kRagId);

    // Smudges, rubbed until each is gone.
    hand.grab(station);
    for (e2d::Node* smudge : station->smudges()) ASSERT_TRUE(hand.rubAway(smudge, 10));
    hand.moveTo(hand.finger() + Vec2(-3, 0));
    hand.release();
    EXPECT_TRUE(service(2)->getIsFinish());
    EXPECT_EQ(effectsPlayed(10), stepSounds + 3);
    // Next has to turn up between 0.75 s and 0.85 s after the release; the two checks stand on
    // either side of that moment.
    host.advance(0.75);
    EXPECT_FALSE(host.isEffectivelyVisible("Btn_Next")) << "not before the rag has left";
    host.advance(0.1);
    ASSERT_TRUE(host.isEffectivelyVisible("Btn_Next"));

    // The bill has to come to the sum of the three services' prices, read from the same records
    // the visit has just finished.
    const int total = service(0)->getOutPut() + service(1)->getOutPut() + service(2)->getOutPut();
    const int finished = posts("ENotify_FinishServices");
    EXPECT_EQ(payTheBill(), total);
    // The fallback passed in is true, so this holds only if false was really saved.
    EXPECT_FALSE(SaveManage::getInstance()->getBoolSave(SAVE_ID_BOOL_IS_MODULE_GUID2, true));
    EXPECT_EQ(scene->getCurrentForm(), WINDOW_ID_HALL);
    EXPECT_EQ(inside(), nullptr);
    EXPECT_EQ(posts("ENotify_FinishServices"), finished + 1) << "its only station is done: it drives off";
    EXPECT_TRUE(waitForWaitingCar()) << "the next car comes";
    const int coins = SaveManage::getInstance()->getIntSave(SAVE_ID_INT_COIN, 0);
    // Comparing the coins across a restart shows that the payment is in the save and not just in
    // the running game, and that it is not paid a second time.
    host.restart();
    EXPECT_EQ(SaveManage::getInstance()->getIntSave(SAVE_ID_INT_COIN, 0), coins);
}

TEST_F(InsideCleanTest, TheHintSlidesFromTheToolToTheDustAndFromTheTrashToTheBin) {
    InsideCleanForm* station = arrive();
    ASSERT_NE(station, nullptr);
    ASSERT_NE(overlay(), nullptr);
    e2d::Node* pointer = overlay()->hand();
    // 0.5 s after the duster came, then the hint's second.
    host.advance(0.3);
    EXPECT_FALSE(HeadlessHost::isEffectivelyVisible(pointer));
    host.advance(1.0);
    ASSERT_TRUE(HeadlessHost::isEffectivelyVisible(pointer)) << "the hint slides the hand";
    const Vec2 start = HeadlessHost::worldPosition(pointer);
    // The hand is already sliding when it is read, hence the 40 units of room.
    EXPECT_NEAR(start.x, HeadlessHost::worldPosition(station->tool()).x, 40) << "from the tool";

    // A touch hides it; the release brings it back 1.5 s later.
    hand.grab(station);
    EXPECT_FALSE(HeadlessHost::isEffectivelyVisible(pointer));
    // Clearing the tags stands in for the rubbing: the move that follows finds no dusty cloud and
    // ends the phase.
    for (e2d::Node* cloud : station->dustClouds()) cloud->setTag(0);
    hand.moveTo(hand.finger() + Vec2(-60, 0));
    hand.release();
    host.advance(0.8 + InsideCleanForm::kToolInDelay + 0.05);
    ASSERT_EQ(station->phase(), 2);
    host.advance(1.0);
    ASSERT_TRUE(HeadlessHost::isEffectivelyVisible(pointer));
    EXPECT_NEAR(HeadlessHost::worldPosition(pointer).x,
                HeadlessHost::worldPosition(station->trashItems().front()).x, 40)
        << "from the first trash to the bin";
}

TEST_F(InsideCleanTest, AHintThatComesDueWhileTheDusterIsHeldWaitsAndLeavesThePassAlone) {
    InsideCleanForm* station = arrive();
    ASSERT_NE(station, nullptr);
    // Grabbed before the hint's timer starts (0.5 s after the duster came).
    hand.grab(station);
    // The hint is due about 1.5 s after the duster appeared. With the 0.25 s left by arrive() this
    // makes 1.25 s, so the due moment falls into the 0.6 s given to the pass below.
    host.advance(1.0);
    e2d::Node* cloud = station->dustClouds().front();
    hand.moveTo(HeadlessHost::worldPosition(cloud));
    ASSERT_TRUE(station->isBusy());
    host.advance(0.6);
    EXPECT_FALSE(HeadlessHost::isEffectivelyVisible(overlay()->hand()));
    EXPECT_FALSE(cloud->isVisible()) << "the pass ran to its end";
    EXPECT_FALSE(station->isBusy());
}

TEST_F(InsideCleanTest, OneFingerAtATimeAndOnlyOnTheToolWorksTheDuster) {
    InsideCleanForm* station = arrive();
    ASSERT_NE(station, nullptr);
    const Vec2 home = station->tool()->position();

    // Beside the tool: nothing is grabbed and moving does nothing.
    const Vec2 beside(200, 560);
    host.touchBegan(beside);
    host.step();
    EXPECT_FALSE(station->isDragging());
    // The touch is remembered although it grabbed nothing, and that lasts until the finger lifts.
    // This is why sliding onto the dust later does not start any work.
    EXPECT_TRUE(station->isTouchLatched());
    host.touchMoved(HeadlessHost::worldPosition(station->dustClouds().front()));
    host.step();
    EXPECT_EQ(station->tool()->position(), home);
    // A pass shrinks a cloud, so a scale of exactly 1 shows that none was started.
    EXPECT_EQ(station->dustClouds().front()->scaleX(), 1.0f);
    host.touchEnded(beside);
    host.step();
    EXPECT_FALSE(station->isTouchLatched());

    // A second finger while the first holds the duster changes nothing.
    const int dusterSounds = effectsPlayed(31);
    hand.grab(station, 0);
    ASSERT_TRUE(station->isDragging());
    const e2d::Rect grip = HeadlessHost::worldBox(station->tool()->getCollisionWidget());
    // The second finger lands in the middle of the tool's own touch area, where a first finger
    // would have grabbed it.
    host.touchBegan(Vec2(grip.midX(), grip.midY()), 1);
    host.step();
    EXPECT_TRUE(station->isDragging());
    EXPECT_EQ(effectsPlayed(31), dusterSounds + 1) << "one loop, not two";
    // Its moves and its lifting change nothing either: the duster stays with the first finger.
    const Vec2 held = station->tool()->position();
    host.touchMoved(Vec2(300, 200), 1);
    host.step();
    EXPECT_EQ(station->tool()->position(), held);
    // If the end of finger 1 were taken for the end of finger 0, the drag and the loop would stop
    // here.
    host.touchEnded(Vec2(300, 200), 1);
    host.step();
    EXPECT_TRUE(station->isDragging());
    EXPECT_TRUE(effectLive(31));
    hand.moveTo(hand.finger() + Vec2(-20, 0));
    EXPECT_NE(station->tool()->position(), held) << "the first finger still moves it";
    hand.release();
    EXPECT_FALSE(station->isDragging());
    EXPECT_FALSE(effectLive(31));
    host.advance(StationForm::kToolHomeTime + 0.02);
    EXPECT_EQ(station->tool()->position(), home);
}

TEST_F(InsideCleanTest, TheDustPhaseEndsAtTheFirstMoveAfterTheLastCloudHasGone) {
    InsideCleanForm* station = arrive();
    ASSERT_NE(station, nullptr);
    std::vector<e2d::Node*> clouds = station->dustClouds();
    ASSERT_GE(clouds.size(), 2u);
    // Only the first cloud stays dusty, so the end of the phase depends on it alone.
    for (std::size_t i = 1; i < clouds.size(); ++i) clouds[i]->setTag(0);
    // A big cloud needs two passes: 3 -> 0.6 -> 0.12.
    clouds[0]->setScale(3);
    hand.grab(station);
    const Vec2 at = HeadlessHost::worldPosition(clouds[0]);
    hand.moveTo(at);
    EXPECT_TRUE(station->isBusy());
    host.advance(InsideCleanForm::kDustPassTime + 0.02);
    // A pass leaves a fifth of the scale. 3 becomes 0.6, which is still too big to be gone; 0.6
    // becomes 0.12, and the cloud disappears.
    EXPECT_NEAR(clouds[0]->scaleX(), 0.6f, 1e-4);
    EXPECT_EQ(clouds[0]->tag(), 1);
    const int sparkleSounds = effectsPlayed(38);
    // Moving to the same point is enough to start the second pass, because the touch still reaches
    // the station as a move.
    hand.moveTo(at);
    host.advance(InsideCleanForm::kDustPassTime + 0.02);
    EXPECT_EQ(clouds[0]->tag(), 0);
    EXPECT_FALSE(clouds[0]->isVisible());
    EXPECT_EQ(effectsPlayed(38), sparkleSounds + 1);
    EXPECT_EQ(servicesDone(), 0) << "not when the last pass ends";
    hand.moveTo(at + Vec2(5, 0));
    EXPECT_EQ(servicesDone(), 1) << "at the next move";
    EXPECT_FALSE(station->isDragging());
    // No release has been sent yet, so both flags were cleared by the station itself.
    EXPECT_FALSE(station->isTouchLatched()) << "the phase's end ended the touch";
}

TEST_F(InsideCleanTest, TrashDroppedShortGoesHomeAndOnlyTheLastBinnedGoesWithoutASparkle) {
    InsideCleanForm* station = arrive();
    ASSERT_NE(station, nullptr);
    for (e2d::Node* cloud : station->dustClouds()) cloud->setTag(0);
    hand.grab(station);
    hand.moveTo(hand.finger() + Vec2(-60, 0));
    hand.release();
    host.advance(0.8 + InsideCleanForm::kToolInDelay + 0.05);
    ASSERT_EQ(station->phase(), 2);
    const std::vector<e2d::ui::Widget*> trash = station->trashItems();
    ASSERT_GE(trash.size(), 2u);
    // Two items are left open: one that is binned while another remains, and one that is the last.
    for (std::size_t i = 2; i < trash.size(); ++i) trash[i]->setTag(0);

    // Dropped short: straight again and home in 0.2 s.
    const Vec2 home = trash[0]->position();
    const int pickUps = effectsPlayed(34);
    host.touchBegan(centre(trash[0]));
    host.step();
    EXPECT_EQ(effectsPlayed(34), pickUps + 1);
    EXPECT_EQ(trash[0]->rotation(), InsideCleanForm::kTrashTilt);
    // The item is lifted by 80 units, which does not reach the bin.
    host.touchMoved(centre(trash[0]) + Vec2(0, 80));
    host.step();
    host.touchEnded(centre(trash[0]));
    host.step();
    EXPECT_EQ(trash[0]->rotation(), 0);
    host.advance(StationForm::kToolHomeTime);
    EXPECT_NEAR(trash[0]->position().x, home.x, 0.01);
    EXPECT_NEAR(trash[0]->position().y, home.y, 0.01);
    EXPECT_EQ(trash[0]->tag(), 1);

    // Binned: the first with a sparkle, the last without, and the phase is done.
    const Vec2 bin = centre(station->tool()->getCollisionWidget()) -
                     Vec2(StationForm::kToolGripX, StationForm::kToolGripY);
    const int binned = effectsPlayed(35);
    host.drag(centre(trash[0]), bin, 12);
    // The tag is cleared on touching the bin, before the drop of kIntoBinTime has run, so the item
    // counts as done from then on.
    EXPECT_EQ(trash[0]->tag(), 0);
    host.advance(InsideCleanForm::kIntoBinTime);
    EXPECT_FALSE(trash[0]->isVisible());
    EXPECT_EQ(sparklesOn(station), 1);
    host.advance(0.25);
    EXPECT_EQ(effectsPlayed(35), binned + 1) << "0.7 s after touching the bin";
    // Lets the first item's sparkle run out; otherwise the count of 0 below could not be told
    // apart from an old one.
    host.advance(1.5);
    host.drag(centre(trash[1]), bin, 12);
    host.advance(InsideCleanForm::kIntoBinTime);
    EXPECT_EQ(sparklesOn(station), 0);
    EXPECT_EQ(servicesDone(), 2);
}

TEST_F(InsideCleanTest, ASmudgeLosesFiftyARubAndGoesAtNineteenOrLess) {
    // The cases stand on both sides of the limit: 69 - 50 = 19 goes, while 70 - 50 = 20 stays.
    // Where gone is true, the opacity is expected to be 0 and after is not used.
    const struct {
        int opacity;
        int after;
        bool gone;
    } cases[] = {{60, 10, true}, {50, 0, true}, {205, 155, false}, {69, 19, true}, {70, 20, false}};
    InsideCleanForm* station = arrive();
    ASSERT_NE(station, nullptr);
    for (e2d::Node* cloud : station->dustClouds()) cloud->setTag(0);
    // An interior without trash: the bin comes and goes at once.
    for (e2d::ui::Widget* item : station->trashItems()) item->setTag(0);
    hand.grab(station);
    hand.moveTo(hand.finger() + Vec2(-60, 0));
    hand.release();
    host.advance(0.8 + InsideCleanForm::kToolInDelay + 0.05);
    EXPECT_EQ(servicesDone(), 2) << "the trash is done as soon as the bin is in";
    host.advance(InsideCleanForm::kIntoBinTime + InsideCleanForm::kToolInDelay + 0.3);
    ASSERT_EQ(station->phase(), 3);
    ASSERT_EQ(servicesDone(), 2);

    e2d::Node* smudge = station->smudges().front();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opacity);
        // One smudge serves all the cases, so its tag, visibility and opacity have to be set back
        // before it is rubbed again.
        smudge->setTag(1);
        smudge->setVisible(true);
        smudge->setOpacity(static_cast<std::uint8_t>(c.opacity));
        hand.grab(station);
        hand.moveTo(HeadlessHost::worldPosition(smudge));
        EXPECT_TRUE(effectLive(28));
        host.advance(InsideCleanForm::kRubTime + 0.02);
        // The rag is still held, so the sound belongs to the single rub and ends with it.
        EXPECT_FALSE(effectLive(28));
        EXPECT_EQ(smudge->isVisible(), !c.gone);
        // A smudge that goes is cleared completely: 69 ends at 0, not at the 19 left by the rub.
        EXPECT_EQ(smudge->opacity(), c.gone ? 0 : c.after);
        EXPECT_EQ(smudge->tag(), c.gone ? 0 : 1);
        hand.release();
        host.advance(StationForm::kToolHomeTime + 0.05);
    }
}

}  // namespace
}  // namespace stationtest
