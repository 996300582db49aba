/*
 * Builds the station panels and runs the car loop from notifications: a delayed action draws a car
 * and puts it on the panel, the waiting car gets a jumping flag at its target, a tap on that panel
 * sends it there, and its arrival opens the station's window. Back from a station, the car moves
 * on to its next one or finishes, and a finished or denied car makes room for its successor.
 * Player's CurrentCar and CurrentModule carry the state between these steps, while car_ and
 * carLeaving_ tell whether a car is still being served. carLeaving_ has to be set before
 * scheduleCar runs, because that refuses while a car is served. During the first guide the loop is
 * started by firstGuidCallBack instead of createUI.
 */
#include "game/HallForm.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "core/GTools.h"
#include "core/LayoutFiles.h"
#include "core/NotifyNames.h"
#include "core/Permission.h"
#include "core/Player.h"
#include "core/SaveManage.h"
#include "core/SoundIds.h"
#include "core/SoundManage.h"
#include "data/ItemList.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Notifications.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/Timeline.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Widget.h"
#include "game/CarArmature.h"
#include "menus/LoginRewardForm.h"
#include "menus/NavMenuForm.h"
#include "platform/KivSDK.h"
#include "stations/ModuleShowForm.h"
#include "ui/EItemType.h"
#include "ui/ScreenHost.h"
#include "ui/UIGuideForm.h"
#include "ui/UIManager.h"
#include "ui/UnlockItemForm.h"

namespace {

constexpr const char* kLightParticle = "particle/effect_wancheng_light.plist";
constexpr const char* kStarParticle = "particle/effect_wancheng_star.plist";

constexpr int kLayoutZOrder = 0;
constexpr int kParticleZOrder = 100;

// Tags of the hall's own delayed actions.
constexpr int kNextCarTag = 0x4A11;
// Kept apart from kNextCarTag, so isCarDue has to look for both tags.
constexpr int kFirstCarTag = 0x4A12;
// Lets a pending flag show be cancelled before it makes a flag visible.
constexpr int kFlagShowTag = 0x4A13;

constexpr int kColourDecoration = 4;
constexpr int kPlateDecoration = 6;
// Both the cap of the controlled demands and the demand used once that control is over.
constexpr int kLastControlledDemand = 4;
// Added to the station's id to get its event: a car sent to station 3 reports event 5.
constexpr int kGoEventOffset = 2;
constexpr int kDenyEvent = 13;

// Null while no screen host is running, so callers test the result before use.
NavMenuForm* navMenu() {
    ScreenHost* host = ScreenHost::running();
    return host ? host->getNavForm() : nullptr;
}

// The cast gives null both when no guide is open and when the found form is of another type.
UIGuideForm* guideOverlay() {
    return dynamic_cast<UIGuideForm*>(UIManager::getInstance()->findForm(WINDOW_ID_GUIDE));
}

void playSound(int id) {
    SoundManage::getInstance()->playSound(id, false, false);
}

// An id without a record in the table is skipped silently.
void sendEvent(int id) {
    if (UmengEvent* event = ItemList::getInstance()->getUmengEventByID(id))
        KivSDK::getInstance()->showUmEvent(event->getEventId());
}

// Stations 1 and 2 are the basic ones of the mix rule.
bool isBasic(const Module* m) {
    return m->getID() == 1 || m->getID() == 2;
}

// A missing node or a file that gives no timeline just leaves the picture still. The timeline is
// attached to the node before it plays, and the last argument makes it loop.
void runTimeline(e2d::Node* node, const char* file, const char* animation) {
    if (!node) return;
    if (e2d::Timeline* timeline = e2d::Timeline::create(file)) {
        node->runAction(timeline);
        timeline->play(animation, true);
    }
}

}  // namespace

// The pointers are borrowed from the item tables and not owned. One draw is filled again on each
// attempt of createCars, and a plateId of 0 stands for no plate.
struct HallForm::CarDraw {
    Car* model = nullptr;
    int topPicIndex = 0;
    CarColor* colour = nullptr;
    int plateId = 0;
    std::vector<Module*> stations;
};

