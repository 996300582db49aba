// The service hall as the child meets it after the title: the first-time guide that holds the cars
// back, the car that comes and waits with the flag on its station, the tap that sends it there, the
// picture and the loading screen before the station, the bill that moves it on or lets it go, the
// demands of the first cars, the station draws and their mix rule, the locked stations, and the
// hall's own guards: one car at a time, a bounded redraw, no car from missing records, and no
// reference to a car that is gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/TandrelEntry.h"
#include "core/Permission.h"
#include "core/Player.h"
#include "core/SaveManage.h"
#include "data/ItemList.h"
#include "engine/base/Log.h"
#include "engine/base/Notifications.h"
#include "engine/base/Random.h"
#include "engine/layout/Timeline.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/scene/Engine.h"
#include "engine/shell/Shell.h"
#include "engine/storage/Files.h"
#include "engine/ui/Widget.h"
#include "game/CarArmature.h"
#include "game/GameScene.h"
#include "game/HallForm.h"
#include "hosts/headless/HeadlessHost.h"
#include "menus/HomeForm.h"
#include "menus/NavMenuForm.h"
#include "stations/ModuleShowForm.h"
#include "ui/UIGuideForm.h"
#include "ui/UIManager.h"
#include "ui/UnlockItemForm.h"

namespace halltest {
namespace {

using e2d::Vec2;
using e2d::host::BootOptions;
using e2d::host::HeadlessHost;

e2d::host::Entry game() {
    return [] { tandrelEntry(nullptr); };
}

// A device whose first-time guide is over, unless asked for a fresh install.
BootOptions device(bool freshInstall = false) {
    BootOptions options;
    if (!freshInstall) {
        options.presetBool("SAVE_ID_BOOL_IS_FIRST_INSTALL", true);
        // Signed in on the host's default date (4 March): no login reward over the hall.
        options.presetInt("Enum_SaveID_LoginMonth", 2);
        options.presetInt("Enum_SaveID_LoginDate", 4);
        options.presetBool("SAVE_ID_BOOL_IS_FIRST_GUID", false);
    }
    return options;
}

// The splash, the title, a tap on its start area and the 1.5 s to the game.
GameScene* enterGame(HeadlessHost& host) {
    host.advance(3.0);
    if (!host.tap("Panel_2")) return nullptr;
    host.advance(HomeForm::kStartDelay);
    return dynamic_cast<GameScene*>(host.runningScene());
}

int posts(const std::string& name) {
    int n = 0;
    for (const auto& p : e2d::Notifications::instance().posts())
        if (p.name == name) ++n;
    return n;
}

// Analytics events sent to the shell under that name.
int eventsSent(const std::string& eventId) {
    int n = 0;
    for (const auto& call : e2d::Shell::instance().calls())
        if (call.name == "censusEventTimes" && !call.args.empty() && call.args[0].s == eventId) ++n;
    return n;
}

CarArmature* currentCar() {
    return Player::getInstance()->CurrentCar;
}

std::vector<int> stationIds(const CarArmature* car) {
    std::vector<int> ids;
    if (car)
        for (const Module* m : car->StationList) ids.push_back(m->getID());
    return ids;
}

// The draws of one car before its stations: model, top picture, colour, plate, then v - 1.
std::vector<int> carDraw(int v, std::vector<int> stationDraws) {
    std::vector<int> values{0, 0, 0, 0, v - 1};
    values.insert(values.end(), stationDraws.begin(), stationDraws.end());
    return values;
}

class HallTest : public ::testing::Test {
  protected:
    explicit HallTest(BootOptions options = device()) : host(game(), std::move(options)) {}

    void SetUp() override {
        ASSERT_TRUE(host.launched());
        beforeTheGame();
        scene = enterGame(host);
        ASSERT_NE(scene, nullptr);
        hall = scene->hall();
        ASSERT_NE(hall, nullptr);
        ASSERT_EQ(hall->modulePanels().size(), 6u);
    }
    // Runs before the title is left (tables are still unread).
    virtual void beforeTheGame() {}

