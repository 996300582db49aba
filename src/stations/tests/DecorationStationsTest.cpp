// The tyre, light and paint stations as a child plays them: from the hall's tap on the station
// through the list, the pump or the wiring puzzle, to the bill and back to the hall; then the
// details of the pump, the puzzle and the paint lists that a child runs into.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Permission.h"
#include "core/SaveManage.h"
#include "data/CarColor.h"
#include "data/Decoration.h"
#include "data/Demand.h"
#include "data/ServiceItem.h"
#include "engine/layout/Timeline.h"
#include "engine/storage/Store.h"
#include "engine/ui/LoadingBar.h"
#include "stations/CheckOutForm.h"
#include "stations/ColorSelectForm.h"
#include "stations/LightLineDialogForm.h"
#include "stations/LightSelectForm.h"
#include "stations/TyrePumpForm.h"
#include "stations/TyreSelectForm.h"
#include "stations/tests/StationStage.h"
#include "ui/UnlockItemForm.h"

namespace stationtest {
namespace {

// Plays the tyre, light and paint stations through a headless game and checks what the child sees,
// the coins and the services marked. DecorationStage boots a device, makes the first car ask for
// one station and supplies the shared moves: enter, tap an entry, buy, pump, wire, pay. The visit
// fixtures pick the station, and the pump and puzzle fixtures go further in, to a window already
// open. Time moves only as the host is driven, so the waits between steps let animations and
// pop-ups finish. Sounds and coins are compared with a count taken just before the step under
// test.
constexpr int kStartCoins = 1000;
constexpr int kStarTyre = 3;    // coin-locked, 100 coins
constexpr int kHeartLight = 7;  // coin-locked
// The bumper of car model 1; the light visit takes the next id, 10, for a car of another model.
constexpr int kOwnBumper1 = 9;
constexpr int kSportBumper = 11;  // coin-locked
constexpr int kRed = 12;
constexpr int kBlue = 13;
constexpr int kGreen = 15;  // coin-locked
constexpr int kFlame = 18;
constexpr int kFlower = 20;  // coin-locked

// A device past the guide, with the three stations bought, coins to spend and every hint on.
BootOptions decorationDevice() {
    // Presets go into the options before the game boots, so it starts with them already saved. The
    // three GUID flags are true while a station's hint is still to come; the tyre visit checks
    // that its flag has turned false.
    BootOptions options = device();
    options.presetInt("SAVE_ID_INT_COIN", kStartCoins);
    for (const char* key : {"Module_tyre", "Module_light", "Module_paint"}) options.presetBool(key, true);
    for (const char* flag :
         {"SAVE_ID_BOOL_IS_MODULE_GUID4", "SAVE_ID_BOOL_IS_MODULE_GUID5", "SAVE_ID_BOOL_IS_MODULE_GUID6"})
        options.presetBool(flag, true);
    return options;
}

int coins() {
    // Reads the save rather than a label on the screen, so the same call after host.restart()
    // shows what was really stored.
    return SaveManage::getInstance()->getIntSave(SAVE_ID_INT_COIN, 0);
}

template <class T>
T* form(int id) {
    // Null both when no such window is open and when the open one is of another type, so a wait on
    // this also checks the class.
    return dynamic_cast<T*>(UIManager::getInstance()->findForm(id));
}

// A game whose first car asks for one station, the hall's station k (4 tyres, 5 lights, 6 paint).
class DecorationStage : public ::testing::Test, public Washer {
  protected:
    // The device is built in the base initialiser, before station_ is set; SetUp is the first to
    // use the station number.
    explicit DecorationStage(int station) : Washer(decorationDevice()), station_(station) {}
    void SetUp() override {
        // The first car's demand: one station drawn from a pool of one.
        ItemList::getInstance()->getDemandByID(0)->setModules({station_});
        // Must follow setModules: the hall's first car takes its demand from the table, and a
        // later change would leave it asking for something else.
        reachHall();
    }

