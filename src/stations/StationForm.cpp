/*
 * Runs the parts of a station that the derived screens have in common, with createUI as the hook
 * where each one assembles its own. A list station goes from fillChoiceList to startIntroScroll,
 * whose last frame unlocks the entries and calls afterIntroScroll. A cleaning station loops from
 * startToolPhase through the touch handler and startPassUnderTool to phaseComplete, which hands
 * over to beginNextPhase after the tool has left. The flags dragging_ and busy_ tie these
 * together: the first holds hints back during a drag, the second admits one pass at a time.
 * Callbacks that may outlive the station keep its window id, not its pointer.
 */
#include "stations/StationForm.h"

#include "core/GTools.h"
#include "core/NotifyNames.h"
#include "core/Permission.h"
#include "core/Player.h"
#include "core/ResourceManager.h"
#include "core/SaveManage.h"
#include "core/SoundManage.h"
#include "data/Car.h"
#include "data/ItemList.h"
#include "data/Module.h"
#include "data/Props.h"
#include "data/ServiceItem.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Notifications.h"
#include "engine/layout/LayoutReader.h"
#include "engine/scene/Engine.h"
#include "engine/ui/ImageView.h"
#include "game/CarArmature.h"
#include "game/CarRender.h"
#include "menus/NavMenuForm.h"
#include "stations/CheckOutForm.h"
#include "ui/BuySuccessForm.h"
#include "ui/ListItemNode.h"
#include "ui/PropNode.h"
#include "ui/ScreenHost.h"
#include "ui/UIGuideForm.h"
#include "ui/UIManager.h"

namespace {

// Looked up again on each call, so no pointer to the overlay is kept; null when no guide window is
// found.
UIGuideForm* overlay() {
    return dynamic_cast<UIGuideForm*>(UIManager::getInstance()->findForm(WINDOW_ID_GUIDE));
}

e2d::Size windowSize() {
    return e2d::Engine::instance().winSize();
}

}  // namespace

// The flag and the delay are fixed here for the station's life. The observer captures this, so the
// destructor has to remove it before the object is gone.
StationForm::StationForm(WINDOW_ID id) : Form(id), guideFlag_(guideFlagOf(id)), hintDelay_(hintDelayOf(id)) {
    addVideoListener();
    e2d::Notifications::instance().addObserver(this, Notify::kRefresh,
                                               [this](e2d::Object* sender) { refresh(sender); });
}

StationForm::~StationForm() {
    removeVideoListener();
    e2d::Notifications::instance().removeObserver(this, Notify::kRefresh);
    ResourceManager::getInstance()->delayClearMemory();
}

bool StationForm::init() {
    if (!Form::init()) return false;
    // Called from here and not from the constructor, because during base construction a virtual
    // call would not reach the derived station's createUI.
    createUI();
    return true;
}

SAVE_ID StationForm::guideFlagOf(int windowId) {
    // An id outside the station range falls back to the first station's flag.
    if (windowId < WINDOW_ID_SPRAY || windowId > WINDOW_ID_COLOR_SELECT) return SAVE_ID_BOOL_IS_MODULE_GUID1;
    // The flags must stay consecutive and in window order in SAVE_ID: window 10 is two past window
    // 8, so it takes the flag two after SAVE_ID_BOOL_IS_MODULE_GUID1.
    return static_cast<SAVE_ID>(SAVE_ID_BOOL_IS_MODULE_GUID1 + (windowId - WINDOW_ID_SPRAY));
}

float StationForm::hintDelayOf(int windowId) {
    // The two drag-tool stations give the child a second to look first.
    return windowId == WINDOW_ID_INSIDE_CLEAN || windowId == WINDOW_ID_OUTSIDE_MAINTAIN ? 1.0f : 0.1f;
}

// --- services, sparkle, bill ------------------------------------------------------------------