    e2d::ui::Widget* station(int k) const { return hall->modulePanels()[static_cast<std::size_t>(k - 1)]; }
    e2d::Node* flagOf(int k) const { return HeadlessHost::findIn(station(k), "Img_Flag"); }
    e2d::Node* lockOf(int k) const { return HeadlessHost::findIn(station(k), "Img_Lock"); }
    // A tap high on the station, clear of the car's bubble and button.
    void tapStation(int k) {
        const e2d::Rect box = HeadlessHost::worldBox(station(k));
        host.tap(Vec2(box.midX(), box.maxY() - 20));
    }
    bool anyPanelTouchable() const {
        return std::any_of(hall->modulePanels().begin(), hall->modulePanels().end(),
                           [](const e2d::ui::Widget* w) { return w->isTouchEnabled(); });
    }
    bool allPanelsTouchable() const {
        return std::all_of(hall->modulePanels().begin(), hall->modulePanels().end(),
                           [](const e2d::ui::Widget* w) { return w->isTouchEnabled(); });
    }
    int carsInHall() const {
        int n = 0;
        for (const e2d::Node* child : hall->carPanel()->children())
            if (dynamic_cast<const CarArmature*>(child)) ++n;
        return n;
    }
    // Steps until the notification has been posted once more; false when it never was.
    bool waitFor(const std::string& name, double seconds) {
        const int before = posts(name);
        return host.runUntil([&] { return posts(name) > before; }, seconds);
    }
    // The loop's next car is in the hall and waits at its first station.
    bool waitForWaitingCar() {
        CarArmature* before = currentCar();
        const int ready = posts("ENotify_ReadyForEnter");
        return host.runUntil(
            [&] { return currentCar() && currentCar() != before && posts("ENotify_ReadyForEnter") > ready; },
            12);
    }
    // The tap on the waiting car's station, its drive, the picture and the loading screen.
    void goToStation(int k) {
        tapStation(k);
        ASSERT_TRUE(waitFor("ENotify_ArrivedModule", 10));
        host.advance(2.5 + 2.0);
        ASSERT_EQ(hall->parent(), nullptr);
    }
    // What a station's bill does when it closes.
    void billCloses() {
        scene->showWinForm(WINDOW_ID_HALL);
        e2d::Notifications::instance().post("ENotify_ResetModule");
    }
    Demand* demand(int id) const { return ItemList::getInstance()->getDemandByID(id); }