// A hall whose init fails is deleted here. A good one is autoreleased, so the caller has to add or
// retain it to keep it.
HallForm* HallForm::create() {
    auto* form = new HallForm();
    if (!form->init()) {
        delete form;
        return nullptr;
    }
    form->autorelease();
    return form;
}

// The callbacks capture this and are registered under this as their key, which is what the
// destructor uses to take them all off in one call.
HallForm::HallForm() : Form(WINDOW_ID_HALL) {
    e2d::Notifications& centre = e2d::Notifications::instance();
    centre.addObserver(this, Notify::kReadyForEnter, [this](e2d::Object* o) { carReadyForEnter(o); });
    centre.addObserver(this, Notify::kArrivedModule, [this](e2d::Object* o) { arrivedModule(o); });
    centre.addObserver(this, Notify::kDenyCar, [this](e2d::Object* o) { denyCar(o); });
    centre.addObserver(this, Notify::kFinishServices, [this](e2d::Object* o) { finishServices(o); });
    centre.addObserver(this, Notify::kResetModule, [this](e2d::Object* o) { resetCurModule(o); });
    centre.addObserver(this, Notify::kRefresh, [this](e2d::Object* o) { fresh(o); });
    centre.addObserver(this, Notify::kFirstGuide, [this](e2d::Object* o) { firstGuidCallBack(o); });
}

HallForm::~HallForm() {
    // Comes first so that no notification can reach a hall that is being taken apart.
    e2d::Notifications::instance().removeAllObservers(this);
    releaseCar();
}

void HallForm::releaseCar() {
    if (!car_) return;
    Player* player = Player::getInstance();
    // Has to happen while car_ still holds the car, or Player would be left pointing at a released
    // one. A CurrentCar that is not this hall's car is left alone.
    if (player->CurrentCar == car_.get()) player->CurrentCar = nullptr;
    car_.reset();
}

// The pending action itself is the record of a due car; there is no separate flag that could
// disagree with it when the action is dropped.
bool HallForm::isCarDue() const {
    return actionByTag(kNextCarTag) != nullptr || actionByTag(kFirstCarTag) != nullptr;
}

// Player and the hall must agree on the car, and it must not be leaving. A car that is driving off
// stays in car_ but no longer counts here, so its successor can be scheduled.
CarArmature* HallForm::servedCar() const {
    CarArmature* current = Player::getInstance()->CurrentCar;
    return current && current == car_.get() && !carLeaving_ ? current : nullptr;
}

// --- entering the scene ----------------------------------------------------------------------

void HallForm::onEnter() {
    Form::onEnter();
    // Stays true from the first scheduled car on, so later entries resume the loop instead of
    // building again. If the layout failed to load, root_ is still null and the next entry tries
    // once more.
    if (!isLoopStarted_) {
        Player::getInstance()->reset();
        if (!root_) {
            // A new hall has no car yet, whatever an earlier game scene left behind.
            Player::getInstance()->CurrentCar = nullptr;
            createUI();
        } else if (SaveManage::getInstance()->getBoolSave(SAVE_ID_BOOL_IS_FIRST_GUID, false)) {
            // Built already and the guide still runs: point at the coin board again.
            if (NavMenuForm* nav = navMenu()) nav->showFirstGuid(e2d::Vec2(0, 0));
        }
    } else if (CarArmature* car = servedCar()) {
        // A colour picked while the car was in a station is applied on return. An id below 1
        // leaves the body tint as it is.
        Player* player = Player::getInstance();
        if (player->ColorDecorationId >= 1) {
            const std::vector<Decoration*> colours =
                ItemList::getInstance()->getDecorationByType(kColourDecoration, 0);
            for (std::size_t i = 0; i < colours.size(); ++i) {
                if (colours[i]->getID() != player->ColorDecorationId) continue;
                // The decoration's place in the list, counted from 1, is the id of the car colour:
                // the third colour decoration paints with car colour 3. The decoration's own id is
                // used just to find that place.
                if (CarColor* paint = ItemList::getInstance()->getCarColorByID(static_cast<int>(i) + 1)) {
                    car->BodyTint = paint->getColor();
                    car->refreshColor();
                }
                break;
            }
        }
        // A car still driving shows its bubble itself when it stops.
        if (!car->isDriving()) car->showDialog();
    } else {
        // No car is being served, so the wait for one starts here, as a call pending from before
        // may have been dropped with the scene. If one is still pending, scheduleCar refuses the
        // second.
        scheduleCar(static_cast<float>(GTools::getInstance()->random(2, 4)), false);
    }
    playAnimation();
    // Unlocks may have changed while the hall was away, so the lock pictures are set again on each
    // entry.
    fresh(nullptr);
}

