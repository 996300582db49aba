// Twenty cars in a row, each sent to every station it asks for and served to the end, on fixed
// random streams: the demand table must never strand the player at a station that cannot be done.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "stations/ColorSelectForm.h"
#include "stations/LightLineDialogForm.h"
#include "stations/LightSelectForm.h"
#include "stations/TyrePumpForm.h"
#include "stations/TyreSelectForm.h"
#include "stations/tests/DragToolStage.h"

namespace stationtest {
namespace {

constexpr int kCars = 20;

// Every station bought, coins to spare, the hints seen.
BootOptions runDevice(unsigned seed) {
    BootOptions options = device();
    options.randomSeed = seed;
    // The clock start shifts with the seed too, so seeds 7 and 2024 begin 2017 apart and the two
    // runs differ in more than their random streams.
    options.wallClockStart = BootOptions::kDefaultWallClockStart + seed;
    options.presetBool("SAVE_ID_BOOL_IS_MODULE_GUID1", false);
    options.presetInt("SAVE_ID_INT_COIN", 1000);
    for (const char* key : {"Module_tyre", "Module_light", "Module_paint"}) options.presetBool(key, true);
    return options;
}

// Plays one whole station visit at a time: serveStation goes from the tap on the station to the
// paid bill, and the private helpers do the work of the stations that pick from a list. An ASSERT
// in a helper leaves just that helper, so serveStation checks the outcome itself afterwards.
class CarRun : public DragToolDevice {
  public:
    explicit CarRun(unsigned seed) : DragToolDevice(runDevice(seed)) {}

    // The station the waiting car asks for, played and paid; false when it could not be done.
    bool serveStation() {
        Module* module = Player::getInstance()->CurrentModule;
        if (!module) return false;
        // Kept in a local because it names the window for the rest of the visit, whatever the
        // current module becomes once the bill is paid.
        const int window = module->getWinID();
        tapStation(module->getID());
        if (!waitFor("ENotify_ArrivedModule", 10)) return false;
        // Arrival and the opening of the window are separate waits: the form may come up some time
        // after the car has arrived.
        if (!host.runUntil([&] { return UIManager::getInstance()->findForm(window) != nullptr; }, 6))
            return false;
        switch (window) {
            case WINDOW_ID_SPRAY:
                waitForTheList();
                sprayAll();
                wipeAll();
                polishAll();
                break;
            case WINDOW_ID_INSIDE_CLEAN:
                cleanInside(inside());
                break;
            case WINDOW_ID_OUTSIDE_MAINTAIN:
                repairOutside(outside());
                break;
            case WINDOW_ID_TYRE_SELECT:
                fitTyre();
                break;
            case WINDOW_ID_LIGHT_SELECT:
                wireLightAndBumper();
                break;
            case WINDOW_ID_COLOR_SELECT:
                paint();
                break;
            default:
                return false;
        }
        // The common test that the work is complete. It also catches a helper that gave up early,
        // since control comes back here even after a failed ASSERT.
        if (!host.isEffectivelyVisible("Btn_Next")) return false;
        payTheBill();
        return scene->getCurrentForm() == WINDOW_ID_HALL;
    }