    HeadlessHost host;
    GameScene* scene = nullptr;
    HallForm* hall = nullptr;
};

// --- the first-time guide ----------------------------------------------------------------------

class FreshInstallTest : public HallTest {
  protected:
    FreshInstallTest() : HallTest(device(true)) {}
};

TEST_F(FreshInstallTest, NoCarComesUntilTheGuideEndsThenTheFirstComesTwoSecondsLater) {
    host.advance(10);
    EXPECT_FALSE(hall->isLoopStarted());
    EXPECT_EQ(currentCar(), nullptr);
    EXPECT_EQ(carsInHall(), 0);
    EXPECT_FALSE(anyPanelTouchable());
    EXPECT_EQ(scene->guideForm()->zOrder(), GameScene::kGuideZDuringFirstGuide);
    // The hint marker sits on the coin board and the menu cannot be opened.
    e2d::Node* marker = scene->guideForm()->clickMarker();
    ASSERT_NE(marker, nullptr);
    EXPECT_TRUE(HeadlessHost::isEffectivelyVisible(marker));
    const Vec2 coinBoard = HeadlessHost::worldPosition(host.find("Img_Coin_Bg"));
    EXPECT_NEAR(HeadlessHost::worldPosition(marker).x, coinBoard.x, 0.01);
    EXPECT_NEAR(HeadlessHost::worldPosition(marker).y, coinBoard.y, 0.01);
    auto* open = dynamic_cast<e2d::ui::Widget*>(host.find("Btn_Open"));
    ASSERT_NE(open, nullptr);
    EXPECT_FALSE(open->isTouchEnabled());

    // The free egg's OK ends the guide.
    SaveManage::getInstance()->setBoolSave(SAVE_ID_BOOL_IS_FIRST_GUID, false);
    e2d::Notifications::instance().post("ENotify_First_Guid");
    EXPECT_TRUE(hall->isLoopStarted());
    EXPECT_EQ(scene->guideForm()->zOrder(), GameScene::kGuideZ);
    EXPECT_TRUE(open->isTouchEnabled());
    host.advance(1.95);
    EXPECT_EQ(carsInHall(), 0);
    host.advance(0.1);
    EXPECT_EQ(carsInHall(), 1);
    ASSERT_NE(currentCar(), nullptr);
    EXPECT_EQ(stationIds(currentCar()), std::vector<int>{1}) << "demand 0";

    // A second end of the guide brings no second car.
    e2d::Notifications::instance().post("ENotify_First_Guid");
    host.advance(5);
    EXPECT_EQ(carsInHall(), 1);
}

// --- the road of one visit ---------------------------------------------------------------------

TEST_F(HallTest, TheHallIsBuiltWithItsLocksShinesAndIdleAnimations) {
    for (int k = 1; k <= 6; ++k) {
        SCOPED_TRACE("station " + std::to_string(k));
        EXPECT_EQ(station(k)->tag(), k);
        EXPECT_FALSE(station(k)->isTouchEnabled());
        EXPECT_FALSE(flagOf(k)->isVisible());
        // Stations 4 to 6 cost coins or a video until unlocked.
        const bool locked = k >= 4;
        EXPECT_EQ(lockOf(k)->isVisible(), locked);
        EXPECT_EQ(HeadlessHost::findIn(station(k), "Img_Sd")->isVisible(), locked);
        EXPECT_EQ(HeadlessHost::playingAnimation(HeadlessHost::findIn(lockOf(k), "FileNode_Lock")),
                  "animation0");
        if (k >= 4) {
            const std::string node = "FileNode_" + std::to_string(k);
            EXPECT_EQ(HeadlessHost::playingAnimation(HeadlessHost::findIn(station(k), node)), "Idle");
        }
    }
    // The stations' row sits 20 to the right of the car lane, so a car at a station's CarPos
    // stands in front of it.
    const e2d::Node* modules = host.find("Panel_Modules");
    EXPECT_FLOAT_EQ(modules->positionX(), host.designSize().width * 0.5f + 20);
    EXPECT_FLOAT_EQ(hall->carPanel()->positionX(), host.designSize().width * 0.5f);
    for (int k = 1; k <= 6; ++k) {
        const Vec2 lane = hall->carPanel()->toWorld(ItemList::getInstance()->getModuleByID(k)->getCarPos());
        EXPECT_NEAR(HeadlessHost::worldBox(station(k)).midX(), lane.x, 0.5) << "station " << k;
    }
}

TEST_F(HallTest, ACarComesWaitsAtItsStationAndATapSendsItThereAndOpensTheStation) {
    ASSERT_TRUE(host.runUntil([&] { return currentCar() != nullptr; }, 1.0))
        << "0.5 s after the hall is built";
    CarArmature* car = currentCar();
    EXPECT_EQ(hall->car(), car);
    EXPECT_EQ(car->parent(), hall->carPanel());
    EXPECT_EQ(stationIds(car), std::vector<int>{1}) << "demand 0 asks for the washing station";
    EXPECT_FALSE(anyPanelTouchable()) << "while it drives in";

    ASSERT_TRUE(waitFor("ENotify_ReadyForEnter", 6));
    const float home = flagOf(1)->positionY();
    EXPECT_EQ(Player::getInstance()->CurrentModule, ItemList::getInstance()->getModuleByID(1));
    EXPECT_TRUE(allPanelsTouchable());
    EXPECT_FALSE(flagOf(1)->isVisible()) << "the flag comes 0.5 s later";
    host.advance(0.55);
    EXPECT_TRUE(flagOf(1)->isVisible());
    for (int k = 2; k <= 6; ++k) EXPECT_FALSE(flagOf(k)->isVisible()) << "station " << k;
    float highest = home;
    for (int i = 0; i < 60; ++i) {
        host.step();
        highest = std::max(highest, flagOf(1)->positionY());
    }
    EXPECT_NEAR(highest, home + 10, 1.0) << "the flag jumps 10 high";

    const int goEvents = eventsSent("hall_go_wash");
    tapStation(1);
    EXPECT_TRUE(car->isDriving());
    EXPECT_FALSE(anyPanelTouchable());
    int sparkles = 0;
    for (const e2d::Node* child : hall->children())
        if (dynamic_cast<const e2d::ParticleEmitter*>(child) && child->zOrder() == 100) ++sparkles;
    EXPECT_EQ(sparkles, 2) << "light and stars over the station";
    EXPECT_EQ(eventsSent("hall_go_wash"), goEvents + 1);

    ASSERT_TRUE(waitFor("ENotify_ArrivedModule", 5));
    EXPECT_FLOAT_EQ(car->positionX(), 200);
    auto* picture = dynamic_cast<ModuleShowForm*>(UIManager::getInstance()->findForm(WINDOW_ID_MODULE_SHOW));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->picturePath(), "imgs/module/module_1.png");
    EXPECT_EQ(scene->getCurrentForm(), WINDOW_ID_HALL);