// --- building --------------------------------------------------------------------------------

void HallForm::createUI() {
    root_ = e2d::LayoutReader::load(LayoutFile::kHall);
    if (!root_) {
        e2d::logError("HallForm: \"%s\" gave no layout; the hall stays empty and no car comes",
                      LayoutFile::kHall);
        return;
    }
    addChild(root_, kLayoutZOrder);

    GTools* tools = GTools::getInstance();
    const e2d::Size win = e2d::Engine::instance().winSize();
    if (e2d::Node* bg = getChildWidgetByName(root_, "Img_Bg")) {
        tools->autoLayoutNode(bg, 5);
        tools->layoutScale(bg);
        tools->coverWindow(bg);
    }
    // The wall's top and the floor run from edge to edge on any screen.
    for (const auto& [name, code] : {std::pair<const char*, int>{"Img_Decobg1", 8}, {"Img_Decobg2", 9}}) {
        e2d::Node* strip = getChildWidgetByName(root_, name);
        tools->autoLayoutNode(strip, code);
        tools->coverWindowWidth(strip);
    }
    if (e2d::Node* deco = getChildWidgetByName(root_, "Img_Decobg3")) {
        if (e2d::Node* parent = deco->parent()) {
            const e2d::Size size = parent->contentSize();
            // Centres the picture in its parent, with the parent's own scale taken into the size:
            // a parent 400 wide at scale 0.5 gives x = 100.
            deco->setPosition(size.width * 0.5f * parent->scaleX(), size.height * 0.5f * parent->scaleY());
        }
    }
    if (e2d::Node* modules = getChildWidgetByName(root_, "Panel_Modules")) {
        tools->autoLayoutNode(modules, 5);
        // Set after autoLayoutNode so that this x is the one that stays: 20 units right of the
        // window's middle.
        modules->setPositionX(win.width * 0.5f + 20);
    }
    carPanel_ = getChildWidgetByName(root_, "Panel_Car");
    if (carPanel_) {
        tools->autoLayoutNode(carPanel_, 5);
    } else {
        e2d::logError("HallForm: \"%s\" has no Panel_Car; no car can come", LayoutFile::kHall);
    }

    // The list holds just the panels found in the layout, so its index is not the station number;
    // code that needs the number reads the tag.
    modulePanels_.clear();
    for (int k = 1; k <= kStationCount; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "Panel_Module%d", k);
        auto* panel = dynamic_cast<e2d::ui::Widget*>(getChildWidgetByName(root_, name));
        if (!panel) {
            e2d::logError("HallForm: \"%s\" has no %s; that station is left out", LayoutFile::kHall, name);
            continue;
        }
        // The tag is the station's id. fresh, playAnimation, carReadyForEnter and onPanelClick all
        // match panels to stations through it.
        panel->setTag(k);
        // Taps stay off until a car waits; carReadyForEnter turns them on.
        panel->setTouchEnabled(false);
        panel->onClick([this](e2d::ui::Widget* w) { onPanelClick(w); });
        if (e2d::Node* flag = getChildWidgetByName(panel, "Img_Flag")) {
            // Remembers the flag's resting place, because the jump moves it and
            // restoreWidgetPosition has to bring it back.
            saveWidgetPosition(flag);
            flag->setVisible(false);
        }
        runLockShine(panel);
        modulePanels_.push_back(panel);
    }

    // With the guide running, this returns before isLoopStarted_ is set. That keeps onEnter
    // pointing at the coin board and leaves the first car to firstGuidCallBack.
    if (SaveManage::getInstance()->getBoolSave(SAVE_ID_BOOL_IS_FIRST_GUID, false)) {
        if (NavMenuForm* nav = navMenu()) nav->showFirstGuid(e2d::Vec2(0, 0));
        return;
    }
    // The first car comes after half a second and goes through firstCarCall, which also handles
    // the login reward.
    scheduleCar(0.5f, true);
    isLoopStarted_ = true;
}