void StationForm::finishService(int k) {
    Module* module = Player::getInstance()->CurrentModule;
    if (!module) {
        e2d::log("StationForm::finishService: no current station; step %d is not recorded", k);
        return;
    }
    const std::vector<int> services = module->getContainService();
    // k is a position in the station's service list, counted from 0, not a service id; the id is
    // read from the list below. A wrong k is logged and nothing is marked.
    if (k < 0 || static_cast<std::size_t>(k) >= services.size()) {
        e2d::logWarning("StationForm::finishService: station %d has no service %d", module->getID(), k);
        return;
    }
    ServiceItem* service = ItemList::getInstance()->getServiceItemByID(services[static_cast<std::size_t>(k)]);
    if (!service) {
        e2d::logWarning("StationForm::finishService: no service %d", services[static_cast<std::size_t>(k)]);
        return;
    }
    service->setIsFinish(true);
    Player::getInstance()->addService(service);
}

void StationForm::showSparkle(e2d::Node* element) {
    if (!element) return;
    const e2d::Vec2 at = GTools::getInstance()->toWorldPoint(element);
    // The form covers the window from its origin, so screen points are its own.
    const e2d::Vec2 local = toLocal(at);
    // The effects become children of the form, not of the element, so they play on when the
    // element is hidden or removed.
    addParticleOnNode(kSparkleLight, this, local, kSparkleZ);
    addParticleOnNode(kSparkleStar, this, local, kSparkleZ);
}

void StationForm::openBill() {
    // Cleared before the bill is built, so the hints stay off even if no bill can be made.
    SaveManage::getInstance()->setBoolSave(guideFlag_, false);
    CheckOutForm* bill = CheckOutForm::create();
    if (!bill) {
        e2d::log("StationForm::openBill: no bill could be built");
        return;
    }
    // The bill outlives this form: its close switches the scene away from it.
    bill->setCallback([](e2d::Node*) {
        // The hall is requested before kResetModule goes out. Without a running host the
        // notification is still posted.
        if (ScreenHost* host = ScreenHost::running()) host->showWinForm(WINDOW_ID_HALL);
        e2d::Notifications::instance().post(Notify::kResetModule);
    });
    bill->show();
}

NavMenuForm* StationForm::navMenu() {
    ScreenHost* host = ScreenHost::running();
    return host ? host->getNavForm() : nullptr;
}

void StationForm::showNextButton() {
    NavMenuForm* nav = navMenu();
    if (!nav) {
        e2d::log("StationForm: no navigation menu; Next cannot be shown");
        return;
    }
    nav->showNext(
        [id = getWindowId()] {
            if (auto* station = dynamic_cast<StationForm*>(UIManager::getInstance()->findForm(id)))
                station->openBill();
        },
        0);
}

// --- refresh and video unlock -----------------------------------------------------------------

void StationForm::refresh(e2d::Object*) {
    for (ListItemNode* entry : entries()) entry->refresh();
}

bool StationForm::videoItem(const std::string& key, std::string& picture, int& msgId) const {
    Props* prop = ItemList::getInstance()->getPropsByKey(key);
    if (!prop) return false;
    const std::vector<std::string> pictures = prop->getPic();
    // An item without pictures still counts as found, with an empty path, so its unlock goes
    // ahead. When the key names no item, picture and msgId are left untouched.
    picture = pictures.empty() ? std::string() : pictures.front();
    msgId = prop->getMsgId();
    return true;
}

void StationForm::finishVideoWatch(const std::string& key) {
    // The navigation menu's own video key names no list item, so it is passed over quietly instead
    // of being logged as unknown.
    if (key.empty() || key == kNavVideoKey) return;
    std::string picture;
    int msgId = 0;
    if (!videoItem(key, picture, msgId)) {
        e2d::logWarning("StationForm::finishVideoWatch: \"%s\" names no item", key.c_str());
        return;
    }
    // The unlock is recorded at once and only the pop-up waits: leaving the station during the
    // delay loses the pop-up, not the item.
    Permission::getInstance()->setVideoUnlock(key);
    delayExecute(this, kVideoRewardDelay, [id = getWindowId(), picture, msgId] {
        // The pop-up may outlive the station: its OK refreshes the station only while it is there.
        auto refreshStation = [id](BuySuccessForm*) {
            if (Form* station = UIManager::getInstance()->findForm(id)) station->refresh(nullptr);
        };
        BuySuccessForm* reward =
            BuySuccessForm::create(picture, e2d::ui::kPictureFile, 1.0f, msgId, refreshStation, 0);
        if (reward) reward->show();
    });
}