    host.advance(2.55);
    EXPECT_EQ(scene->getCurrentForm(), WINDOW_ID_SPRAY);
    EXPECT_NE(UIManager::getInstance()->findForm(WINDOW_ID_GAME_SCENE_LOADING), nullptr);
    EXPECT_EQ(hall->parent(), nullptr);
    EXPECT_FALSE(scene->getNavForm()->isVisible());
    EXPECT_FALSE(scene->guideForm()->isVisible());
    host.advance(2.0);
    EXPECT_EQ(UIManager::getInstance()->findForm(WINDOW_ID_GAME_SCENE_LOADING), nullptr);
    EXPECT_TRUE(scene->getNavForm()->isVisible());
    EXPECT_EQ(scene->getCurrentForm(), WINDOW_ID_SPRAY);
}

TEST_F(HallTest, TheBillOfTheLastStationLetsTheCarGoAndTheNextComesTwoToFiveSecondsLater) {
    const struct {
        const char* what;
        int draw;  // GTools::random(2, 4) gives 2 + draw % 4
        double seconds;
    } cases[] = {{"shortest wait", 0, 2.0}, {"longest wait", 3, 5.0}};
    ASSERT_TRUE(waitForWaitingCar());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CarArmature* car = currentCar();
        const int served = hall->servedCars();
        goToStation(car->TargetModule->getID());

        e2d::RandomScript::set({c.draw});
        billCloses();
        EXPECT_EQ(posts("ENotify_FinishServices"), served + 1);
        EXPECT_EQ(hall->servedCars(), served + 1);
        EXPECT_TRUE(car->isDriving()) << "it drives off";
        EXPECT_FLOAT_EQ(car->driveTarget().x, 1.5f * host.designSize().width);
        EXPECT_TRUE(hall->isCarDue());
        EXPECT_FALSE(anyPanelTouchable());
        EXPECT_EQ(currentCar(), car) << "until the next car replaces it";
        // A second close of the same bill moves nothing on.
        e2d::Notifications::instance().post("ENotify_ResetModule");
        EXPECT_EQ(posts("ENotify_FinishServices"), served + 1);
        EXPECT_EQ(hall->servedCars(), served + 1);

        host.advance(c.seconds - 0.05);
        EXPECT_EQ(currentCar(), car);
        host.advance(0.1);
        EXPECT_NE(currentCar(), car);
        EXPECT_FALSE(hall->isCarDue());
        ASSERT_TRUE(waitFor("ENotify_ReadyForEnter", 6));
    }
}

TEST_F(HallTest, AfterABillWithAStationLeftTheCarWaitsForTheNextOne) {
    // The first car asks for two stations: two draws of washing or inside cleaning or repair.
    demand(0)->setModules({2, 1, 3});
    e2d::RandomScript::set(carDraw(1, {2, 0}));
    ASSERT_TRUE(waitForWaitingCar());
    CarArmature* car = currentCar();
    ASSERT_EQ(stationIds(car), (std::vector<int>{3, 2}));
    EXPECT_EQ(Player::getInstance()->CurrentModule->getID(), 3);

    goToStation(3);
    const int ready = posts("ENotify_ReadyForEnter");
    billCloses();
    EXPECT_EQ(posts("ENotify_ReadyForEnter"), ready + 1);
    EXPECT_EQ(posts("ENotify_FinishServices"), 0);
    EXPECT_EQ(currentCar(), car);
    EXPECT_EQ(Player::getInstance()->CurrentModule->getID(), 2);
    EXPECT_TRUE(car->bubble()->isVisible());
    EXPECT_TRUE(allPanelsTouchable());
    host.advance(0.55);
    EXPECT_TRUE(flagOf(2)->isVisible());
    EXPECT_FALSE(flagOf(3)->isVisible());

    goToStation(2);
    billCloses();
    EXPECT_EQ(posts("ENotify_FinishServices"), 1);
    EXPECT_EQ(hall->servedCars(), 1);
}