void HallForm::runLockShine(e2d::Node* panel) {
    e2d::Node* lock = getChildWidgetByName(panel, "Img_Lock");
    runTimeline(getChildWidgetByName(lock, "FileNode_Lock"), LayoutFile::kLockShine, "animation0");
}

void HallForm::playAnimation() {
    static const char* const kFiles[] = {LayoutFile::kStationOpen4, LayoutFile::kStationOpen5,
                                         LayoutFile::kStationOpen6};
    static const char* const kNodes[] = {"FileNode_4", "FileNode_5", "FileNode_6"};
    for (e2d::ui::Widget* panel : modulePanels_) {
        const int k = panel->tag();
        // Stations 4 to 6 have idle animations; subtracting 4 gives the index into both tables, so
        // station 5 uses entry 1.
        if (k < 4 || k > 6) continue;
        e2d::Node* node = getChildWidgetByName(panel, kNodes[k - 4]);
        // A fresh timeline replaces the one before, which the scene's clean-up may have stopped.
        if (e2d::Timeline* old = e2d::Timeline::runningOn(node)) node->stopAction(old);
        runTimeline(node, kFiles[k - 4], "Idle");
    }
}

// A station counts as locked when its key has no permission and its lock type is not 0. Type 0 is
// open without a permission, and a missing record reads as unlocked.
bool HallForm::isLocked(const Module* module) const {
    return module && !Permission::getInstance()->getItemPermission(module->getKey()) &&
           module->getLockType() != 0;
}

void HallForm::fresh(e2d::Object*) {
    for (e2d::ui::Widget* panel : modulePanels_) {
        const bool locked = isLocked(ItemList::getInstance()->getModuleByID(panel->tag()));
        if (e2d::Node* lock = getChildWidgetByName(panel, "Img_Lock")) lock->setVisible(locked);
        if (e2d::Node* shade = getChildWidgetByName(panel, "Img_Sd")) shade->setVisible(locked);
    }
}

void HallForm::setPanelsTouch(bool on) {
    for (e2d::ui::Widget* panel : modulePanels_) panel->setTouchEnabled(on);
}

void HallForm::hideFlags() {
    // Without this, a show still waiting out its delay would bring a flag back after all had been
    // hidden.
    stopActionByTag(kFlagShowTag);
    for (e2d::ui::Widget* panel : modulePanels_)
        if (e2d::Node* flag = getChildWidgetByName(panel, "Img_Flag")) flag->setVisible(false);
}

// --- the next car ----------------------------------------------------------------------------

void HallForm::scheduleCar(float seconds, bool firstCar) {
    if (isCarDue()) {
        e2d::log("HallForm: a car is due already; no second one is scheduled");
        return;
    }
    // A leaving car does not block the next one, which is why finishServices and denyCar mark it
    // as leaving before they call this.
    if (servedCar()) {
        e2d::log("HallForm: a car is in the hall; no second one is scheduled");
        return;
    }
    e2d::Action* call = e2d::Sequence::create(
        {e2d::Delay::create(seconds),
         e2d::Call::create([this, firstCar] { firstCar ? firstCarCall() : createCars(); })});
    // The tag is what isCarDue finds while the delay runs.
    call->setTag(firstCar ? kFirstCarTag : kNextCarTag);
    runAction(call);
}