  private:
    // Null when the window is not open or its form is not a StationForm.
    static StationForm* station(int window) {
        return dynamic_cast<StationForm*>(UIManager::getInstance()->findForm(window));
    }
    // The first entry the player owns, tapped.
    void tapOwnedEntry(int window) {
        // Lets the list settle before its entries are read. The station's window must be open by
        // now, as the result of station() is used unchecked.
        host.advance(1.2);
        for (ListItemNode* entry : station(window)->entries()) {
            if (!entry->isUnlocked()) continue;
            host.tap(centre(entry->getTouchWidget()));
            host.step();
            return;
        }
        // Records the failure without leaving the test, so the caller carries on and the visit
        // fails at a later check.
        ADD_FAILURE() << "window " << window << " lists nothing the player owns";
    }
    void fitTyre() {
        tapOwnedEntry(WINDOW_ID_TYRE_SELECT);
        // A failed cast gives null here and then a null pump, so one ASSERT covers both the wrong
        // form and a missing pump.
        auto* tyres = dynamic_cast<TyreSelectForm*>(station(WINDOW_ID_TYRE_SELECT));
        TyrePumpForm* pump = tyres ? tyres->pump() : nullptr;
        ASSERT_NE(pump, nullptr);
        host.advance(0.5);
        // One tap per stroke, with a pause after each so that it counts as a separate stroke.
        for (int i = 0; i < TyrePumpForm::kFullStrokes; ++i) {
            host.tap(pump->touchPanel());
            host.advance(0.35);
        }
        host.advance(0.6);
    }
    // The light station takes two picks from the same window: an entry followed by the three-line
    // puzzle, then, after Next, a second entry.
    void wireLightAndBumper() {
        tapOwnedEntry(WINDOW_ID_LIGHT_SELECT);
        auto* lights = dynamic_cast<LightSelectForm*>(station(WINDOW_ID_LIGHT_SELECT));
        LightLineDialogForm* puzzle = lights ? lights->puzzle() : nullptr;
        ASSERT_NE(puzzle, nullptr);
        host.advance(0.4);
        for (int line = 1; line <= 3; ++line) {
            // Waits 0.05 s past the puzzle's own line delay, so the drag does not start before the
            // next line is due.
            host.advance(LightLineDialogForm::kLineDelay + 0.05);
            host.drag(centre(puzzle->startArea()), centre(puzzle->endArea()), 12);
            host.step();
        }
        host.advance(0.65);
        ASSERT_TRUE(host.tap("Btn_Next"));
        host.advance(0.6);
        tapOwnedEntry(WINDOW_ID_LIGHT_SELECT);
        host.advance(0.6);
    }
    // Two picks as at the light station, with Next between them but no puzzle.
    void paint() {
        tapOwnedEntry(WINDOW_ID_COLOR_SELECT);
        host.advance(0.6);
        ASSERT_TRUE(host.tap("Btn_Next"));
        host.advance(0.6);
        tapOwnedEntry(WINDOW_ID_COLOR_SELECT);
        host.advance(0.6);
    }
};

TEST(TwentyCarsTest, EveryCarIsServedAtEveryStationItAsksFor) {
    for (unsigned seed : {7u, 2024u}) {
        SCOPED_TRACE(seed);
        CarRun run(seed);
        run.reachHall();
        // A fatal failure inside reachHall ends that call alone; without this check the loop would
        // run without a hall.
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        int served = 0;
        std::vector<int> windowsSeen;
        // The cap of 20 * 6 = 120 visits ends the loop when cars keep asking for stations but
        // never finish; the count after the loop then reports the shortfall.
        for (int visits = 0; served < kCars && visits < kCars * 6; ++visits) {
            const int window = Player::getInstance()->CurrentModule->getWinID();
            windowsSeen.push_back(window);
            // Both counts are taken before the visit, because the notifications may be posted
            // while serveStation is still running. If 3 cars had finished before and the count is
            // 4 afterwards, this visit completed a car; if it is still 3, the same car goes on to
            // another station.
            const int finished = posts("ENotify_FinishServices");
            const int ready = posts("ENotify_ReadyForEnter");
            ASSERT_TRUE(run.serveStation()) << "car " << served + 1 << " at window " << window;
            if (posts("ENotify_FinishServices") > finished) ++served;
            // The car's next station, or the next car.
            ASSERT_TRUE(run.host.runUntil([&] { return posts("ENotify_ReadyForEnter") > ready; }, 12))
                << "after car " << served << " at window " << window;
        }
        EXPECT_EQ(served, kCars);
        // Relies on the station window ids being consecutive from spray to colour select. Each
        // must turn up at least once per seed, so a demand table that drops a station fails here.
        for (int window = WINDOW_ID_SPRAY; window <= WINDOW_ID_COLOR_SELECT; ++window)
            EXPECT_NE(std::count(windowsSeen.begin(), windowsSeen.end(), window), 0) << "window " << window;
    }
}

}  // namespace
}  // namespace stationtest