TEST_F(HallTest, TheMenusBackPathShowsTheCarWaitingAtTheSameStationAndItArrivesAtOnce) {
    ASSERT_TRUE(waitForWaitingCar());
    goToStation(1);
    CarArmature* car = currentCar();

    // Yes on message 13 in the station.
    scene->showWinForm(WINDOW_ID_HALL);
    e2d::Notifications::instance().post("ENotify_ReadyForEnter");
    EXPECT_EQ(hall->parent(), scene);
    EXPECT_TRUE(car->bubble()->isVisible());
    EXPECT_TRUE(allPanelsTouchable());
    host.advance(0.55);
    EXPECT_TRUE(flagOf(1)->isVisible());

    const int arrived = posts("ENotify_ArrivedModule");
    tapStation(1);
    host.step(2);
    EXPECT_EQ(posts("ENotify_ArrivedModule"), arrived + 1);
}

TEST_F(HallTest, APaintedCarTakesItsColourWhenTheHallIsShownAgain) {
    ASSERT_TRUE(waitForWaitingCar());
    CarArmature* car = currentCar();
    const e2d::Color3B drawn = car->BodyTint;
    const e2d::Color3B yellow = ItemList::getInstance()->getCarColorByID(3)->getColor();
    const struct {
        const char* what;
        int colourDecoration;
        e2d::Color3B tint;
    } cases[] = {
        {"no paint chosen", 0, drawn},
        {"a decoration that is no body colour", 99, drawn},
        {"the third body colour (decoration 14)", 14, yellow},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Player::getInstance()->ColorDecorationId = c.colourDecoration;
        scene->showWinForm(WINDOW_ID_COLOR_SELECT);
        host.advance(2.5);
        scene->showWinForm(WINDOW_ID_HALL);
        EXPECT_EQ(car->BodyTint, c.tint);
        EXPECT_EQ(HeadlessHost::findIn(car, "Img_Car0")->color(), c.tint);
        EXPECT_TRUE(car->bubble()->isVisible()) << "the bubble starts again";
        EXPECT_EQ(HeadlessHost::playingAnimation(HeadlessHost::findIn(station(5), "FileNode_5")), "Idle");
    }
}

// --- locked stations and other taps ------------------------------------------------------------

TEST_F(HallTest, ALockedStationOpensTheCoinUnlockAndTheCarStays) {
    ASSERT_TRUE(waitForWaitingCar());
    CarArmature* car = currentCar();
    host.advance(0.6);

    tapStation(4);
    auto* dialog = dynamic_cast<UnlockItemForm*>(UIManager::getInstance()->findForm(WINDOW_ID_UNLOCK_ITEM));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getItemId(), 4);
    EXPECT_EQ(dialog->getItemType(), 0);
    EXPECT_EQ(dialog->getItemCategory(), 1);
    EXPECT_FALSE(car->isDriving());
    EXPECT_TRUE(flagOf(1)->isVisible());

    // Unlocked and confirmed: the lock goes, and the station is one like the others.
    Permission::getInstance()->unlockItemPermission("Module_tyre");
    dialog->closeForm(nullptr);
    host.advance(0.5);
    e2d::Notifications::instance().post("ENotify_Refresh");
    EXPECT_FALSE(lockOf(4)->isVisible());
    EXPECT_FALSE(HeadlessHost::findIn(station(4), "Img_Sd")->isVisible());
    EXPECT_TRUE(lockOf(5)->isVisible());

    // Not the car's station: nothing happens but the screen ignores touches for 0.5 s, so a tap
    // on the car's station meanwhile is lost too.
    tapStation(4);
    host.step(2);
    EXPECT_EQ(UIManager::getInstance()->findForm(WINDOW_ID_UNLOCK_ITEM), nullptr);
    EXPECT_FALSE(car->isDriving());
    EXPECT_TRUE(allPanelsTouchable());
    EXPECT_TRUE(HeadlessHost::isEffectivelyVisible(host.find("Panel_TouchEnabled")));
    tapStation(1);
    EXPECT_FALSE(car->isDriving());
    host.advance(0.5);
    EXPECT_FALSE(HeadlessHost::isEffectivelyVisible(host.find("Panel_TouchEnabled")));
    tapStation(1);
    EXPECT_TRUE(car->isDriving());
}

