/*
 * Shows a car with its request bubble and face, and moves it past the stations in StationList,
 * reporting progress through notifications. create() loads the layout and starts the drive in,
 * which ends in readyForEnter(). From there the owner calls runToModule() to reach the station and
 * ready() to step to the next one, until hasStation() fails and finish() runs. Leaving is a
 * separate step, startGoBack(), which sendAway() also uses. StationList must be filled before the
 * drive in ends, or the car finishes at once. Movement goes through drive(), which allows one
 * drive at a time.
 */
#include "game/CarArmature.h"

#include <cmath>

#include "core/LayoutFiles.h"
#include "core/NotifyNames.h"
#include "core/SoundIds.h"
#include "core/SoundManage.h"
#include "data/Car.h"
#include "data/Module.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Notifications.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/Timeline.h"
#include "engine/scene/Engine.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Widget.h"

namespace {
constexpr int kLayoutZOrder = 1;
// Marks the movement action, so that drive() can replace it and isDriving() can find it among
// other actions on this node.
constexpr int kDriveTag = 0x0CA5;

float windowWidth() {
    return e2d::Engine::instance().winSize().width;
}

void post(const char* name) {
    e2d::Notifications::instance().post(name);
}

void setPicture(e2d::Node* node, const std::string& path) {
    // A null node or one of another type fails the cast and is left alone, so optional layout
    // parts need no check by the caller.
    if (auto* picture = dynamic_cast<e2d::ui::ImageView*>(node)) picture->setPicture(path);
}
}  // namespace

// Returns null when init() or build() fails, after deleting the half-built object. On success the
// object is autoreleased, so the caller must not delete it.
CarArmature* CarArmature::create(::Car* car, e2d::Color3B bodyTint) {
    auto* armature = new CarArmature();
    if (!armature->init() || !armature->build(car, bodyTint)) {
        delete armature;
        return nullptr;
    }
    armature->autorelease();
    return armature;
}

CarArmature::~CarArmature() = default;

bool CarArmature::build(::Car* car, e2d::Color3B bodyTint) {
    // The member Car hides the class of the same name inside this class, hence ::Car for the type.
    Car = car;
    BodyTint = bodyTint;
    e2d::Node* root = e2d::LayoutReader::load(LayoutFile::kCar);
    if (!root) {
        e2d::logError("CarArmature: \"%s\" gave no layout", LayoutFile::kCar);
        return false;
    }
    addChild(root, kLayoutZOrder);

    carPanel_ = e2d::findByName(root, "Panel_Car");
    car0_ = e2d::findByName(root, "Img_Car0");
    car1_ = e2d::findByName(root, "Img_Car1");
    away_ = dynamic_cast<e2d::ui::Widget*>(e2d::findByName(root, "Btn_Away"));
    bubble_ = e2d::findByName(root, "Panel_Dialog");
    bubbleBg_ = e2d::findByName(bubble_, "Img_Dialogbg");
    icon_ = e2d::findByName(bubble_, "Img_Icon");
    face_ = e2d::findByName(root, "Panel_Dialog_0");
    sadFace_ = e2d::findByName(face_, "Img_Icon_0");
    happyFace_ = e2d::findByName(face_, "Img_Icon_1");
    // These three are used later without a null check, so the build fails without them. The
    // pictures and the button may be absent.
    if (!carPanel_ || !bubble_ || !face_) {
        e2d::logError("CarArmature: \"%s\" lacks Panel_Car, Panel_Dialog or Panel_Dialog_0",
                      LayoutFile::kCar);
        return false;
    }

    face_->setVisible(false);
    for (e2d::Node* picture : {car0_, car1_})
        if (auto* w = dynamic_cast<e2d::ui::Widget*>(picture)) w->setSizeFromPicture(true);

    playOnCar("stand", false);

    if (away_) {
        away_->onClick([this](e2d::ui::Widget*) { sendAway(); });
    } else {
        e2d::logError("CarArmature: \"%s\" has no Btn_Away; the car cannot be sent away", LayoutFile::kCar);
    }
    if (auto* bg = dynamic_cast<e2d::ui::Widget*>(bubbleBg_)) {
        bg->setTouchEnabled(true);
        // Back at a station the bubble floats over it: a tap there must still reach the station.
        bg->setSwallowsTouches(false);
    }

    // The drive's end callback shows the bubble, so it is hidden here for the length of the drive
    // in.
    runToReady();
    hideDialog();
    return true;
}

// --- pictures ---------------------------------------------------------------------------------

void CarArmature::fresh() {
    // A missing entry leaves the current picture in place.
    if (Car) {
        const std::vector<std::string> pics = Car->getPics();
        if (pics.size() >= 1) setPicture(car0_, pics[0]);
        if (pics.size() >= 2) setPicture(car1_, pics[1]);
    }
    refreshColor();
    if (!hasStation()) return;
    TargetModule = StationList[static_cast<std::size_t>(StationIndex)];
    if (!TargetModule) return;
    const std::vector<std::string> pics = TargetModule->getPic();
    // The bubble shows the second of the station's pictures, so a shorter list keeps the old icon.
    if (pics.size() >= 2) setPicture(icon_, pics[1]);
}

void CarArmature::refreshColor() {
    // The tint goes on Img_Car0 alone; Img_Car1 keeps its own colours.
    if (car0_) car0_->setColor(BodyTint);
}