// --- the hint ---------------------------------------------------------------------------------

void StationForm::showGuide() {
    // The default is false, so a flag that was never saved means no hints.
    if (!SaveManage::getInstance()->getBoolSave(guideFlag_, false)) return;
    // A hint that comes due while the child holds the drag tool waits for the release: it would
    // point away from the work under the finger (and the dust hint stops the clouds' passes).
    if (dragging_) return;
    // Cancels a hint already waiting under the same key, so repeated calls restart the delay and
    // leave one hint pending.
    hideGuide();
    scheduleOnce([this](float) { onScheduleGuide(); }, hintDelay_, kGuideKey);
}

void StationForm::hideGuide() {
    // Both halves are needed: the hint may be on screen already, or still waiting on its timer.
    if (UIGuideForm* guide = overlay()) guide->autoHideGuide();
    unschedule(kGuideKey);
}

bool StationForm::isGuidePending() const {
    return isScheduled(kGuideKey);
}

void StationForm::guideClick(e2d::Vec2 point) {
    if (UIGuideForm* guide = overlay()) guide->showClick(point);
}

void StationForm::guideSlide(e2d::Vec2 from, e2d::Vec2 to) {
    if (UIGuideForm* guide = overlay()) guide->showSlideGuide(from, to);
}

bool StationForm::firstEntryPoint(e2d::Vec2& point) const {
    const std::vector<ListItemNode*> all = entries();
    // With an empty list point keeps its old value, so callers must test the result before using
    // it.
    if (all.empty()) return false;
    point = GTools::getInstance()->toWorldPoint(all.front());
    return true;
}

// --- the list ---------------------------------------------------------------------------------

bool StationForm::loadLayout(const char* path) {
    root_ = e2d::LayoutReader::load(path);
    if (!root_) {
        e2d::logError("StationForm: \"%s\" gave no layout; the station stays empty", path);
        return false;
    }
    addChild(root_);
    return true;
}

e2d::Node* StationForm::find(const char* name) const {
    e2d::Node* node = getChildWidgetByName(root_, name);
    // Logged only when there is a layout to search; loadLayout has already reported a missing one.
    if (!node && root_) e2d::logError("StationForm: the layout has no %s; it is left out", name);
    return node;
}

void StationForm::layoutBackground() {
    e2d::Node* background = find("Img_Bg");
    GTools::getInstance()->autoLayoutNode(background, 6);
    GTools::getInstance()->layoutScale(background);
    GTools::getInstance()->coverWindow(background);
}

void StationForm::buildCarPicture(e2d::Node* panel) {
    if (!panel) return;
    carPicture_ = CarRender::create();
    if (!carPicture_) {
        e2d::logError("StationForm: the car picture could not be built");
        return;
    }
    const e2d::Size size = panel->contentSize();
    carPicture_->setPosition(size.width * 0.5f * panel->scaleX(), size.height * 0.5f * panel->scaleY());
    panel->addChild(carPicture_);
    // From here on a missing hall car leaves the picture in the panel, just without a car.
    CarArmature* hallCar = Player::getInstance()->CurrentCar;
    if (!hallCar) {
        e2d::log("StationForm: no hall car; the car picture shows no car");
        return;
    }
    carPicture_->BodyTint = hallCar->BodyTint;
    carPicture_->TopPicIndex = hallCar->TopPicIndex;
    carPicture_->setModelID(hallCar->Car ? hallCar->Car->getID() : 0);
}