void HallForm::firstCarCall() {
    createCars();
    // A third day's egg left unopened by the last game comes first; the day's reward waits.
    if (LoginRewardForm::deliverPendingEgg()) return;
    if (GTools::getInstance()->isNewDay()) showLoginReward();
}

void HallForm::showLoginReward() {
    if (LoginRewardForm* reward = LoginRewardForm::create()) {
        reward->show();
    } else {
        e2d::logError("HallForm: a new day, but the login reward could not be built");
    }
}

// The guide's counterpart to the end of createUI: it schedules the first car and marks the loop as
// started, so later entries take the normal path. A repeated call adds no car while one is due or
// being served.
void HallForm::firstGuidCallBack(e2d::Object*) {
    scheduleCar(2.0f, true);
    isLoopStarted_ = true;
    if (NavMenuForm* nav = navMenu()) {
        nav->showAdPanelWith(1);
        nav->setMenuEnabled();
    }
    if (UIGuideForm* guide = guideOverlay()) guide->setZOrder(2);
}

// An empty station list is still a successful draw and returns true; createCars then draws again.
// False means that another draw is pointless, and it ends the attempt.
bool HallForm::drawCar(CarDraw& draw) {
    ItemList* items = ItemList::getInstance();
    GTools* tools = GTools::getInstance();
    SaveManage* save = SaveManage::getInstance();

    const int models = static_cast<int>(items->getCarList().size());
    draw.model = items->getCarByID(tools->random(1, models));
    if (!draw.model) {
        e2d::logWarning("HallForm: no car model to draw from (%d in the table); no car comes", models);
        return false;
    }
    draw.topPicIndex = tools->random(0, static_cast<int>(draw.model->getTopPic().size()));

    const int colours = static_cast<int>(items->getCarColorList().size());
    draw.colour = items->getCarColorByID(tools->random(1, colours));
    if (!draw.colour) {
        e2d::logWarning("HallForm: no car colour to draw from (%d in the table); no car comes", colours);
        return false;
    }

    const std::vector<Decoration*> plates = items->getDecorationByType(kPlateDecoration, 0);
    const int plate = tools->random(0, static_cast<int>(plates.size()));
    // Unlike a missing model or colour, a missing plate does not stop the car; it just goes
    // without one.
    draw.plateId = plates.empty() ? 0 : plates[static_cast<std::size_t>(plate)]->getID();
    if (plates.empty()) e2d::logWarning("HallForm: no number plate in the decorations; the car has none");

    int demandId = kLastControlledDemand;
    if (!save->getBoolSave(SAVE_ID_BOOL_IS_OVER_CAR_CONTROL, false)) {
        const int m = std::min(servedCars_, kLastControlledDemand);
        // The first cars follow a fixed order: with 0, 1 or 2 cars served the demand has that same
        // id. At 3, demand 3 is used and the saved flag ends the control, so draws after that use
        // demand 4. The flag is set inside the draw, so createCars already applies the mix rule to
        // this list.
        if (m >= 3) {
            save->setBoolSave(SAVE_ID_BOOL_IS_OVER_CAR_CONTROL, true);
            demandId = m;
        } else {
            demandId = servedCars_;
        }
    }
    Demand* demand = items->getDemandByID(demandId);
    if (!demand) {
        e2d::logWarning("HallForm: no demand %d in the table; no car comes", demandId);
        return false;
    }

    // How many stations: the slot whose share of 1..100 holds v.
    const int v = tools->random(1, 100);
    const std::vector<float> shares = demand->getRandom();
    const std::vector<int> pool = demand->getModules();
    int chosen = -1;
    int bound = 0;
    for (std::size_t j = 0; j < shares.size(); ++j) {
        const int lower = bound;
        // The bounds add up slot by slot. Shares of 0.5, 0.25 and 0.25 give 50, 75 and 100, so v =
        // 60 falls in slot 1, between 50 and 75.
        bound = static_cast<int>(shares[j] * 100.0f + static_cast<float>(bound));
        if (lower < v && v <= bound) {
            chosen = static_cast<int>(j);
            break;
        }
    }
    draw.stations.clear();
    // v can lie above the last bound when the shares add up to less than 1, and the chosen slot
    // can lie past the pool. Both leave the list empty.
    if (chosen < 0 || static_cast<std::size_t>(chosen) >= pool.size()) return true;
    // The pool is read in two ways: its entry at the chosen slot is the number of picks, and its
    // entries are also the station ids picked from below.
    const int count = pool[static_cast<std::size_t>(chosen)];
    for (int i = 0; i < count; ++i) {
        const int id = pool[static_cast<std::size_t>(tools->random(0, static_cast<int>(pool.size())))];
        Module* m = items->getModuleByID(id);
        if (!m) continue;
        const bool listed = std::any_of(draw.stations.begin(), draw.stations.end(),
                                        [id](const Module* s) { return s->getID() == id; });
        // Repeated ids are dropped and not drawn again, so the list can be shorter than count:
        // picks 2, 5, 2 give stations 2 and 5.
        if (!listed) draw.stations.push_back(m);
    }
    return true;
}