    // From the hall to the station: the tap, the drive, the picture pop-up and the loading screen.
    template <class T>
    T* enter(int windowId) {
        // EXPECT and not ASSERT, because googletest's ASSERT macros need a function returning
        // void. A failed entry therefore goes on and may return null, so each caller asserts on
        // the result first.
        EXPECT_EQ(Player::getInstance()->CurrentModule->getWinID(), windowId);
        tapStation(station_);
        EXPECT_TRUE(waitFor("ENotify_ArrivedModule", 10));
        EXPECT_TRUE(host.runUntil([&] { return form<T>(windowId) != nullptr; }, 6));
        return form<T>(windowId);
    }

    void tapEntry(DecorationStationForm* station, int decorationId) {
        // Looks the entry up by decoration id, not by place in the list. The tap lands on the
        // middle of the entry wherever it now lies, so an entry scrolled out of view has to be
        // brought up first. A failed ASSERT here leaves only this helper; the calling test runs
        // on.
        ListItemNode* entry = station->entryOf(decorationId);
        ASSERT_NE(entry, nullptr) << "decoration " << decorationId << " is listed";
        host.tap(centre(entry->getTouchWidget()));
        host.step();
    }
    // A coin-locked entry bought through its dialog, then tapped to choose it.
    void buyAndTap(DecorationStationForm* station, int decorationId) {
        // The first tap on a locked entry only opens the unlock dialog. The item and then Ok are
        // tapped there, with waits for the windows to come and go, and the entry needs the second
        // tapEntry because buying alone does not choose it.
        tapEntry(station, decorationId);
        ASSERT_NE(form<UnlockItemForm>(WINDOW_ID_UNLOCK_ITEM), nullptr) << "a locked entry opens its unlock";
        host.advance(0.4);
        ASSERT_TRUE(host.tap("Img_Unlock_Item"));
        host.advance(0.4);
        ASSERT_TRUE(host.tap("Btn_Ok"));
        host.advance(0.6);
        tapEntry(station, decorationId);
    }
    // One stroke, played to its end.
    void stroke(TyrePumpForm* pump) {
        ASSERT_TRUE(host.tap(pump->touchPanel()));
        // Longer than a stroke: the pump tests find one still running at 0.2 s, and the bar has
        // reached its stop by the end of this wait.
        host.advance(0.35);
    }
    void pumpFull(TyrePumpForm* pump) {
        host.advance(0.5);  // the pop-in
        // Expects a pump with no strokes yet, since it always adds the full number. Next shows and
        // the service is marked by the end of the loop, but the pump itself is still open for a
        // moment.
        for (int i = 0; i < TyrePumpForm::kFullStrokes; ++i) stroke(pump);
    }
    // A spark dragged from the current line's start to its end.
    void wire(LightLineDialogForm* puzzle) {
        // A new line takes no touch for kLineDelay, so a drag begun sooner would be lost. The two
        // areas are read after the wait and anew on each call, as they belong to the current line.
        host.advance(LightLineDialogForm::kLineDelay + 0.05);
        const Vec2 from = centre(puzzle->startArea());
        const Vec2 to = centre(puzzle->endArea());
        host.drag(from, to, 12);
        host.step();
    }
    void payTheBill(const std::vector<int>& serviceIds) {
        // Starts at the station's last step, with Next showing, and ends in the hall. The ids must
        // be in the order the services were done, because the rows are compared as a sequence of
        // texts, not as a set.
        ASSERT_TRUE(host.isEffectivelyVisible("Btn_Next"));
        ASSERT_TRUE(host.tap("Btn_Next"));
        host.advance(0.6);
        auto* bill = form<CheckOutForm>(WINDOW_ID_CHECK_OUT);
        ASSERT_NE(bill, nullptr);
        std::vector<std::string> rows, expected;
        int total = 0;
        for (e2d::ui::Widget* row : HeadlessHost::listItems(bill->listView()))
            rows.push_back(HeadlessHost::text(HeadlessHost::findIn(row, "Text_Coin")));
        for (int id : serviceIds) {
            const int out = ItemList::getInstance()->getServiceItemByID(id)->getOutPut();
            expected.push_back(std::to_string(out));
            total += out;
        }
        EXPECT_EQ(rows, expected) << "the bill lists the services in the order they were done";
        host.advance(0.5);
        // Taken after the bill has opened and just before Ok, so only the bill's own pay counts
        // and earlier purchases do not disturb the sum.
        const int before = coins();
        ASSERT_TRUE(host.tap("Btn_Ok"));
        EXPECT_EQ(coins(), before + total);
        host.advance(0.6);
        EXPECT_EQ(scene->getCurrentForm(), WINDOW_ID_HALL);
    }

