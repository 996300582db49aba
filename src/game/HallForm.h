#pragma once
// The service hall (window 7): six station panels, one car at a time, and the loop that brings
// each car, sends it from station to station and calls the next one. The game scene makes the hall
// once and keeps it, so the car, the counters and the panels outlive every station visit. All the
// hall reacts to comes as notifications; all its delayed work runs as actions of the hall itself,
// so it is dropped when a station takes the hall off the scene and waits while a mini game covers
// it.
//
// Rules the hall keeps beyond the plain loop:
// - Player's CurrentCar only ever names a car of this hall that still exists; the hall holds its
//   car and clears the field when it goes.
// - One car at a time: a car that is due, or one that is on its way, is never scheduled again.
// - A rejected station list is drawn again at most kMaxDraws times in all; the last draw is then
//   taken as it is.
// - A car is made only from records that exist: an empty car, colour or demand table, or draws
//   that never yield a station, bring no car (logged) and leave the hall as it is.

#include <vector>

#include "engine/base/Object.h"
#include "ui/Form.h"

class CarArmature;
class Module;

namespace e2d {
namespace ui {
class Widget;
}
}  // namespace e2d

class HallForm : public Form {
  public:
    static constexpr int kStationCount = 6;
    // Draws of one car's station list before the last one is taken whatever the mix rule says.
    static constexpr int kMaxDraws = 100;

    // A constructed and initialised hall, or null.
    static HallForm* create();
    ~HallForm() override;

    void onEnter() override;

    // Builds the hall from its layout: panels, locks, flags, and the guide or the first car.
    void createUI();
    // Draws and makes the next car (see the rules above).
    void createCars();
    // The idle animations of stations 4 to 6.
    void playAnimation();
    // Lock pictures by the stations' unlocks.
    void fresh(e2d::Object* sender);

    // The car loop's notifications.
    void carReadyForEnter(e2d::Object* sender);
    void arrivedModule(e2d::Object* sender);
    void denyCar(e2d::Object* sender);
    void finishServices(e2d::Object* sender);
    void resetCurModule(e2d::Object* sender);
    void firstGuidCallBack(e2d::Object* sender);

    // What the hall holds, for the game's readers and the tests.
    e2d::Node* root() const { return root_; }
    e2d::Node* carPanel() const { return carPanel_; }
    const std::vector<e2d::ui::Widget*>& modulePanels() const { return modulePanels_; }
    // The car this hall made last (still the current one until the next car replaces it).
    CarArmature* car() const { return car_.get(); }
    bool isLoopStarted() const { return isLoopStarted_; }
    int servedCars() const { return servedCars_; }
    int otherStreak() const { return otherStreak_; }
    int basicStreak() const { return basicStreak_; }
    // A next car is scheduled and has not come yet.
    bool isCarDue() const;

  protected:
    HallForm();

  private:
    // One draw of createCars, before the car is made.
    struct CarDraw;
    // Fills the draw from the tables; false (logged) when a record it needs is missing.
    bool drawCar(CarDraw& draw);
    // The station-mix rule on a drawn list: true when the list is rejected.
    bool rejectedByMix(const std::vector<Module*>& stations);

    // The next car after the seconds, unless one is due or on its way already. The first car of
    // the hall's life also opens the daily login reward.
    void scheduleCar(float seconds, bool firstCar);
    void firstCarCall();
    void showLoginReward();
    // The car of this hall that has not been told to leave, or null.
    CarArmature* servedCar() const;
    void onPanelClick(e2d::ui::Widget* panel);
    bool isLocked(const Module* module) const;
    void setPanelsTouch(bool on);
    // Every flag hidden with its pending show dropped.
    void hideFlags();
    void runLockShine(e2d::Node* panel);
    // Cars that have driven off, out of the panel.
    void dropDepartedCars();
    void releaseCar();

    e2d::Node* root_ = nullptr;
    e2d::Node* carPanel_ = nullptr;
    bool isLoopStarted_ = false;
    int servedCars_ = 0;
    std::vector<e2d::ui::Widget*> modulePanels_;
    int otherStreak_ = 0;
    int basicStreak_ = 0;

    // The current car, held so that Player's reference to it can never outlive it.
    e2d::Ref<CarArmature> car_;
    // The current car has finished or was sent away.
    bool carLeaving_ = false;
};