// Counts streaks over the lists it is shown, rejected ones included. Two all-basic lists in a row
// take basicStreak_ to 1 and then 2, so the second is rejected; a list with no basic station then
// sets it to 0, has otherStreak_ at 1 and passes.
bool HallForm::rejectedByMix(const std::vector<Module*>& stations) {
    if (stations.empty()) return false;
    const bool anyBasic = std::any_of(stations.begin(), stations.end(), isBasic);
    const bool allBasic = std::all_of(stations.begin(), stations.end(), isBasic);
    if (allBasic) {
        ++basicStreak_;
        otherStreak_ = 0;
    } else if (!anyBasic) {
        ++otherStreak_;
        basicStreak_ = 0;
    } else {
        // A mixed list raises both streaks and resets neither, so it passes just when both stood
        // at 0.
        ++basicStreak_;
        ++otherStreak_;
    }
    return basicStreak_ > 1 || otherStreak_ >= 2;
}

// Draws until a list is usable, then swaps the new car in. The old car is not touched until the
// new one has been built, so a failed draw changes neither car_ nor CurrentCar.
void HallForm::createCars() {
    if (!carPanel_) {
        e2d::log("HallForm: no car panel; no car comes");
        return;
    }
    CarDraw draw;
    for (int n = 1;; ++n) {
        if (!drawCar(draw)) return;
        const bool last = n >= kMaxDraws;
        if (draw.stations.empty()) {
            // An empty list is not passed to the mix rule and does not change the streaks, but it
            // does use up one of the draws.
            if (!last) continue;
            e2d::log("HallForm: %d draws gave no station; no car comes", n);
            return;
        }
        // While the first cars are still controlled the mix rule is skipped, and the streaks stay
        // as they are.
        if (!SaveManage::getInstance()->getBoolSave(SAVE_ID_BOOL_IS_OVER_CAR_CONTROL, false)) break;
        if (!rejectedByMix(draw.stations)) break;
        if (last) {
            e2d::log("HallForm: %d station lists rejected by the mix rule; the last one is taken", n);
            break;
        }
    }

    CarArmature* car = CarArmature::create(draw.model, draw.colour->getColor());
    if (!car) {
        e2d::logError("HallForm: the car could not be built; no car comes");
        return;
    }
    car->CodeDecorationId = draw.plateId;
    car->TopPicIndex = draw.topPicIndex;
    car->StationList = draw.stations;

    // Runs before releaseCar because it asks servedCar which child to keep, and that needs car_
    // and CurrentCar still in place.
    dropDepartedCars();
    releaseCar();
    carPanel_->addChild(car);
    // Called once the plate, the top picture and the station list are set, since fresh shows the
    // car from these fields.
    car->fresh();
    car_ = car;
    // Has to be cleared for the new car, or servedCar would treat it as already gone.
    carLeaving_ = false;
    Player::getInstance()->CurrentCar = car;
}

