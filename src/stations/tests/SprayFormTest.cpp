// The washing station as a child plays it: one whole visit from the hall to the bill and back,
// the tools by kind and strength, the hint, and the shot of the station with the car and its dirt.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/SaveManage.h"
#include "core/SoundIds.h"
#include "data/Module.h"
#include "data/ServiceItem.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/storage/Store.h"
#include "engine/ui/LoadingBar.h"
#include "stations/CheckOutForm.h"
#include "stations/tests/StationStage.h"

namespace stationtest {
namespace {

// Plays the washing station and checks the opacity of the dirt and of the water over it, the tags,
// the sounds, the phase and the bill. A spot passes through two steps: a gun raises its water to
// 255, then the rag takes it back to 0 and leaves the spot clean. The polisher then fills a bar
// instead of working on spots. A spot's tag of 1 means that it needs work, in the gun step and
// again in the wiping step. The tests after the full visit start a device of their own for each
// case and change the tool records before they enter the station.
class WashingVisitTest : public StationStage {};

// Gives the coin text of the bill's rows from top to bottom, so a wrong order fails as well as a
// wrong price.
std::vector<std::string> billCoins(const CheckOutForm* bill) {
    std::vector<std::string> coins;
    for (e2d::ui::Widget* row : HeadlessHost::listItems(bill->listView()))
        coins.push_back(HeadlessHost::text(HeadlessHost::findIn(row, "Text_Coin")));
    return coins;
}

TEST_F(WashingVisitTest, ACarIsWashedWipedPolishedAndPaidForThenTheHallMovesItOn) {
    CarArmature* car = Player::getInstance()->CurrentCar;
    Module* washing = Player::getInstance()->CurrentModule;
    ASSERT_EQ(washing->getWinID(), WINDOW_ID_SPRAY) << "the first car asks for the washing station";
    enterWashing();
    SprayForm* station = spray();
    ASSERT_NE(station, nullptr);
    ASSERT_NE(station->carPicture(), nullptr);
    EXPECT_EQ(station->carPicture()->getModelID(), car->Car->getID());
    const std::vector<e2d::Node*> spots = dirt();
    ASSERT_FALSE(spots.empty()) << "the car comes dirty";
    for (e2d::Node* spot : spots) EXPECT_TRUE(HeadlessHost::isEffectivelyVisible(spot));
    // The panel belongs to the polish and must stay hidden through the first two steps.
    EXPECT_FALSE(HeadlessHost::isEffectivelyVisible(station->percentPanel()));
    // The list scrolls when the station opens; the picture and the first grab wait until it rests.
    waitForTheList();
    ASSERT_TRUE(host.savePng(std::string(E2D_TEST_BINARY_DIR) + "/washing_station.png"));
    const std::vector<int> services = washing->getContainService();
    ASSERT_EQ(services.size(), 3u);
    auto service = [&](int k) { return ItemList::getInstance()->getServiceItemByID(services[k]); };

    // Wet: the spray gun over each spot until its water is full and its dirt gone.
    int stepSounds = effectsPlayed(10);
    sprayAll();
    for (e2d::Node* spot : spots) {
        EXPECT_EQ(water(spot)->opacity(), 255);
        EXPECT_EQ(spot->opacity(), 0);
    }
    EXPECT_EQ(station->phase(), 2);
    EXPECT_TRUE(service(0)->getIsFinish());
    host.advance(0.3);
    // The increment sits inside the check, so the expected number grows by exactly one with each
    // finished step.
    EXPECT_EQ(effectsPlayed(10), ++stepSounds);
    EXPECT_FALSE(HeadlessHost::isEffectivelyVisible(station->percentPanel()));

    // Dry: each spot goes with a sparkle and sound 38.
    const int sparkles = effectsPlayed(38);
    wipeAll();
    for (e2d::Node* spot : spots) EXPECT_EQ(water(spot)->opacity(), 0);
    EXPECT_EQ(station->phase(), 3);
    EXPECT_TRUE(service(1)->getIsFinish());
    // The sparkle sound comes 0.5 s after a spot has dried, so the count is right only after this
    // wait.
    host.advance(0.6);
    EXPECT_EQ(effectsPlayed(38), sparkles + static_cast<int>(spots.size()));
    EXPECT_EQ(effectsPlayed(10), ++stepSounds);
    EXPECT_TRUE(HeadlessHost::isEffectivelyVisible(station->percentPanel()));

    // Shine: the bar to 100 %, then Next.
    polishAll();
    EXPECT_TRUE(station->isPolishDone());
    EXPECT_FLOAT_EQ(HeadlessHost::percent(station->loadingBar()), 100);
    EXPECT_TRUE(service(2)->getIsFinish());
    host.advance(0.3);
    EXPECT_EQ(effectsPlayed(10), ++stepSounds);
    ASSERT_EQ(Player::getInstance()->ServicesDone.size(), 3u);
    EXPECT_TRUE(host.isEffectivelyVisible("Btn_Next"));
    // With the polish done, no tool may be picked up again and Next is the way on.
    for (ListItemNode* entry : entries()) EXPECT_FALSE(entry->ItemTouchEnabled);

    ASSERT_TRUE(host.tap("Btn_Next"));
    host.advance(0.6);
    auto* bill = dynamic_cast<CheckOutForm*>(UIManager::getInstance()->findForm(WINDOW_ID_CHECK_OUT));
    ASSERT_NE(bill, nullptr);
    EXPECT_FALSE(SaveManage::getInstance()->getBoolSave(SAVE_ID_BOOL_IS_MODULE_GUID1, true));
    int total = 0;
    std::vector<std::string> expected;
    // The expected rows are built in the order of the services, and the total comes from the same
    // three prices.
    for (int k = 0; k < 3; ++k) {
        expected.push_back(std::to_string(service(k)->getOutPut()));
        total += service(k)->getOutPut();
    }
    EXPECT_EQ(billCoins(bill), expected);
    EXPECT_EQ(host.text("Text_TotalCoin"), std::to_string(total));
    host.advance(0.5);
    ASSERT_TRUE(host.savePng(std::string(E2D_TEST_BINARY_DIR) + "/washing_bill.png"));

    // OK pays once, even when tapped twice; the coins fly to the board.
    const int coins = SaveManage::getInstance()->getIntSave(SAVE_ID_INT_COIN, 0);
    const int finished = posts("ENotify_FinishServices");
    e2d::Node* ok = host.find("Btn_Ok");
    ASSERT_TRUE(host.tap(ok));
    host.tap(ok);
    // The save is raised at the tap, long before the label on the board shows it, and the second
    // tap must not add the total again.
    EXPECT_EQ(SaveManage::getInstance()->getIntSave(SAVE_ID_INT_COIN, 0), coins + total);
    // The checks at 0.45 s and 0.55 s stand on either side of the change to the hall.
    host.advance(0.45);
    EXPECT_EQ(scene->getCurrentForm(), WINDOW_ID_SPRAY);
    host.advance(0.1);
    EXPECT_EQ(scene->getCurrentForm(), WINDOW_ID_HALL) << "the hall 0.5 s after OK";
    EXPECT_EQ(spray(), nullptr);
    EXPECT_EQ(posts("ENotify_FinishServices"), finished + 1) << "its only station is done: it drives off";
    EXPECT_TRUE(Player::getInstance()->ServicesDone.empty());
    // The board's label reaches the new sum only after the coins have flown, so it is read last.
    host.advance(1.1);
    EXPECT_EQ(host.text("Label_Coin"), std::to_string(coins + total));
    EXPECT_TRUE(waitForWaitingCar()) << "the next car comes";

    // The coins must be the same after a restart, which shows that they were saved.
    host.restart();
    EXPECT_EQ(SaveManage::getInstance()->getIntSave(SAVE_ID_INT_COIN, 0), coins + total);
}

// --- the guns ----------------------------------------------------------------------------------

// A device in the washing station with one dirt spot, the list done with its intro scroll.
struct OneSpot : Washer {
    explicit OneSpot(BootOptions options = device()) : Washer(std::move(options)) {}
    // The number of spots is set before the hall is reached, since the first car arrives there.
    // ASSERT needs a function that returns void, so the spot is handed over in a member.
    void enter() {
        dirtSpots(1);
        reachHall();
        enterWashing();
        waitForTheList();
        ASSERT_EQ(dirt().size(), 1u);
        spot = dirt().front();
    }
    // Null until enter() has found the one spot.
    e2d::Node* spot = nullptr;
};

TEST(SprayGunTest, EachPassAddsTheWaterOfTheGunsStrengthWhileTheDirtFadesOut) {
    // A pass adds 255 / Sustain: 85 for 3 and 51 for 5. With 0 nothing is added, and three passes
    // are tried to show it.
    const struct {
        int sustain;
        int passes;
        int perPass;
    } cases[] = {{1, 1, 255}, {3, 3, 85}, {5, 5, 51}, {0, 3, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE("Sustain " + std::to_string(c.sustain));
        // A new device for each case, because the tool's strength has to be set before the station
        // is entered.
        OneSpot w;
        prop(2)->setSustain(c.sustain);
        w.enter();
        SprayForm* station = w.spray();
        w.grab(w.entryOf(2));
        EXPECT_TRUE(effectLive(SoundId::kWater)) << "the gun's water runs while it is held";
        for (int pass = 1; pass <= c.passes; ++pass) {
            w.moveToolTo(w.spotPoint(w.spot));
            EXPECT_TRUE(station->isBusy());
            w.host.advance(0.25);
            // A pass lasts about half a second. This move comes in its middle and must not start
            // another one, or the water would be too high at the check.
            w.moveToolTo(w.spotPoint(w.spot) + Vec2(3, 0));  // no second pass meanwhile
            w.host.advance(0.3);
            // For Sustain 3 the water reads 85, 170 and 255, and the dirt below it falls to 170,
            // 85 and 0 at the same time.
            const int water = std::min(255, pass * c.perPass);
            EXPECT_EQ(w.water(w.spot)->opacity(), water) << "pass " << pass;
            if (water < 255) {
                EXPECT_EQ(w.spot->opacity(), 255 - water) << "pass " << pass;
            }
        }
        if (c.sustain > 0) {
            EXPECT_EQ(w.spot->opacity(), 0);
            EXPECT_EQ(w.spot->tag(), 1) << "dirty again for the wiping step";
            // The gun is still held: the step ends with the pass that fills the last spot, not
            // with the release.
            EXPECT_EQ(station->phase(), 2) << "no spot is left: the gun step is done";
            EXPECT_TRUE(station->areGunsDone());
        } else {
            EXPECT_EQ(w.spot->tag(), 1);
            EXPECT_EQ(station->phase(), 1) << "a gun of no strength never wets";
        }
        w.release();
    }
}

TEST(SprayGunTest, LiftingTheFingerStopsASprayPassWhereItIs) {
    OneSpot w;
    // With this strength one pass would bring the full 255, so lifting halfway must leave a value
    // in between.
    prop(2)->setSustain(1);
    w.enter();
    w.grab(w.entryOf(2));
    w.moveToolTo(w.spotPoint(w.spot));
    w.host.advance(0.25);
    w.release();
    EXPECT_FALSE(w.spray()->isBusy());
    const int water = w.water(w.spot)->opacity();
    EXPECT_GT(water, 0);
    EXPECT_LT(water, 255);
    // Long enough for the rest of the pass, so water that went on rising would show up here.
    w.host.advance(0.5);
    EXPECT_EQ(w.water(w.spot)->opacity(), water);
    EXPECT_EQ(w.spot->tag(), 1) << "it stays dirty";
    EXPECT_FALSE(effectLive(SoundId::kWater));
    w.host.advance(0.1);
    EXPECT_FALSE(w.spray()->tool()->isVisible()) << "the gun went back";
}

TEST(SprayGunTest, ATapGunSnapsOntoTheSpotAndEachTapAddsItsWater) {
    // Three taps of 255 / 3 = 85 fill the spot. A gun of strength 0 adds nothing, however often it
    // is tapped.
    const struct {
        int sustain;
        int taps;
        int water;
    } cases[] = {{3, 3, 255}, {0, 2, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE("Sustain " + std::to_string(c.sustain));
        OneSpot w;
        prop(1)->setSustain(c.sustain);
        w.enter();
        SprayForm* station = w.spray();
        PropNode* gun = station->tool();
        w.grab(w.entryOf(1));
        w.moveToolTo(w.spotPoint(w.spot) + Vec2(-10, 5));
        // The gun does not stop where the finger is but half a spot's width to the right of the
        // spot's point.
        const Vec2 snapped = w.spotPoint(w.spot) + Vec2(0.5f * w.spot->contentSize().width, 0);
        EXPECT_NEAR(HeadlessHost::worldPosition(gun).x, snapped.x, 0.01);
        EXPECT_NEAR(HeadlessHost::worldPosition(gun).y, snapped.y, 0.01);
        EXPECT_TRUE(gun->ClickEnabled);
        // While the gun sits on the spot, no other tool can be taken from the list.
        for (ListItemNode* entry : w.entries()) EXPECT_FALSE(entry->ItemTouchEnabled);
        w.moveToolTo(Vec2(300, 300));
        EXPECT_NEAR(HeadlessHost::worldPosition(gun).x, snapped.x, 0.01) << "it no longer follows the finger";
        w.release();
        w.host.advance(0.15);
        ASSERT_NE(overlay(), nullptr);
        EXPECT_TRUE(HeadlessHost::isEffectivelyVisible(overlay()->clickMarker()))
            << "the hint points at the gun";
        EXPECT_NEAR(HeadlessHost::worldPosition(overlay()->clickMarker()).x, snapped.x, 0.01);

        for (int tap = 1; tap <= c.taps; ++tap) {
            w.host.tap(snapped);
            // The pair of taps may add only one portion; otherwise the first round would read 170
            // instead of 85.
            w.host.tap(snapped);  // a second tap while the water runs does nothing
            EXPECT_FALSE(HeadlessHost::isEffectivelyVisible(overlay()->clickMarker()));
            w.host.advance(0.55);
            // The test for 0 keeps the division away from a gun without strength. For 3 the rounds
            // expect 85, 170 and 255.
            EXPECT_EQ(w.water(w.spot)->opacity(), std::min(c.water, tap * (c.sustain ? 255 / c.sustain : 0)));
        }
        if (c.water == 255) {
            EXPECT_EQ(w.spot->opacity(), 255) << "the dirt stays under the water until it is dried";
            EXPECT_EQ(station->phase(), 2);
            // The gun needs a moment for its way back, and only then is the list expected to be
            // open again.
            w.host.advance(0.25);
            EXPECT_FALSE(gun->isVisible()) << "back to the list";
            for (ListItemNode* entry : w.entries()) EXPECT_TRUE(entry->ItemTouchEnabled);
        } else {
            EXPECT_TRUE(gun->ClickEnabled) << "the child can tap again";
            EXPECT_EQ(station->phase(), 1);
        }
    }
}

TEST(SprayGunTest, AToolWhoseKindDoesNotFitItsStepDoesNothingOnTheCar) {
    // All three kinds are given to tool 2, which is otherwise a working gun, so the kind alone
    // makes it useless in this step.
    const int kinds[] = {3, 4, 0};
    for (const int kind : kinds) {
        SCOPED_TRACE("OperatePType " + std::to_string(kind));
        OneSpot w;
        prop(2)->setOperatePType(kind);
        w.enter();
        w.grab(w.entryOf(2));
        // Scrubbing over the spot would start passes with a fitting tool; here the water has to
        // stay at 0.
        w.scrub(w.spotPoint(w.spot), 40);
        EXPECT_FALSE(w.spray()->isBusy());
        EXPECT_EQ(w.water(w.spot)->opacity(), 0);
        EXPECT_FALSE(w.spray()->tool()->ClickEnabled);
        w.release();
        EXPECT_EQ(w.spray()->phase(), 1);
    }
}

// --- drying ------------------------------------------------------------------------------------

TEST(WipingTest, EachPassTakesTenFromTheWaterAndTheDriedSpotGoesWithASparkleAndSound38) {
    OneSpot w;
    // Strength 1 wets the spot in a single pass, which is the shortest way to the wiping step.
    prop(2)->setSustain(1);
    w.enter();
    SprayForm* station = w.spray();
    w.grab(w.entryOf(2));
    w.moveToolTo(w.spotPoint(w.spot));
    w.host.advance(0.6);
    w.release();
    ASSERT_EQ(station->phase(), 2);
    // The gun has to be back before the rag is taken from the list.
    w.host.advance(0.5);

    // Comes to about 0.27 s for one pass of the rag.
    const float passTime = 10 * 10 * 0.7f / 255;  // the rag's Sustain of 10
    w.grab(w.entryOf(4));
    int passes = 0;
    std::size_t effects = 0;
    // The limit of 40 ends the loop if the water stops falling; the count below then fails.
    while (w.water(w.spot)->opacity() > 0 && passes < 40) {
        // Swinging by 2 units to each side makes every call a real move, and a move is what starts
        // a pass.
        w.moveToolTo(w.spotPoint(w.spot) + Vec2(passes % 2 ? 2.0f : -2.0f, 0));
        ++passes;
        EXPECT_TRUE(station->isBusy());
        w.host.advance(passTime + 0.02);
        if (passes == 1) {
            EXPECT_EQ(w.water(w.spot)->opacity(), 245);
        }
        // Set back in each round, so after the loop it tells only what the last pass left on the
        // station.
        effects = 0;
        for (e2d::Node* child : station->children())
            if (dynamic_cast<e2d::ParticleEmitter*>(child)) ++effects;
    }
    // 25 passes take 250 of the 255, and the 26th takes the remaining 5.
    EXPECT_EQ(passes, 26) << "25 of ten, then the rest";
    EXPECT_EQ(w.water(w.spot)->opacity(), 0);
    EXPECT_EQ(w.spot->opacity(), 0);
    EXPECT_EQ(effects, 2u) << "the sparkle at the dried spot";
    // Counted after the spot has dried, because its sound is still 0.5 s away.
    const int sparkles = effectsPlayed(38);
    w.host.advance(0.5);
    EXPECT_EQ(effectsPlayed(38), sparkles + 1) << "0.5 s after the spot dried";
    EXPECT_EQ(station->phase(), 3);
    w.release();
}

TEST(WipingTest, ASpotWhoseLastWaterReadsZeroWhenTheRagIsLiftedIsDried) {
    OneSpot w;
    prop(2)->setSustain(1);
    w.enter();
    SprayForm* station = w.spray();
    w.grab(w.entryOf(2));
    w.moveToolTo(w.spotPoint(w.spot));
    w.host.advance(0.6);
    w.release();
    ASSERT_EQ(station->phase(), 2);
    w.host.advance(0.5);

    // Passes up to the last one, then the finger lifts in a frame where the water is gone but the
    // pass has not ended yet.
    w.grab(w.entryOf(4));
    const float passTime = 10 * 10 * 0.7f / 255;
    // Stops with 5 left (255 less 25 passes of ten), so that exactly one more pass is needed.
    for (int pass = 0; pass < 40 && w.water(w.spot)->opacity() > 10; ++pass) {
        w.moveToolTo(w.spotPoint(w.spot) + Vec2(pass % 2 ? 2.0f : -2.0f, 0));
        w.host.advance(passTime + 0.02);
    }
    w.moveToolTo(w.spotPoint(w.spot));
    ASSERT_TRUE(station->isBusy()) << "the last pass runs";
    // Stops at the first frame without water or at the end of the pass, whichever comes first. The
    // next check makes sure that it was the water.
    ASSERT_TRUE(w.host.runUntil([&] { return w.water(w.spot)->opacity() == 0 || !station->isBusy(); }, 1));
    ASSERT_TRUE(station->isBusy()) << "a frame with no water left and the pass still on";
    const int sparkles = effectsPlayed(SoundId::kSparkle);
    // Lifting cuts the pass off before its own end, so the release has to see the empty water and
    // finish the spot.
    w.release();
    EXPECT_EQ(w.spot->opacity(), 0) << "dried";
    EXPECT_EQ(station->phase(), 3) << "the wiping step is done";
    EXPECT_TRUE(station->isWipingDone());
    w.host.advance(0.55);
    EXPECT_EQ(effectsPlayed(SoundId::kSparkle), sparkles + 1) << "its sparkle sound, once";
}

// --- the polish ----------------------------------------------------------------------------------

TEST(PolishTest, APolisherFillsTheBarInSustainSecondsOfWork) {
    // The bar gains 100 / Sustain / 60 a frame. Rubbing with 3 works for 10 frames after a move,
    // about 5.6 %. The placed tool with 2 works on by itself for 31 frames, about 25.8 %.
    const struct {
        const char* what;
        int toolId;
        int sustain;
        float percentAfterOneMove;  // 0.5 s after a single move over the car
        bool done;
    } cases[] = {
        {"rubbing, Sustain 3: 10 frames per move", 7, 3, 10 * (100.0f / 3) / 60, false},
        {"placed, Sustain 2: it works alone", 8, 2, 31 * (100.0f / 2) / 60, false},
        {"placed, Sustain 0: full at once", 8, 0, 100, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Washer w(device().presetBool("Props_polisher_auto", true));
        // No spots, so the first two steps need no passes and the polish is reached quickly.
        dirtSpots(0);
        prop(c.toolId)->setSustain(c.sustain);
        w.reachHall();
        w.enterWashing();
        w.waitForTheList();
        SprayForm* station = w.spray();
        // A car without dirt: each of the first two steps is done once its tool is put down.
        ASSERT_TRUE(w.dirt().empty());
        // Taking the gun and putting it down is enough, as the release finds no dirty spot and
        // ends the step.
        w.grab(w.entryOf(2));
        w.release();
        EXPECT_EQ(station->phase(), 2);
        EXPECT_FALSE(HeadlessHost::isEffectivelyVisible(station->percentPanel()));
        w.host.advance(0.3);
        w.grab(w.entryOf(4));
        w.release();
        ASSERT_EQ(station->phase(), 3);
        EXPECT_TRUE(HeadlessHost::isEffectivelyVisible(station->percentPanel()));
        EXPECT_FLOAT_EQ(HeadlessHost::percent(station->loadingBar()), 0);
        w.host.advance(0.3);

        w.grab(w.entryOf(c.toolId));
        w.moveToolTo(HeadlessHost::worldPosition(station->carPicture()));
        // 30 frames at 60 a second; the move just before accounts for the 31st in the table.
        w.host.advance(0.5);
        // The tolerance is smaller than one frame's gain in both running cases (0.56 and 0.83), so
        // the number of frames has to be right.
        EXPECT_NEAR(HeadlessHost::percent(station->loadingBar()), c.percentAfterOneMove, 0.5);
        EXPECT_EQ(station->isPolishDone(), c.done);
        if (c.toolId == 8 && !c.done) {
            for (ListItemNode* entry : w.entries())
                EXPECT_FALSE(entry->ItemTouchEnabled) << "it cannot be taken away";
            // With the 0.5 s before, this makes 2.1 s, just past the 2 s the bar needs.
            w.host.advance(1.6);
            EXPECT_TRUE(station->isPolishDone());
        }
        if (c.toolId == 7) {
            // The 10 frames are over after about 0.17 s, and without another move the polisher
            // rests although it is still held.
            EXPECT_FALSE(station->isBusy()) << "the pass is over";
        }
        w.release();
    }
}

}  // namespace
}  // namespace stationtest