// --- bubble and faces -------------------------------------------------------------------------

void CarArmature::showDialog() {
    bubble_->setVisible(true);
    if (!bubbleBg_) return;
    // Without this, a second call would run two endless loops on the same node. The scale of 0
    // makes the first round grow from nothing; later rounds start at 1.0 and last 3.95 seconds,
    // pause included.
    bubbleBg_->stopAllActions();
    bubbleBg_->setScale(0);
    bubbleBg_->runAction(e2d::RepeatForever::create(e2d::Sequence::create({
        e2d::ScaleTo::create(0.8f, 1.05f),
        e2d::ScaleTo::create(0.1f, 0.95f),
        e2d::ScaleTo::create(0.05f, 1.0f),
        e2d::Delay::create(3.0f),
    })));
}

void CarArmature::hideDialog() {
    bubble_->setVisible(false);
}

void CarArmature::showFaceDialog(bool happy) {
    // The panel stays up from here on; build() hides it once at the start.
    face_->setVisible(true);
    if (happyFace_) happyFace_->setVisible(happy);
    if (sadFace_) sadFace_->setVisible(!happy);
}

// --- drives -----------------------------------------------------------------------------------

bool CarArmature::hasStation() const {
    // A null entry counts as no station, so the round ends there even if more entries follow.
    return StationIndex >= 0 && static_cast<std::size_t>(StationIndex) < StationList.size() &&
           StationList[static_cast<std::size_t>(StationIndex)] != nullptr;
}

bool CarArmature::isDriving() const {
    return actionByTag(kDriveTag) != nullptr;
}

void CarArmature::playOnCar(const std::string& animation, bool loop) {
    // The old timeline must leave the panel before a new one replaces it, or both would animate
    // the same nodes.
    if (timeline_) carPanel_->stopAction(timeline_.get());
    timeline_ = e2d::Timeline::create(LayoutFile::kCar);
    if (!timeline_) return;
    carPanel_->runAction(timeline_.get());
    timeline_->play(animation, loop);
}

void CarArmature::drive(e2d::Vec2 target, float speed, const std::string& animation,
                        void (CarArmature::*onEnd)()) {
    // A stopped sequence does not reach its final call, so the onEnd of an interrupted drive is
    // dropped.
    stopActionByTag(kDriveTag);
    target_ = target;
    const e2d::Vec2 from = position();
    // Duration is distance over speed, so 600 units at speed 300 take 2 seconds. The speed must
    // not be 0.
    const float distance = std::hypot(target.x - from.x, target.y - from.y);
    playOnCar(animation, true);
    auto* move = e2d::Sequence::create({
        e2d::MoveTo::create(distance / speed, target),
        e2d::Call::create([this, onEnd] {
            // Comes before onEnd, which may lead to a new drive whose animation "stand" would
            // otherwise replace.
            endDrive();
            if (onEnd) (this->*onEnd)();
        }),
    });
    move->setTag(kDriveTag);
    runAction(move);
}

void CarArmature::endDrive() {
    if (!timeline_) return;
    timeline_->pause();
    timeline_->play("stand", false);
}

void CarArmature::runToReady() {
    const float w = windowWidth();
    // Starts left of the lane's origin: a window 960 wide gives x = -320.
    setPosition(-w / 3, kLaneY);
    drive(e2d::Vec2(0, kLaneY), kDriveInSpeed, "run", &CarArmature::readyForEnter);
}

void CarArmature::readyForEnter() {
    if (!hasStation()) {
        finish();
        return;
    }
    showDialog();
    post(Notify::kReadyForEnter);
}

void CarArmature::runToModule() {
    hideDialog();
    if (!hasStation()) {
        finish();
        return;
    }
    // Covers a first station for which fresh() has not been called yet.
    if (!TargetModule) TargetModule = StationList[static_cast<std::size_t>(StationIndex)];
    const e2d::Vec2 target = TargetModule->getCarPos();
    // A target to the right of the car plays "back"; one to the left or level plays "run".
    drive(target, kStationSpeed, target.x > positionX() ? "back" : "run", &CarArmature::arrivedModule);
}

void CarArmature::arrivedModule() {
    post(Notify::kArrivedModule);
}

void CarArmature::ready() {
    // With two stations, moving from index 1 to 2 leaves the list and finishes.
    ++StationIndex;
    if (!hasStation()) {
        finish();
        return;
    }
    showDialog();
    // Sets TargetModule to the new station before listeners hear that the car is ready.
    fresh();
    post(Notify::kReadyForEnter);
}

void CarArmature::finish() {
    showFaceDialog(true);
    post(Notify::kFinishServices);
    hideDialog();
}

void CarArmature::startGoBack() {
    hideDialog();
    // Goes half a window width beyond 1.0 and reports nothing on arrival.
    drive(e2d::Vec2(1.5f * windowWidth(), kLaneY), kDriveOffSpeed, "run", nullptr);
}

void CarArmature::sendAway() {
    SoundManage::getInstance()->playSound(SoundId::kButton, false, false);
    // Switched off at once, so a second tap cannot deny the same car again.
    away_->setTouchEnabled(false);
    showFaceDialog(false);
    post(Notify::kDenyCar);
    startGoBack();
}