void HallForm::dropDepartedCars() {
    // Copied: removal changes the panel's children.
    const std::vector<e2d::Node*> children = carPanel_->children();
    for (e2d::Node* child : children) {
        auto* car = dynamic_cast<CarArmature*>(child);
        // A car still driving off is left to finish its way; it is removed when a later car is
        // made.
        if (car && car != servedCar() && !car->isDriving()) car->removeFromParent();
    }
}

// --- the car loop ----------------------------------------------------------------------------

void HallForm::carReadyForEnter(e2d::Object*) {
    // Prepares the panels for the stop: old flags and shines are cleared, the target's flag is set
    // to appear, and taps are turned on.
    CarArmature* car = Player::getInstance()->CurrentCar;
    if (!car) return;
    stopActionByTag(kFlagShowTag);
    for (e2d::ui::Widget* panel : modulePanels_) {
        e2d::Node* lock = getChildWidgetByName(panel, "Img_Lock");
        if (lock) lock->stopAllActions();
        if (e2d::Node* shine = getChildWidgetByName(lock, "FileNode_Lock")) shine->stopAllActions();
        runLockShine(panel);
        if (e2d::Node* flag = getChildWidgetByName(panel, "Img_Flag")) {
            flag->setVisible(false);
            // The endless jump has to end before the flag is moved home, or it would go on
            // shifting it.
            flag->stopAllActions();
            restoreWidgetPosition(flag, 0.2f);
        }
    }

    // Tags run from 1 to 6, so -1 matches no panel: a car without a target gets no flag, and
    // CurrentModule is left as it was.
    const int target = car->TargetModule ? car->TargetModule->getID() : -1;
    for (e2d::ui::Widget* panel : modulePanels_) {
        if (panel->tag() != target) continue;
        // onPanelClick compares the tapped panel with this station, and arrivedModule opens its
        // window.
        Player::getInstance()->CurrentModule = car->TargetModule;
        playSound(SoundId::kCarWait);
        e2d::Node* flag = getChildWidgetByName(panel, "Img_Flag");
        if (!flag) break;
        // The half second outlasts the 0.2 s move home above. The flag is then put exactly in
        // place before it shows and starts to jump.
        e2d::Action* show =
            e2d::Sequence::create({e2d::Delay::create(0.5f), e2d::Call::create([this, flag] {
                                       flag->stopAllActions();
                                       restoreWidgetPosition(flag, 0);
                                       flag->setVisible(true);
                                       // Each jump has an offset of zero, so it ends where it
                                       // began and the flag does not drift over endless repeats.
                                       flag->runAction(e2d::RepeatForever::create(
                                           e2d::JumpBy::create(1.0f, e2d::Vec2(0, 0), 10, 3)));
                                   })});
        show->setTag(kFlagShowTag);
        runAction(show);
        break;
    }
    // All panels take taps, not just the target's, so that a locked station can be tapped to open
    // its unlock dialog.
    setPanelsTouch(true);
}