void StationForm::setUpChoiceList() {
    // A node of that name that is no ListView gives null here, and the list methods then do
    // nothing.
    choiceList_ = dynamic_cast<e2d::ui::ListView*>(find("ListView_Prop"));
    if (choiceList_) {
        choiceList_->setScrollBarShown(false);
        choiceList_->onScroll([this](e2d::ui::ListView* list, e2d::ui::ScrollEvent event) {
            onTouchScrollCallback(list, event);
        });
        // Hand scrolling stays off until the intro scroll ends, so a finger cannot work against
        // it.
        choiceList_->setTouchEnabled(false);
    }
    arrowUp_ = find("Img_To1");
    arrowDown_ = find("Img_To2");
    if (arrowUp_) arrowUp_->setVisible(false);
    if (arrowDown_) arrowDown_->setVisible(false);
}

std::vector<ListItemNode*> StationForm::entries() const {
    // A fresh vector of borrowed pointers, skipping items of other kinds. Take it again after
    // fillChoiceList, which empties the list first.
    std::vector<ListItemNode*> all;
    if (!choiceList_) return all;
    for (e2d::ui::Widget* item : choiceList_->items())
        if (auto* entry = dynamic_cast<ListItemNode*>(item)) all.push_back(entry);
    return all;
}

void StationForm::fillChoiceList(EItemType type, const std::vector<int>& ids,
                                 const std::function<void(ListItemNode*)>& setUp) {
    if (!choiceList_) return;
    choiceList_->clearItems();
    for (int id : ids) {
        ListItemNode* entry = ListItemNode::create(this, type, id, e2d::Size(kCellSize, kCellSize));
        if (!entry) {
            e2d::logWarning("StationForm: no list entry for item %d", id);
            // One entry that cannot be made is skipped and the rest are kept, so the list may be
            // shorter than ids.
            continue;
        }
        // The tag carries the item id and is set before setUp runs, so setUp can already read it.
        entry->setTag(id);
        if (setUp) setUp(entry);
        choiceList_->appendItem(entry);
    }
    choiceList_->relayout();
}

void StationForm::setEntriesTouchEnabled(bool on) {
    for (ListItemNode* entry : entries()) entry->ItemTouchEnabled = on;
}

void StationForm::startIntroScroll() {
    scrollPercent_ = 100;
    // Drops a scroll still running, so a restart begins again from 100 with a single schedule.
    unschedule(kScrollKey);
    schedule([this](float dt) { scrollList(dt); }, 0, kScrollKey);
}

void StationForm::scrollList(float) {
    // The step is per frame and ignores the elapsed time: 66 calls bring 100 down to 1, and the
    // 67th gives -0.5, which is set to 0 and ends the scroll. A lower frame rate makes the intro
    // longer.
    scrollPercent_ -= kScrollStep;
    if (scrollPercent_ <= 0) {
        scrollPercent_ = 0;
        unschedule(kScrollKey);
        setEntriesTouchEnabled(true);
        // Three entries keep the list fixed and both arrows hidden; with four it can be scrolled,
        // and only the down arrow shows because the list is at its top.
        if (choiceList_ && choiceList_->items().size() > kEntriesWithoutScroll) {
            choiceList_->setTouchEnabled(true);
            if (arrowUp_) arrowUp_->setVisible(false);
            if (arrowDown_) arrowDown_->setVisible(true);
        }
        afterIntroScroll();
    }
    // Runs on the final call too, after afterIntroScroll, so the list lands exactly on 0.
    if (choiceList_) choiceList_->scrollToPercent(scrollPercent_);
}

void StationForm::afterIntroScroll() {
    delayExecute(this, 0.5f, [this] { showGuide(); });
}

void StationForm::onTouchScrollCallback(e2d::ui::ListView*, e2d::ui::ScrollEvent event) {
    const bool atBottom = event == e2d::ui::ScrollEvent::BOUNCE_BOTTOM;
    const bool atTop = event == e2d::ui::ScrollEvent::BOUNCE_TOP;
    // An arrow is hidden only by the bounce at its own end. Bouncing at the top leaves just the
    // down arrow; any other scroll event, such as plain movement, shows both.
    if (arrowUp_) arrowUp_->setVisible(!atTop);
    if (arrowDown_) arrowDown_->setVisible(!atBottom);
}