// --- the demands of the first cars -------------------------------------------------------------

TEST_F(HallTest, TheFirstServedCarsUseDemandsZeroToFourAndASentAwayCarIsNotCounted) {
    // Each demand names a station of its own, so the car shows which demand it came from.
    demand(3)->setModules({4});
    demand(3)->setRandom({1});
    demand(4)->setModules({6});
    demand(4)->setRandom({1});
    const struct {
        const char* what;
        std::vector<int> stations;
        bool sendAway;
        bool flagAfter;
    } cars[] = {
        {"first car: demand 0", {1}, false, false},
        {"after one served: demand 1", {2}, true, false},
        {"a sent-away car does not count: demand 1 again", {2}, false, false},
        {"after two: demand 2", {3}, false, false},
        {"after three: demand 3, and the flag is saved", {4}, false, true},
        {"after four: demand 4", {6}, false, true},
    };
    int served = 0;
    for (const auto& c : cars) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(waitForWaitingCar());
        CarArmature* car = currentCar();
        EXPECT_EQ(stationIds(car), c.stations);
        EXPECT_EQ(SaveManage::getInstance()->getBoolSave(SAVE_ID_BOOL_IS_OVER_CAR_CONTROL, false),
                  c.flagAfter);
        if (c.sendAway) {
            const int denied = eventsSent("hall_deny_car");
            ASSERT_TRUE(host.tap(car->awayButton()));
            EXPECT_EQ(posts("ENotify_DenyCar"), 1);
            EXPECT_EQ(eventsSent("hall_deny_car"), denied + 1);
        } else {
            // The station's bill, as it closes.
            e2d::Notifications::instance().post("ENotify_ResetModule");
            ++served;
        }
        EXPECT_EQ(hall->servedCars(), served);
        EXPECT_TRUE(hall->isCarDue());
        EXPECT_LE(carsInHall(), 3) << "cars that have driven off leave the panel";
    }
    EXPECT_EQ(e2d::Store::readDisk(host.storeFile()).at("SAVE_ID_BOOL_IS_OVER_CAR_CONTROL"), "bool:true");
}

TEST_F(HallTest, ANewGameSceneCountsFromZeroButTheSavedFlagKeepsDemandFour) {
    ASSERT_TRUE(waitForWaitingCar());
    SaveManage::getInstance()->setBoolSave(SAVE_ID_BOOL_IS_OVER_CAR_CONTROL, true);
    demand(4)->setModules({5});
    demand(4)->setRandom({1});

    // Yes on message 10 leads to the title, and the title to a new game.
    e2d::Engine::instance().replaceScene(HomeForm::scene());
    host.step(2);
    EXPECT_EQ(currentCar(), nullptr) << "the car went with its hall";
    scene = enterGame(host);
    ASSERT_NE(scene, nullptr);
    hall = scene->hall();
    EXPECT_EQ(hall->servedCars(), 0);
    ASSERT_TRUE(waitForWaitingCar());
    EXPECT_EQ(stationIds(currentCar()), std::vector<int>{5});
}

// --- the station draw --------------------------------------------------------------------------