void HallForm::onPanelClick(e2d::ui::Widget* panel) {
    if (NavMenuForm* nav = navMenu()) nav->showTouchEnabledDelay(0.5f);
    Module* m = ItemList::getInstance()->getModuleByID(panel->tag());
    if (!m) return;

    // Checked before the car, so the unlock dialog opens even when no car is waiting or the car
    // wants another station.
    if (isLocked(m)) {
        if (UnlockItemForm* dialog = UnlockItemForm::create()) {
            dialog->setItemId(m->getID());
            dialog->setItemType(0);
            dialog->setItemCategory(ITEM_TYPE_PROPS);
            dialog->show();
        }
        return;
    }

    Player* player = Player::getInstance();
    CarArmature* car = player->CurrentCar;
    // A tap on a station the car did not ask for is ignored, and the panels stay open to taps.
    if (!car || !player->CurrentModule || m->getID() != player->CurrentModule->getID()) return;

    // Turned off before the drive starts, so a second tap cannot send the car again.
    setPanelsTouch(false);
    if (UIGuideForm* guide = guideOverlay()) guide->autoHideGuide();
    playSound(SoundId::kStationChosen);
    // Half the panel's drawn height above its reference point: a height of 200 at scale 0.5 adds
    // 50. The sum is in world space and is converted below because the particles become children
    // of the hall.
    const e2d::Vec2 world = GTools::getInstance()->toWorldPoint(panel) +
                            e2d::Vec2(0, panel->contentSize().height * 0.5f * panel->scaleY());
    const e2d::Vec2 at = toLocal(world);
    addParticleOnNode(kLightParticle, this, at, kParticleZOrder);
    addParticleOnNode(kStarParticle, this, at, kParticleZOrder);
    car->runToModule();
    sendEvent(m->getID() + kGoEventOffset);
}

void HallForm::arrivedModule(e2d::Object*) {
    playSound(SoundId::kCarArrive);
    Module* m = Player::getInstance()->CurrentModule;
    if (!m) {
        e2d::log("HallForm: the car arrived, but no station is current; nothing opens");
        return;
    }
    const std::vector<std::string> pics = m->getPic();
    ModuleShowForm* show = ModuleShowForm::create(pics.empty() ? std::string() : pics[0]);
    if (!show) {
        e2d::log("HallForm: no station picture pop-up; station %d opens at once", m->getID());
        if (ScreenHost* host = ScreenHost::running()) host->showWinForm(m->getWinID());
        return;
    }
    // Copied out so that the callback holds a plain number and does not need the station record
    // when it runs.
    const int window = m->getWinID();
    show->setCallback([window] {
        if (ScreenHost* host = ScreenHost::running()) host->showWinForm(window);
    });
    show->show();
}

void HallForm::resetCurModule(e2d::Object*) {
    // Comes before ready(), which can announce the car as waiting at its next station;
    // carReadyForEnter then turns taps back on, and a later switch-off would undo that.
    setPanelsTouch(false);
    hideFlags();
    // A car on its way out has no station left to be sent to.
    if (CarArmature* car = servedCar()) car->ready();
}

void HallForm::finishServices(e2d::Object*) {
    setPanelsTouch(false);
    CarArmature* car = Player::getInstance()->CurrentCar;
    if (!car) return;
    // A second notice for the same car would otherwise raise servedCars_ twice and skip one of the
    // controlled demands.
    if (car == car_.get() && carLeaving_) {
        e2d::log("HallForm: the car has finished already; it is not counted again");
        return;
    }
    ++servedCars_;
    playSound(SoundId::kCarDone);
    car->startGoBack();
    // Set before scheduleCar, which would otherwise still see a served car and refuse the next
    // one.
    if (car == car_.get()) carLeaving_ = true;
    Player::getInstance()->reset();
    scheduleCar(static_cast<float>(GTools::getInstance()->random(2, 4)), false);
}

// A car sent away is not added to servedCars_, so during the controlled start the next car gets
// the same demand again.
void HallForm::denyCar(e2d::Object*) {
    setPanelsTouch(false);
    hideFlags();
    CarArmature* car = Player::getInstance()->CurrentCar;
    if (car) {
        if (car == car_.get()) carLeaving_ = true;
        Player::getInstance()->reset();
        scheduleCar(static_cast<float>(GTools::getInstance()->random(2, 4)), false);
    }
    // Reported even when there was no current car.
    sendEvent(kDenyEvent);
}
