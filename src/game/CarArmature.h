#pragma once
// The car of the service hall. It drives in from the left, waits with a bubble showing its next
// station, drives to that station when asked, waits again after each station and drives off to
// the right when none is left or when the child sends it away. It knows nothing of the hall: it
// posts "ENotify_ReadyForEnter", "ENotify_ArrivedModule", "ENotify_FinishServices" and
// "ENotify_DenyCar", and the hall and the stations read its fields.
//
// Positions are in the space of the node the car is added to (the hall's car panel). Every drive
// is a straight line at a constant speed, with "run" or "back" looping on "Panel_Car" and "stand"
// played once on arrival.
//
// A car with no station left is finished wherever it would reach for one (at the end of its
// drive-in, when told to drive on): happy face, "ENotify_FinishServices", and the hall sends it
// off. Sending the car away stops a drive under way, so a car sent away never arrives.

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

class Car;
class Module;

namespace e2d {
class Timeline;
namespace ui {
class Widget;
}
}  // namespace e2d

class CarArmature : public e2d::Node {
  public:
    static constexpr float kLaneY = 250;
    static constexpr float kDriveInSpeed = 100;
    static constexpr float kStationSpeed = 150;
    static constexpr float kDriveOffSpeed = 200;

    // A built car with its drive-in set up (it starts when the car enters the stage); null when
    // the layout cannot be built.
    static CarArmature* create(::Car* car, e2d::Color3B bodyTint);
    ~CarArmature() override;

    // The car pictures, the tint, the station at StationIndex and its bubble icon.
    void fresh();
    // Drives to the station in the bubble.
    void runToModule();
    // After a station's bill: on to the next station, or finished.
    void ready();
    // The bubble shown and its pulse (re)started.
    void showDialog();
    void showFaceDialog(bool happy);
    // Drives off to the right, stopping any drive under way.
    void startGoBack();
    void refreshColor();

    // The stations of this visit (records of ItemList, not owned), filled by the hall.
    std::vector<Module*> StationList;
    ::Car* Car = nullptr;
    int TopPicIndex = 0;
    // The number-plate decoration drawn for this car.
    int CodeDecorationId = 0;
    // The station in the bubble and the target of the next drive.
    Module* TargetModule = nullptr;
    e2d::Color3B BodyTint;
    int StationIndex = 0;

    // For the hall's tests and the host: the layout's widgets and what the car plays.
    e2d::Node* carPanel() const { return carPanel_; }
    e2d::Node* bubble() const { return bubble_; }
    e2d::Node* bubbleBackground() const { return bubbleBg_; }
    e2d::Node* facePanel() const { return face_; }
    e2d::ui::Widget* awayButton() const { return away_; }
    e2d::Timeline* timeline() const { return timeline_.get(); }
    // Where the drive under way ends (the last drive's end once it is over).
    e2d::Vec2 driveTarget() const { return target_; }
    bool isDriving() const;

  protected:
    CarArmature() = default;
    bool build(::Car* car, e2d::Color3B bodyTint);

  private:
    bool hasStation() const;
    void runToReady();
    void finish();
    void sendAway();
    // A straight drive at the speed with the looped animation; onEnd after "stand".
    void drive(e2d::Vec2 target, float speed, const std::string& animation, void (CarArmature::*onEnd)());
    void playOnCar(const std::string& animation, bool loop);
    void endDrive();
    void readyForEnter();
    void arrivedModule();
    void hideDialog();

    e2d::Node* carPanel_ = nullptr;
    e2d::Node* car0_ = nullptr;
    e2d::Node* car1_ = nullptr;
    e2d::ui::Widget* away_ = nullptr;
    e2d::Node* bubble_ = nullptr;
    e2d::Node* bubbleBg_ = nullptr;
    e2d::Node* icon_ = nullptr;
    e2d::Node* face_ = nullptr;
    e2d::Node* sadFace_ = nullptr;
    e2d::Node* happyFace_ = nullptr;
    e2d::Vec2 target_;
    // Owned by Panel_Car, which runs it; forgotten when a new one replaces it.
    // Held so a clean-up of the car panel, which stops and drops the timeline, leaves nothing dangling.
    e2d::Ref<e2d::Timeline> timeline_;
};