TEST_F(HallTest, TheStationCountFollowsTheSharesAndTheDrawsKeepTheirOrderWithoutRepeats) {
    ASSERT_TRUE(waitForWaitingCar());
    demand(0)->setModules({1, 2, 3, 4, 5, 6});
    demand(0)->setRandom({0.5f, 0.3f, 0.2f});
    const struct {
        const char* what;
        int v;
        std::vector<int> draws;
        std::vector<int> stations;
    } cases[] = {
        {"v 1: the first slot, one draw", 1, {4}, {5}},
        {"v 50: still the first slot", 50, {1}, {2}},
        {"v 51: the second slot, two draws", 51, {5, 0}, {6, 1}},
        {"v 80: the second slot's top", 80, {2, 3}, {3, 4}},
        {"v 100: the third slot, three draws in draw order", 100, {2, 0, 1}, {3, 1, 2}},
        {"v 100 with a repeated draw: two stations", 100, {0, 0, 2}, {1, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        e2d::RandomScript::set(carDraw(c.v, c.draws));
        hall->createCars();
        EXPECT_EQ(stationIds(hall->car()), c.stations);
        EXPECT_EQ(e2d::RandomScript::remaining(), 0u);
    }
}

class OverCarControlTest : public HallTest {
  protected:
    OverCarControlTest() : HallTest(device().presetBool("SAVE_ID_BOOL_IS_OVER_CAR_CONTROL", true)) {}
};

TEST_F(OverCarControlTest, TheMixRuleRejectsRepeatedKindsAndKeepsItsCounters) {
    // Demand 4: v up to 40 gives one station, 41 to 70 two.
    const std::vector<int> basic = carDraw(1, {0});      // washing
    const std::vector<int> mixed = carDraw(41, {0, 3});  // washing and tyres
    const std::vector<int> other = carDraw(1, {3});      // tyres
    e2d::RandomScript::set(basic);
    ASSERT_TRUE(waitForWaitingCar());
    EXPECT_EQ(stationIds(currentCar()), std::vector<int>{1});
    EXPECT_EQ(hall->basicStreak(), 1);
    EXPECT_EQ(hall->otherStreak(), 0);

    // The next car: mixed (rejected: basic 2, other 1), other-only (rejected: other 2, basic 0),
    // then basic-only (taken: basic 1, other 0).
    std::vector<int> values{0};  // the wait: 2 s
    for (const auto* draw : {&mixed, &other, &basic}) values.insert(values.end(), draw->begin(), draw->end());
    e2d::RandomScript::set(values);
    e2d::Notifications::instance().post("ENotify_ResetModule");
    ASSERT_TRUE(waitForWaitingCar());
    EXPECT_EQ(e2d::RandomScript::remaining(), 0u);
    EXPECT_EQ(stationIds(currentCar()), std::vector<int>{1});
    EXPECT_EQ(hall->basicStreak(), 1);
    EXPECT_EQ(hall->otherStreak(), 0);
}

TEST_F(OverCarControlTest, ADemandThatAlwaysGivesTheSameKindEndsAfterAHundredDraws) {
    demand(4)->setModules({1});
    demand(4)->setRandom({1});
    ASSERT_TRUE(waitForWaitingCar());
    EXPECT_EQ(hall->basicStreak(), 1);

    e2d::LogCapture::clear();
    e2d::Notifications::instance().post("ENotify_ResetModule");
    ASSERT_TRUE(waitForWaitingCar());
    EXPECT_EQ(stationIds(currentCar()), std::vector<int>{1}) << "the last draw is taken";
    EXPECT_EQ(hall->basicStreak(), 1 + HallForm::kMaxDraws) << "every draw counted once";
    EXPECT_TRUE(e2d::LogCapture::contains("100 station lists rejected by the mix rule"));
}

// --- guards ------------------------------------------------------------------------------------

TEST_F(HallTest, ACoveredHallThatComesBackWhileACarIsDueBringsOnlyThatCar) {
    const struct {
        const char* what;
        bool afterFirstCar;
    } cases[] = {{"the first car is due", false}, {"the next car is due", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The car of the first case waits by now; its bill closes.
        if (c.afterFirstCar) e2d::Notifications::instance().post("ENotify_ResetModule");
        ASSERT_TRUE(hall->isCarDue());
        CarArmature* before = currentCar();
        // A mini game over the scene and back.
        e2d::Engine::instance().pushScene(e2d::Scene::create());
        host.step(3);
        e2d::Engine::instance().popScene();
        host.step(3);
        EXPECT_EQ(currentCar(), before) << "the due car has not come yet";
        const int ready = posts("ENotify_ReadyForEnter");
        host.advance(12);
        EXPECT_EQ(posts("ENotify_ReadyForEnter"), ready + 1) << "one car";
        EXPECT_NE(currentCar(), before);
        EXPECT_FALSE(hall->isCarDue());
    }
}

TEST_F(HallTest, TheCarLeavesThePlayerWhenItsGameSceneGoes) {
    ASSERT_TRUE(waitForWaitingCar());
    ASSERT_NE(currentCar(), nullptr);
    e2d::Engine::instance().replaceScene(HomeForm::scene());
    host.step(2);
    EXPECT_EQ(currentCar(), nullptr);
    // A notification of the old loop finds nobody listening, and no car comes of it.
    for (const char* name : {"ENotify_ResetModule", "ENotify_ReadyForEnter"})
        EXPECT_EQ(e2d::Notifications::instance().observerCount(name), 0) << name;
    e2d::Notifications::instance().post("ENotify_ResetModule");
    e2d::Notifications::instance().post("ENotify_ReadyForEnter");
    host.advance(12);
    EXPECT_EQ(currentCar(), nullptr);
}

class NewDayTest : public HallTest {
  protected:
    // Last signed in on 3 March, the day before the host's default date.
    NewDayTest() : HallTest(device().presetInt("Enum_SaveID_LoginDate", 3)) {}
};

Form* loginReward() {
    return UIManager::getInstance()->findForm(WINDOW_ID_LOGIN_REWARD);
}

TEST_F(NewDayTest, TheLoginRewardOpensAfterTheFirstCarOnlyOnANewDay) {
    ASSERT_TRUE(waitForWaitingCar());
    ASSERT_NE(loginReward(), nullptr);
    host.advance(0.6);
    ASSERT_TRUE(host.tap(HeadlessHost::findIn(loginReward(), "Btn_Close")));
    host.advance(0.5);
    EXPECT_EQ(loginReward(), nullptr);
    e2d::Notifications::instance().post("ENotify_ResetModule");
    ASSERT_TRUE(waitForWaitingCar());
    EXPECT_EQ(loginReward(), nullptr) << "not after later cars";
}

TEST_F(HallTest, NoLoginRewardOnTheDayItWasClaimed) {
    ASSERT_TRUE(waitForWaitingCar());
    EXPECT_EQ(loginReward(), nullptr);
}

// --- missing records ---------------------------------------------------------------------------

struct MissingRecords {
    const char* what;
    const char* fixture;  // a folder of tables in front of the game's own, or ""
    const char* log;
};

class MissingRecordsTest : public HallTest, public ::testing::WithParamInterface<MissingRecords> {
  protected:
    void beforeTheGame() override {
        if (*GetParam().fixture)
            e2d::Files::instance().addSearchPath(std::string(E2D_FIXTURES) + "/" + GetParam().fixture, true);
    }
};

TEST_P(MissingRecordsTest, NoCarComesAndTheHallStaysUsable) {
    if (!*GetParam().fixture) demand(0)->setRandom({0});  // no slot ever holds v
    host.advance(3);
    EXPECT_EQ(currentCar(), nullptr);
    EXPECT_EQ(carsInHall(), 0);
    EXPECT_TRUE(e2d::LogCapture::contains(GetParam().log)) << GetParam().what;
    EXPECT_FALSE(hall->isCarDue());

    // The loop's notifications find no car and change nothing.
    for (const char* name : {"ENotify_ReadyForEnter", "ENotify_ArrivedModule", "ENotify_ResetModule",
                             "ENotify_FinishServices", "ENotify_DenyCar"})
        e2d::Notifications::instance().post(name);
    EXPECT_FALSE(anyPanelTouchable());
    EXPECT_EQ(hall->servedCars(), 0);
    EXPECT_EQ(UIManager::getInstance()->findForm(WINDOW_ID_MODULE_SHOW), nullptr);
    EXPECT_EQ(scene->getCurrentForm(), WINDOW_ID_HALL);

    // The rest of the game goes on: a station and back.
    scene->showWinForm(WINDOW_ID_SPRAY);
    host.advance(2.5);
    scene->showWinForm(WINDOW_ID_HALL);
    EXPECT_EQ(hall->parent(), scene);
    host.advance(6);
    EXPECT_EQ(currentCar(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, MissingRecordsTest,
    ::testing::Values(MissingRecords{"no car models", "no_cars", "no car model to draw from"},
                      MissingRecords{"no colours", "no_colours", "no car colour to draw from"},
                      MissingRecords{"no demands", "no_demands", "no demand 0 in the table"},
                      MissingRecords{"a demand that never yields a station", "",
                                     "100 draws gave no station"}),
    [](const ::testing::TestParamInfo<MissingRecords>& p) {
        return *p.param.fixture ? std::string(p.param.fixture) : std::string("no_station");
    });

}  // namespace
}  // namespace halltest