    const int station_;
};

// --- whole visits -------------------------------------------------------------------------------

class TyreVisitTest : public DecorationStage {
  protected:
    TyreVisitTest() : DecorationStage(4) {}
};

TEST_F(TyreVisitTest, ABoughtTyreIsFittedPumpedAndPaidFor) {
    auto* station = enter<TyreSelectForm>(WINDOW_ID_TYRE_SELECT);
    ASSERT_NE(station, nullptr);
    ASSERT_NE(station->carPicture(), nullptr);
    host.advance(1.2);
    // The first argument is the kind of decoration: 1 tyres, 2 lights, 3 bumpers, 4 colours, 5
    // patterns. The second is the car's model; 0 is passed for lists that do not depend on the
    // car.
    EXPECT_EQ(station->choiceItems().size(), ItemList::getInstance()->getDecorationByType(1, 0).size())
        << "every tyre, whatever the car";

    // The price comes from the table, so the test holds if it changes. At 100 coins, 1000 falls to
    // 900 on buying; fitting and pumping cost nothing more.
    const int price = ItemList::getInstance()->getDecorationByID(kStarTyre)->getCoin();
    buyAndTap(station, kStarTyre);
    EXPECT_EQ(coins(), kStartCoins - price);
    EXPECT_EQ(Player::getInstance()->TyreDecorationId, kStarTyre);
    TyrePumpForm* pump = station->pump();
    ASSERT_NE(pump, nullptr) << "a tyre opens the pump";
    EXPECT_EQ(pump->parent(), station);
    EXPECT_FALSE(host.isEffectivelyVisible("Btn_Close")) << "no way out but pumping";

    // Effect 10 sounds when a service is marked as done. It may have played before, so the test
    // keeps the count so far and looks for one more.
    const int done = effectsPlayed(10);
    pumpFull(pump);
    EXPECT_FLOAT_EQ(HeadlessHost::percent(pump->bar()), 100);
    EXPECT_EQ(effectsPlayed(10), done + 1);
    EXPECT_TRUE(host.isEffectivelyVisible("Btn_Next"));
    host.advance(0.6);
    EXPECT_EQ(station->pump(), nullptr) << "the pump leaves 0.5 s after its last stroke";
    ASSERT_TRUE(host.savePng(std::string(E2D_TEST_BINARY_DIR) + "/tyre_station.png"));

    payTheBill({10});
    // The default is true, so a flag that was never written fails here as well as one left on.
    EXPECT_FALSE(SaveManage::getInstance()->getBoolSave(SAVE_ID_BOOL_IS_MODULE_GUID4, true));
    const int paid = coins();
    host.restart();
    EXPECT_EQ(coins(), paid) << "on disk";
    EXPECT_EQ(paid, kStartCoins - price + ItemList::getInstance()->getServiceItemByID(10)->getOutPut());
}

class LightVisitTest : public DecorationStage {
  protected:
    LightVisitTest() : DecorationStage(5) {}
};

TEST_F(LightVisitTest, ALightIsWiredThenABumperChosenAndBothPaidFor) {
    auto* station = enter<LightSelectForm>(WINDOW_ID_LIGHT_SELECT);
    ASSERT_NE(station, nullptr);
    const int model = Player::getInstance()->CurrentCar->Car->getID();
    EXPECT_EQ(station->choiceItems().size(), ItemList::getInstance()->getDecorationByType(2, model).size())
        << "the lights of the car's model";
    // Checked before the wait below, while the list is still moving; after it the check would
    // prove nothing. The colour list behaves the other way and ignores taps until it has settled.
    for (ListItemNode* entry : station->entries())
        EXPECT_TRUE(entry->ItemTouchEnabled) << "lights can be tapped while the list scrolls in";
    host.advance(1.2);

    const int price = ItemList::getInstance()->getDecorationByID(kHeartLight)->getCoin();
    buyAndTap(station, kHeartLight);
    EXPECT_EQ(Player::getInstance()->LightDecorationId, kHeartLight);
    LightLineDialogForm* puzzle = station->puzzle();
    ASSERT_NE(puzzle, nullptr);
    host.advance(0.4);
    for (int line = 1; line <= 3; ++line) {
        EXPECT_EQ(puzzle->lineIndex(), line);
        wire(puzzle);
        EXPECT_TRUE(HeadlessHost::findIn(puzzle, "Img_Line_" + std::to_string(line))->isVisible());
    }
    ASSERT_TRUE(host.isEffectivelyVisible("Btn_Next"));
    host.advance(0.65);
    EXPECT_EQ(station->puzzle(), nullptr) << "the solved puzzle is gone 0.6 s later";

    // The first Next leads from the lights to the bumpers within the same window; the second,
    // inside payTheBill, opens the bill.
    ASSERT_TRUE(host.tap("Btn_Next"));
    host.advance(0.6);
    EXPECT_EQ(station->decorationType(), 3);
    EXPECT_FALSE(host.isEffectivelyVisible("Btn_Next"));
    host.advance(1.2);
    const int sounds = effectsPlayed(10);
    // Model 1 gives id 9 and other models id 10. This bumper needs no unlocking, so one tap
    // completes the step and marks the service.
    tapEntry(station, model == 1 ? kOwnBumper1 : kOwnBumper1 + 1);
    EXPECT_TRUE(station->isBumperDone());
    host.advance(0.6);
    buyAndTap(station, kSportBumper);
    EXPECT_EQ(Player::getInstance()->BumperDecorationId, kSportBumper);
    EXPECT_EQ(effectsPlayed(10), sounds + 1) << "only the first bumper marks the service";
    ASSERT_TRUE(host.savePng(std::string(E2D_TEST_BINARY_DIR) + "/light_station.png"));

    const int bumperPrice = ItemList::getInstance()->getDecorationByID(kSportBumper)->getCoin();
    payTheBill({11, 12});
    const int paid = coins();
    // Services 11 and 12 together pay 40, so the end is 1000 less the light's and the bumper's
    // prices, plus 40.
    EXPECT_EQ(paid, kStartCoins - price - bumperPrice + 40);
    host.restart();
    EXPECT_EQ(coins(), paid) << "on disk";
}

class PaintVisitTest : public DecorationStage {
  protected:
    PaintVisitTest() : DecorationStage(6) {}
};

TEST_F(PaintVisitTest, AColourThenAPatternAndTheHallCarWearsTheColour) {
    auto* station = enter<ColorSelectForm>(WINDOW_ID_COLOR_SELECT);
    ASSERT_NE(station, nullptr);
    EXPECT_EQ(e2d::Timeline::runningOn(station->root())->currentAnimation(), "animation0");
    // Tapped straight after entering, on purpose. An id of 0 means no colour is chosen yet.
    tapEntry(station, kRed);
    EXPECT_EQ(Player::getInstance()->ColorDecorationId, 0) << "the list takes no tap while it scrolls in";
    host.advance(1.2);

    const int sounds = effectsPlayed(10);
    tapEntry(station, kRed);
    host.advance(0.6);
    tapEntry(station, kBlue);
    EXPECT_EQ(Player::getInstance()->ColorDecorationId, kBlue) << "a later colour only repaints";
    EXPECT_EQ(effectsPlayed(10), sounds + 1);
    ASSERT_TRUE(host.tap("Btn_Next"));
    host.advance(0.6);
    EXPECT_EQ(station->decorationType(), 5);
    // Moving on to the patterns clears the step: a colour already chosen does not count for the
    // pattern, which has to be picked and marked for itself.
    EXPECT_FALSE(station->isStepDone());
    host.advance(1.2);
    tapEntry(station, kFlame);
    EXPECT_EQ(Player::getInstance()->PatternDecorationId, kFlame);
    EXPECT_EQ(effectsPlayed(10), sounds + 2);
    host.advance(0.6);
    const int price = ItemList::getInstance()->getDecorationByID(kFlower)->getCoin();
    buyAndTap(station, kFlower);
    EXPECT_EQ(Player::getInstance()->PatternDecorationId, kFlower) << "a bought pattern repaints";
    EXPECT_EQ(coins(), kStartCoins - price);
    EXPECT_EQ(effectsPlayed(10), sounds + 2) << "the pattern is marked once";
    ASSERT_TRUE(host.savePng(std::string(E2D_TEST_BINARY_DIR) + "/paint_station.png"));

    // The colour's tint: the CarColor at the colour's place in the colour list.
    const std::vector<Decoration*> colours = ItemList::getInstance()->getDecorationByType(4, 0);
    // Car colours are numbered from 1 in list order, so index i gives i + 1: blue at index 1 is
    // car colour 2. If blue were not listed, position would stay 0.
    int position = 0;
    for (std::size_t i = 0; i < colours.size(); ++i)
        if (colours[i]->getID() == kBlue) position = static_cast<int>(i) + 1;
    const CarColor* blue = ItemList::getInstance()->getCarColorByID(position);
    ASSERT_NE(blue, nullptr);

    payTheBill({13, 14});
    // Fetched after the bill, back in the hall, so the tint checked is that of the car standing
    // there and not of the station's picture.
    CarArmature* car = Player::getInstance()->CurrentCar;
    ASSERT_NE(car, nullptr);
    const e2d::Color3B tint = car->BodyTint;
    EXPECT_EQ(tint.r, blue->getColor().r);
    EXPECT_EQ(tint.g, blue->getColor().g);
    EXPECT_EQ(tint.b, blue->getColor().b);
    const int paid = coins();
    EXPECT_EQ(paid, kStartCoins - price + ItemList::getInstance()->getServiceItemByID(13)->getOutPut() +
                        ItemList::getInstance()->getServiceItemByID(14)->getOutPut());
    host.restart();
    EXPECT_EQ(coins(), paid) << "on disk";
}

// The back key in each station asks before leaving; Yes goes back to the hall without pay, and the
// car waits again for the same station.
class BackKeyTest : public DecorationStage, public ::testing::WithParamInterface<int> {
  protected:
    // googletest sets the parameter before it builds the fixture, so it can already choose the
    // station here.
    BackKeyTest() : DecorationStage(GetParam()) {}
};

TEST_P(BackKeyTest, TheBackKeyAsksAndYesLeavesWithoutPay) {
    // Station windows have consecutive ids from the spray station, number 1: parameter 4 gives
    // WINDOW_ID_SPRAY + 3. Finding the form by id alone lets one test serve three window classes.
    const int window = WINDOW_ID_SPRAY + GetParam() - 1;
    // Kept from before the visit and compared as a pointer at the end, so a new demand for the
    // same kind of station would not pass.
    Module* module = Player::getInstance()->CurrentModule;
    tapStation(station_);
    ASSERT_TRUE(waitFor("ENotify_ArrivedModule", 10));
    ASSERT_TRUE(host.runUntil([&] { return UIManager::getInstance()->findForm(window) != nullptr; }, 6));
    host.advance(1.5);
    const int before = coins();
    host.pressBack();
    host.step();
    ASSERT_NE(UIManager::getInstance()->findForm(WINDOW_ID_ALERT), nullptr) << "window " << window;
    host.advance(0.5);
    ASSERT_TRUE(host.tap("Btn_Yes"));
    host.advance(0.6);
    EXPECT_EQ(scene->getCurrentForm(), WINDOW_ID_HALL);
    EXPECT_EQ(UIManager::getInstance()->findForm(window), nullptr);
    EXPECT_EQ(coins(), before);
    EXPECT_EQ(Player::getInstance()->CurrentModule, module) << "the car waits for the same station";
}

INSTANTIATE_TEST_SUITE_P(TyreLightPaint, BackKeyTest, ::testing::Values(4, 5, 6));

// --- the pump -------------------------------------------------------------------------------------

class PumpTest : public TyreVisitTest {
  protected:
    void SetUp() override {
        // The base brings the game to the hall first. A fatal failure anywhere in SetUp keeps
        // googletest from running the test body, so the tests use station and pump without
        // checking them again.
        TyreVisitTest::SetUp();
        station = enter<TyreSelectForm>(WINDOW_ID_TYRE_SELECT);
        ASSERT_NE(station, nullptr);
        host.advance(1.2);
        tapEntry(station, 1);
        pump = station->pump();
        ASSERT_NE(pump, nullptr);
        host.advance(0.5);
    }
    TyreSelectForm* station = nullptr;
    TyrePumpForm* pump = nullptr;
};

TEST_F(PumpTest, TheBarStopsAtEachStrokesShareAndATapDuringAStrokeCountsAtOnce) {
    // The stops fit 87 * n / 7 cut to a whole percent: stroke 2 gives 24.86, so 24, and stroke 5
    // gives 62.14, so 62. The last stroke ends at 100 instead.
    const float stops[] = {12, 24, 37, 49, 62, 74, 87};
    for (int i = 0; i < 6; ++i) {
        stroke(pump);
        EXPECT_FLOAT_EQ(HeadlessHost::percent(pump->bar()), stops[i]) << "after stroke " << i + 1;
        // Two strokes share one idle: i = 0 and 1 give idle1, 2 and 3 give idle2, 4 and 5 give
        // idle3, by whole-number division.
        EXPECT_EQ(HeadlessHost::playingAnimation(HeadlessHost::findIn(pump, "Panel_Car")),
                  "idle" + std::to_string((i + 2) / 2));
    }
    // The seventh tap lands during no animation, but a tap inside a stroke restarts it: try one at
    // stroke 7 right after the previous tap.
    ASSERT_TRUE(host.tap(pump->touchPanel()));
    EXPECT_EQ(pump->strokeCount(), 7);
    EXPECT_EQ(HeadlessHost::playingAnimation(HeadlessHost::findIn(pump, "Panel_Car")), "touch4");
    host.advance(0.2);
    EXPECT_FLOAT_EQ(HeadlessHost::percent(pump->bar()), 87) << "87 % until the last stroke ends";
    const int done = effectsPlayed(10);
    // Further taps in the last stroke and the 0.5 s after it are not taken.
    host.tap(pump->touchPanel());
    host.advance(0.2);
    EXPECT_EQ(pump->strokeCount(), 7);
    EXPECT_FLOAT_EQ(HeadlessHost::percent(pump->bar()), 100);
    host.tap(pump->touchPanel());
    host.advance(0.45);
    EXPECT_EQ(effectsPlayed(10), done + 1) << "the tyre is reported once";
    EXPECT_EQ(Player::getInstance()->ServicesDone.size(), 1u);
    // This makes 0.95 s since the seventh tap. The stroke was over by 0.4 s and the pump stays 0.5
    // s longer, so it must be gone by now.
    host.advance(0.1);
    EXPECT_EQ(station->pump(), nullptr);
}

TEST_F(PumpTest, ATapDuringAStrokeRestartsItWithTheNextStroke) {
    ASSERT_TRUE(host.tap(pump->touchPanel()));
    // Three frames are far shorter than a stroke, so the next tap falls inside the running one.
    host.step(3);
    ASSERT_TRUE(host.tap(pump->touchPanel()));
    EXPECT_EQ(pump->strokeCount(), 2) << "counted at once";
    host.step(3);
    ASSERT_TRUE(host.tap(pump->touchPanel()));
    EXPECT_EQ(pump->strokeCount(), 3);
    EXPECT_EQ(HeadlessHost::playingAnimation(HeadlessHost::findIn(pump, "Panel_Car")), "touch2");
    // Effect 33 plays once per stroke, also for strokes cut short by the next tap.
    EXPECT_EQ(effectsPlayed(33), 3);
}

TEST_F(PumpTest, ASecondTyreAfterPumpingHidesNextAndOpensAFreshPump) {
    pumpFull(pump);
    host.advance(0.6);
    ASSERT_TRUE(host.isEffectivelyVisible("Btn_Next"));
    tapEntry(station, 2);
    EXPECT_FALSE(host.isEffectivelyVisible("Btn_Next"));
    EXPECT_EQ(Player::getInstance()->TyreDecorationId, 2);
    // The member pump still points to the first pump, so the new one has to be asked for from the
    // station.
    TyrePumpForm* fresh = station->pump();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->strokeCount(), 0);
    pumpFull(fresh);
    EXPECT_TRUE(host.isEffectivelyVisible("Btn_Next"));
    EXPECT_EQ(Player::getInstance()->ServicesDone.size(), 1u) << "the service stays marked once";
}

// --- the wiring puzzle ------------------------------------------------------------------------------

class PuzzleTest : public LightVisitTest {
  protected:
    void SetUp() override {
        LightVisitTest::SetUp();
        station = enter<LightSelectForm>(WINDOW_ID_LIGHT_SELECT);
        ASSERT_NE(station, nullptr);
        host.advance(1.2);
        // Which lights are listed depends on the car's model, so the first one is taken instead of
        // a fixed id. No wait follows: the tests time the puzzle's first second from here.
        tapEntry(station, station->choiceItems().front()->getID());
        puzzle = station->puzzle();
        ASSERT_NE(puzzle, nullptr);
    }
    bool sparkSound() const { return effectLive(26); }
    LightSelectForm* station = nullptr;
    LightLineDialogForm* puzzle = nullptr;
};

TEST_F(PuzzleTest, OnlyADragFromTheStartAreaAfterItsFirstSecondMakesASpark) {
    host.advance(0.5);  // the pop-in
    const Vec2 start = centre(puzzle->startArea());
    const Vec2 end = centre(puzzle->endArea());
    host.drag(start, end, 12);
    EXPECT_EQ(puzzle->lineIndex(), 1) << "the first second of a line takes no touch";
    // With the 0.5 s above and the frames of the drag, the line's first second is now over, and
    // the next drags fail or succeed by where they begin.
    host.advance(0.6);

    // Begun beside the start area, whatever the path: nothing.
    host.drag(start + Vec2(0, 120), end, 12);
    EXPECT_EQ(puzzle->spark(), nullptr);
    EXPECT_EQ(puzzle->lineIndex(), 1);

    // Lifted half-way: the spark and its sound go, the line stays to be drawn.
    host.touchBegan(start);
    host.step();
    EXPECT_NE(puzzle->spark(), nullptr);
    EXPECT_TRUE(sparkSound());
    host.touchMoved((start + end) * 0.5f);
    host.step();
    host.touchEnded((start + end) * 0.5f);
    host.step();
    EXPECT_EQ(puzzle->spark(), nullptr);
    EXPECT_FALSE(sparkSound());
    EXPECT_EQ(puzzle->lineIndex(), 1);

    wire(puzzle);
    EXPECT_EQ(puzzle->lineIndex(), 2);
    EXPECT_FALSE(sparkSound());
}

TEST_F(PuzzleTest, TheThirdLineShowsNextAndTheBumpersFollowIt) {
    host.advance(0.4);
    const int done = effectsPlayed(10);
    for (int line = 0; line < 3; ++line) wire(puzzle);
    EXPECT_EQ(effectsPlayed(10), done + 1);
    EXPECT_TRUE(host.isEffectivelyVisible("Btn_Next"));
    // The two waits bracket the closing time: the puzzle is still there after 0.55 s and gone
    // after 0.65 s.
    host.advance(0.55);
    EXPECT_NE(station->puzzle(), nullptr);
    host.advance(0.1);
    EXPECT_EQ(station->puzzle(), nullptr);
    ASSERT_TRUE(host.tap("Btn_Next"));
    host.advance(0.6);
    const int model = Player::getInstance()->CurrentCar->Car->getID();
    EXPECT_EQ(station->choiceItems().size(), ItemList::getInstance()->getDecorationByType(3, model).size());
    // Strictly between 0 and 100 means the list is caught in motion 0.6 s after Next; a list that
    // merely kept its old place would stand at an end.
    EXPECT_GT(station->scrollPercent(), 0) << "the bumper list scrolls in afresh";
    EXPECT_LT(station->scrollPercent(), 100);
}

TEST_F(PuzzleTest, ADecorationMadeTwiceForTheModelIsListedTwice) {
    const int model = Player::getInstance()->CurrentCar->Car->getID();
    Decoration* heart = ItemList::getInstance()->getDecorationByID(kHeartLight);
    heart->setApplyModel({model, model});
    // Counted after the change, so the expected size already includes the second entry for the
    // heart light.
    const std::size_t listed = ItemList::getInstance()->getDecorationByType(2, model).size();
    // The station filled its list on entering, so it has to be filled again to take up the changed
    // table.
    station->initDatas();
    EXPECT_EQ(station->choiceItems().size(), listed);
    int hearts = 0;
    for (const Decoration* d : station->choiceItems()) hearts += d->getID() == kHeartLight;
    EXPECT_EQ(hearts, 2);
}

// --- the paint lists -------------------------------------------------------------------------------

TEST_F(PaintVisitTest, ASwipeOnTheColoursScrollsTheListAndChoosesNone) {
    auto* station = enter<ColorSelectForm>(WINDOW_ID_COLOR_SELECT);
    ASSERT_NE(station, nullptr);
    host.advance(1.2);
    const e2d::Rect shown = HeadlessHost::worldBox(station->choiceList());
    ListItemNode* green = station->entryOf(kGreen);
    ASSERT_NE(green, nullptr);
    // World y grows upwards: an entry whose lower edge is under the list's lower edge is out of
    // view below, and dragging up raises it.
    ASSERT_LT(HeadlessHost::worldBox(green->getTouchWidget()).minY(), shown.minY())
        << "below the list at first";
    const int sounds = effectsPlayed(10);

    // Up from the third colour, the finger on the entries all the way.
    const Vec2 from = centre(station->entries()[2]->getTouchWidget());
    // Starting on an entry is the point of the test, as the same touch could be taken for a tap.
    // The finger stops 20 short of the list's top edge to stay inside it.
    host.drag(from, Vec2(from.x, shown.maxY() - 20), 20);
    host.advance(0.5);
    EXPECT_GE(HeadlessHost::worldBox(green->getTouchWidget()).minY(), shown.minY()) << "green came up";
    EXPECT_EQ(Player::getInstance()->ColorDecorationId, 0) << "a swipe is no tap";
    EXPECT_EQ(form<UnlockItemForm>(WINDOW_ID_UNLOCK_ITEM), nullptr);
    EXPECT_EQ(effectsPlayed(10), sounds);

    // A tap still counts: green, locked, offers its unlock.
    tapEntry(station, kGreen);
    EXPECT_NE(form<UnlockItemForm>(WINDOW_ID_UNLOCK_ITEM), nullptr);
}

TEST_F(PaintVisitTest, ALockedColourPaintsOnceItsUnlockIsHeard) {
    auto* station = enter<ColorSelectForm>(WINDOW_ID_COLOR_SELECT);
    ASSERT_NE(station, nullptr);
    host.advance(1.2);
    // Green is the fourth colour: the child pushes the list up to reach it.
    const e2d::Rect shown = HeadlessHost::worldBox(station->choiceList());
    // Half-way between the list's left edge and the entries': with edges at 100 and 140 the finger
    // goes down at 120, inside the list but beside the entries, so the drag can only scroll.
    const float x =
        (shown.minX() + HeadlessHost::worldBox(station->entries().front()->getTouchWidget()).minX()) / 2;
    host.drag(Vec2(x, shown.minY() + 40), Vec2(x, shown.maxY() - 40), 20);
    host.advance(0.5);
    tapEntry(station, kGreen);
    EXPECT_EQ(Player::getInstance()->ColorDecorationId, 0) << "a locked colour opens its unlock only";
    EXPECT_NE(form<UnlockItemForm>(WINDOW_ID_UNLOCK_ITEM), nullptr);
    form<UnlockItemForm>(WINDOW_ID_UNLOCK_ITEM)->closeForm(nullptr);
    host.advance(0.6);

    // Unlocks green directly, without dialog or coins, and the notification then tells the open
    // station to look again. The same tap that offered the unlock above now paints.
    Permission::getInstance()->unlockItemPermission(
        ItemList::getInstance()->getDecorationByID(kGreen)->getKey());
    e2d::Notifications::instance().post("ENotify_Refresh");
    tapEntry(station, kGreen);
    EXPECT_EQ(Player::getInstance()->ColorDecorationId, kGreen);
    EXPECT_TRUE(station->isStepDone());
}

}  // namespace
}  // namespace stationtest