// --- the drag tool ----------------------------------------------------------------------------

e2d::Vec2 StationForm::toolParking() const {
    const e2d::Size win = windowSize();
    // A fifth of the width past the right edge: in a window 1000 wide the tool waits at x 1200.
    return e2d::Vec2(win.width * 1.2f, win.height * 0.5f);
}

void StationForm::createDragTool() {
    if (!content_) return;
    tool_ = PropNode::create(nullptr);
    if (!tool_) {
        e2d::logError("StationForm: the tool could not be built");
        return;
    }
    const e2d::Size win = windowSize();
    tool_->setVisible(false);
    // This is the tool's home, and it must be saved before the tool is parked below. Saved after
    // that, restoreWidgetPosition would bring the tool back to a place off the screen.
    tool_->setPosition(win.width * 0.8f, win.height * 0.5f);
    saveWidgetPosition(tool_);
    content_->addChild(tool_, 5);
    tool_->setPosition(toolParking());
    if (auto* panel = dynamic_cast<e2d::ui::Widget*>(content_)) {
        // The panel ignores touches until startToolPhase, so the parked tool cannot be grabbed.
        panel->setTouchEnabled(false);
        panel->onTouch(
            [this](e2d::ui::Widget* w, e2d::ui::TouchEventType type) { onTouchPropCallBack(w, type); });
    }
}

void StationForm::startToolPhase(Props* prop) {
    if (!tool_) return;
    // A null record is accepted: the tool is then hidden, and toolHolds refuses every grab for
    // lack of data.
    tool_->setData(prop);
    tool_->ClickEnabled = false;
    // Without its record the phase has no tool to play.
    tool_->setVisible(prop != nullptr);
    tool_->setParentSwallow(false);
    // Slides the tool in from its parking place to the home saved by createDragTool.
    restoreWidgetPosition(tool_, kToolHomeTime);
    if (auto* panel = dynamic_cast<e2d::ui::Widget*>(content_)) panel->setTouchEnabled(true);
}

Props* StationForm::phaseTool(int propId) const {
    Props* prop = ItemList::getInstance()->getPropsByID(propId);
    if (!prop)
        e2d::logWarning(
            "StationForm: window %d has no tool record %d for phase %d; the phase cannot be played",
            getWindowId(), propId, phase_);
    return prop;
}

bool StationForm::toolHolds(e2d::Vec2 point) const {
    e2d::Node* collision = tool_ ? tool_->getCollisionWidget() : nullptr;
    // The point is in screen coordinates, like the rectangle. A tool that is hidden or has no
    // record is never held, even where its collision panel lies under the finger.
    return collision && tool_->getData() && tool_->isVisible() &&
           GTools::getInstance()->toWorldRect(collision).contains(point);
}

void StationForm::toolFollows(e2d::Vec2 point) {
    if (e2d::Node* parent = tool_ ? tool_->parent() : nullptr)
        tool_->setPosition(parent->toLocal(point) + e2d::Vec2(kToolGripX, kToolGripY));
}

void StationForm::onTouchPropCallBack(e2d::ui::Widget* sender, e2d::ui::TouchEventType type) {
    if (!tool_ || !sender) return;
    switch (type) {
        case e2d::ui::TouchEventType::BEGAN:
            hideGuide();
            // The grab is decided only as the touch begins; a finger that starts beside the tool
            // and slides onto it does not pick it up.
            if (toolHolds(sender->touchStartPoint())) dragging_ = true;
            break;
        case e2d::ui::TouchEventType::MOVED:
            if (!dragging_) return;
            toolFollows(sender->touchMovePoint());
            // Called after the tool has moved, so tests against its collision panel see the new
            // place. The station may complete the phase from here, which clears dragging_.
            onToolMoved();
            break;
        case e2d::ui::TouchEventType::ENDED:
        case e2d::ui::TouchEventType::CANCELED:
            // A touch that never took the tool, or whose drag phaseComplete already ended, must
            // not bring the tool home or stop sounds a second time.
            if (!dragging_) return;
            // Cleared before showGuide below, which returns without a hint while dragging_ is set.
            dragging_ = false;
            tool_->playTouchAni(false, false);
            restoreWidgetPosition(tool_, kToolHomeTime);
            SoundManage::getInstance()->stopSound();
            showGuide();
            break;
    }
}

bool StationForm::startPassUnderTool(const std::vector<e2d::Node*>& objects, bool needsTag,
                                     const std::function<e2d::Action*(e2d::Node*)>& pass,
                                     const std::function<void(e2d::Node*)>& end) {
    // Tested before any object is stopped, so further moves during a pass do not cut that pass
    // short.
    if (busy_ || !tool_) return false;
    e2d::Node* collision = tool_->getCollisionWidget();
    if (!collision) return false;
    const e2d::Rect area = GTools::getInstance()->toWorldRect(collision);
    e2d::Node* chosen = nullptr;
    for (e2d::Node* object : objects) {
        if (!object) continue;
        // The loop goes on after a match so that the later objects are stopped as well.
        object->stopAllActions();
        if (chosen || (needsTag && object->tag() < 1)) continue;
        // The object's own point has to lie inside the tool's rectangle; touching edges are not
        // enough. Where several qualify, the first in the list wins.
        if (area.contains(GTools::getInstance()->toWorldPoint(object))) chosen = object;
    }
    if (!chosen) return false;
    busy_ = true;
    e2d::Action* work = pass ? pass(chosen) : nullptr;
    // end is copied into the action, since the caller's function may be gone when the pass
    // finishes. It runs with busy_ still set, so a new pass cannot start from inside it. busy_ is
    // cleared here, so stopping the chosen object's actions midway would skip that.
    e2d::Action* finish = e2d::Call::create([this, chosen, end] {
        if (end) end(chosen);
        busy_ = false;
    });
    // With no pass, or one that returns null, the finish runs alone and the object is still
    // treated.
    chosen->runAction(work ? static_cast<e2d::Action*>(e2d::Sequence::create({work, finish})) : finish);
    return true;
}

// Null objects count as done, and an empty list gives true.
bool StationForm::noneLeft(const std::vector<e2d::Node*>& objects) {
    for (e2d::Node* object : objects)
        if (object && object->tag() >= 1) return false;
    return true;
}

void StationForm::phaseComplete() {
    // The content stops taking touches below, which ends the finger's touch without its end
    // arriving: its sound stops first, so the phase's own sounds still play.
    const bool held = dragging_;
    // Remembered because dragging_ is cleared at once, while the hint at the end still depends on
    // whether a finger was holding the tool.
    if (held) {
        dragging_ = false;
        SoundManage::getInstance()->stopSound();
    }
    hideGuide();
    // Phases count from 1 and services from 0, so phase 1 marks service 0. phase_ itself is not
    // advanced here.
    finishService(phase_ - 1);
    onPhaseComplete();
    if (!tool_) return;
    tool_->playTouchAni(false, false);
    if (auto* panel = dynamic_cast<e2d::ui::Widget*>(content_)) panel->setTouchEnabled(false);
    restoreWidgetPosition(tool_, kToolHomeTime);
    // The trip home takes 0.2 s, so the 0.3 s delay lets it finish before the tool leaves; a
    // kToolHomeTime above 0.3 would make the two moves overlap. beginNextPhase follows 0.8 s after
    // this line, once the tool is parked.
    tool_->runAction(
        e2d::Sequence::create({e2d::Delay::create(0.3f), e2d::MoveTo::create(0.5f, toolParking()),
                               e2d::Call::create([this] { beginNextPhase(); })}));
    // Runs right away, without waiting for the tool to leave. dragging_ is already false, so the
    // default showGuide is not held back.
    if (held) onTouchEndedByPhase();
}
