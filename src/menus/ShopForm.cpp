/*
 * Runs the shop pop-up, which offers one egg that turns free after a wait and one sold for coins.
 * createUI loads the layout and keeps pointers to its nodes, refresh draws them from the save
 * store, and onCutTag starts two one-second timers that keep texts and buttons current. What was
 * taken or paid lives in the store, not in the form, so a reopened shop picks up where it stood.
 * Taking an egg posts kShowEgg and then closes the form, whose destructor runs the callback.
 */
#include "menus/ShopForm.h"

#include <cstdio>

#include "core/GTools.h"
#include "core/LayoutFiles.h"
#include "core/NotifyNames.h"
#include "core/ResourceManager.h"
#include "core/SaveManage.h"
#include "core/SoundIds.h"
#include "core/SoundManage.h"
#include "data/ItemList.h"
#include "data/Message.h"
#include "data/MessageList.h"
#include "data/UmengEvent.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Notifications.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/Timeline.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "menus/NavMenuForm.h"
#include "platform/KivSDK.h"
#include "ui/AlertDialog.h"
#include "ui/PopLayer.h"
#include "ui/ScreenHost.h"
#include "ui/UIGuideForm.h"
#include "ui/UIManager.h"

namespace {

constexpr int kReadyMessage = 23;
constexpr int kFreeTipMessage = 25;
constexpr int kDayTipMessage = 26;
constexpr int kTooFewCoinsMessage = 3;
constexpr int kFreeEggEvent = 14;
constexpr int kDayEggEvent = 15;
constexpr float kTabY = 490;
constexpr float kGuideDelay = 0.8f;
constexpr float kSecondShineDelay = 0.3f;
constexpr float kCloseDelay = 0.2f;
constexpr float kCloseGuard = 0.5f;
constexpr float kCloseButtonDelay = 0.6f;

SaveManage* save() {
    return SaveManage::getInstance();
}

// An ID with no message gives an empty string, so the label goes blank and a null message is not
// followed.
std::string messageText(int id) {
    const Message* message = MessageList::getInstance()->getMessageByID(id);
    return message ? message->getMessageText() : std::string();
}

// Nodes come straight from name lookups. The cast turns both null and a node that is no Text into
// null, and the text is then dropped.
void setText(e2d::Node* node, const std::string& text) {
    if (auto* label = dynamic_cast<e2d::ui::Text*>(node)) label->setString(text);
}

void setTouch(e2d::ui::Widget* widget, bool on) {
    if (widget) widget->setTouchEnabled(on);
}

void showIf(e2d::Node* node, bool on) {
    if (node) node->setVisible(on);
}

// Null while no screen host is running, so callers test the result before they use it.
NavMenuForm* navMenu() {
    ScreenHost* host = ScreenHost::running();
    return host ? host->getNavForm() : nullptr;
}

UIGuideForm* overlay() {
    return dynamic_cast<UIGuideForm*>(UIManager::getInstance()->findForm(WINDOW_ID_GUIDE));
}

// An ID that the item list does not know sends nothing.
void sendEvent(int id) {
    if (UmengEvent* event = ItemList::getInstance()->getUmengEventByID(id))
        KivSDK::getInstance()->showUmEvent(event->getEventId());
}

void click() {
    SoundManage::getInstance()->playSound(SoundId::kButton, false, false);
}

// Seconds left of the free egg's wait, never below 0.
int freeEggLeft() {
    const std::int64_t now = GTools::getInstance()->currentMachineTime();
    // With the last egg at 1000, a time of 1200 gives 1000 + 600 - 1200 = 400 s left, while 1700
    // gives -100, which is returned as 0.
    const std::int64_t left =
        save()->getIntSave(SAVE_ID_INT_FREE_EGG_LAST_TIME, 0) + ShopForm::kFreeEggWait - now;
    return left > 0 ? static_cast<int>(left) : 0;
}

// A button in the layout that may be a picture or a widget of another kind.
e2d::ui::Widget* widgetIn(e2d::Node* root, const char* name) {
    return dynamic_cast<e2d::ui::Widget*>(Form::getChildWidgetByName(root, name));
}

// Loops the shine on the button's "FileNode_1" child. A button without that child, or a timeline
// that cannot be created, simply goes without.
void playShine(e2d::Node* button, bool now, Form* form) {
    e2d::Node* shine = Form::getChildWidgetByName(button, "FileNode_1");
    if (!shine) return;
    e2d::Timeline* timeline = e2d::Timeline::create(LayoutFile::kEggButtonShine);
    if (!timeline) return;
    shine->runAction(timeline);
    if (now) {
        timeline->play("animation0", true);
    } else {
        // The second shine runs a little after the first, so the two do not flash together.
        e2d::Ref<e2d::Timeline> held(timeline);
        // The Ref copied into the lambda keeps the timeline alive until the delay ends, even if
        // the shine node has let go of it by then.
        form->delayExecute(form, kSecondShineDelay, [held] { held->play("animation0", true); });
    }
}

}  // namespace

ShopForm::ShopForm() : Form(WINDOW_ID_SHOP) {
    // The lambda holds a bare this, so the destructor has to take the observer off again. A
    // notification that comes before the layout is loaded is stopped by refresh's test of root_.
    e2d::Notifications::instance().addObserver(this, Notify::kRefresh,
                                               [this](e2d::Object* s) { refresh(s); });
    KivSDK::getInstance()->hideBannerAD();
}

ShopForm::~ShopForm() {
    e2d::Notifications::instance().removeObserver(this, Notify::kRefresh);
    if (save()->getBoolSave(SAVE_ID_BOOL_IS_FIRST_GUID, false)) {
        if (UIGuideForm* guide = overlay()) guide->autoHideGuide();
        NavMenuForm* nav = navMenu();
        // onFreeEgg sets the tag to 3, so closing the shop by taking the egg leaves the guide's
        // progress alone. Only a tag of 2, set by onEggTab, or lower is put back to 0.
        if (nav && nav->getFirstGuidTag() <= 2) {
            // Left before the free egg: the marker goes back to the coin board.
            nav->setFirstGuidTag(0);
            nav->showFirstGuid(e2d::Vec2(0, 0));
        }
    }
    if (callback_) {
        // The callback is moved out of the member before it runs. The form is already being
        // destroyed at this point, so the callback must not use it.
        Callback fn = std::move(callback_);
        fn();
    }
    ResourceManager::getInstance()->delayClearMemory();
}

ShopForm* ShopForm::create() {
    auto* form = new ShopForm();
    // A failed init deletes the form at once, which runs the destructor, so the destructor must
    // cope with a form that has no layout.
    if (!form->init()) {
        delete form;
        return nullptr;
    }
    form->autorelease();
    return form;
}

bool ShopForm::init() {
    if (!Form::init() || !createUI()) return false;
    KivSDK::getInstance()->hideBannerAD();
    return true;
}

bool ShopForm::createUI() {
    root_ = e2d::LayoutReader::load(LayoutFile::kShop);
    if (!root_) {
        e2d::logError("ShopForm: \"%s\" gave no layout; no shop", LayoutFile::kShop);
        return false;
    }
    // From here the layout hangs on the form. root_ and the nodes looked up below are plain
    // pointers into this tree and are good only as long as it is.
    addChild(root_);
    GTools* tools = GTools::getInstance();
    tools->layoutCenter(getChildWidgetByName(root_, "Img_Center"));

    content_ = getChildWidgetByName(root_, "Panel_Content");
    if (content_) {
        if (e2d::Timeline* timeline = e2d::Timeline::create(LayoutFile::kShop)) {
            content_->runAction(timeline);
            timeline->play("animation0", true);
        }
    }
    eggPage_ = getChildWidgetByName(root_, "Panel_Egg");
    // The page stays hidden while its parts are looked up and filled in; onCutTag, near the end of
    // this method, shows it.
    showIf(eggPage_, false);

    e2d::Node* freePanel = getChildWidgetByName(eggPage_, "Panel_Egg1");
    freeText_ = getChildWidgetByName(freePanel, "Txt_Time");
    showIf(freeText_, false);
    freeButton_ = widgetIn(freePanel, "Img_Time");
    if (freeButton_) {
        // The button starts without touch and its text hidden. The first tick of updateTime, a
        // second after onCutTag, decides what it shows and whether it can be pressed.
        freeButton_->setTouchEnabled(false);
        freeButton_->onClick([this](e2d::ui::Widget*) { onFreeEgg(); });
        playShine(freeButton_, true, this);
    }

    e2d::Node* dayPanel = getChildWidgetByName(eggPage_, "Panel_Egg2");
    dayText_ = getChildWidgetByName(dayPanel, "Txt_Time");
    showIf(dayText_, false);
    dayButton_ = widgetIn(dayPanel, "Img_Time");
    if (dayButton_) {
        // Unlike the free egg's button, this one can come on before any timer tick: the refresh
        // below enables it when the saved flag says the egg is not bought.
        dayButton_->setTouchEnabled(false);
        dayButton_->onClick([this](e2d::ui::Widget*) { onDayEgg(); });
        playShine(dayButton_, false, this);
    }
    dayCoin_ = getChildWidgetByName(dayPanel, "Img_Coin");
    showIf(dayCoin_, false);

    eggTab_ = widgetIn(content_ ? content_ : root_, "Img_CutGacha");
    if (eggTab_) {
        eggTab_->setSizeFromPicture(true);
        eggTab_->setTouchEnabled(true);
        eggTab_->onClick([this](e2d::ui::Widget*) { onEggTab(); });
        if (auto* icon = widgetIn(eggTab_, "Img_Gacha")) icon->setSizeFromPicture(true);
    }

    if (auto* close = widgetIn(root_, "Btn_Close")) {
        close->onTouch([this](e2d::ui::Widget* w, e2d::ui::TouchEventType type) { onClose(w, type); });
        delayShowNode(close, kCloseButtonDelay, FORM_SHOW_SPEED_NORMAL, false);
    }

    // This has to follow the lookups above, because refresh writes through the pointers they set.
    refresh(nullptr);
    showFormAction(root_, "Panel_Game", "Img_Center", 1.0f);
    onCutTag();
    if (save()->getBoolSave(SAVE_ID_BOOL_IS_FIRST_GUID, false) && eggTab_) {
        // The tab's world point is worked out when the delay is over, so the guide points to where
        // the tab stands then and not to where it was as the opening action began.
        delayExecute(this, kGuideDelay, [this] {
            if (NavMenuForm* nav = navMenu())
                nav->showFirstGuid(GTools::getInstance()->toWorldPoint(eggTab_));
        });
    }
    return true;
}

void ShopForm::show() {
    addPopLayer(this);
}

void ShopForm::closeForm(e2d::Object* sender) {
    Form::closeForm(sender);
    closeFormAction(root_, true, "Panel_Game", "Img_Center");
}

int ShopForm::today() {
    const e2d::LocalTime t = e2d::WallClock::local();
    // The month counts from 0, hence the + 1. Year 2030, month 2, day 7 gives 20300000 + 300 + 7 =
    // 20300307, so no two days share a number.
    return t.year * 10000 + (t.month + 1) * 100 + t.day;
}

bool ShopForm::boughtToday() const {
    // With nothing stored this is 0, which is neither a day of the month nor a date, so the egg
    // counts as not bought. Whole dates lie far above 31, so the two stored forms cannot be
    // confused.
    const int stored = save()->getIntSave(SAVE_ID_INT_DAY_EGG_GET_TIME, 0);
    // A store written before whole dates were kept holds only the day of the month.
    if (stored >= 1 && stored <= 31) return stored == e2d::WallClock::local().day;
    return stored == today();
}

void ShopForm::showBadges(bool on) {
    showIf(getChildWidgetByName(root_, "Img_PotFlag1"), on);
    showIf(getChildWidgetByName(root_, "Img_PotFlag2"), on);
}

// Runs once from createUI and again on each kRefresh notification, so it reads everything anew
// from the store; the sender is not used.
void ShopForm::refresh(e2d::Object*) {
    if (!root_) return;
    GTools::getInstance()->layoutCenter(getChildWidgetByName(root_, "Img_Center"));
    // Only the flag is read here, not the date. A flag left from an earlier day is cleared by
    // updateDayTime, so until its first tick the egg can still show as bought.
    const bool bought = save()->getBoolSave(SAVE_ID_BOOL_IS_BUY_DAY_EGG, false);
    showIf(dayText_, bought);
    showIf(dayCoin_, !bought);
    if (!bought) setText(getChildWidgetByName(dayCoin_, "Txt_Coin"), std::to_string(kDayEggPrice));
    setTouch(dayButton_, !bought);
    showBadges(freeEggLeft() <= 0);
    setText(getChildWidgetByName(getChildWidgetByName(eggPage_, "Panel_Egg1"), "Txt_Tip"),
            messageText(kFreeTipMessage));
    setText(getChildWidgetByName(getChildWidgetByName(eggPage_, "Panel_Egg2"), "Txt_Tip"),
            messageText(kDayTipMessage));
}

// createUI calls this once and onEggTab on each tap, so every step in it has to bear being
// repeated.
void ShopForm::onCutTag() {
    showIf(eggPage_, true);
    if (eggTab_) {
        eggTab_->setPositionY(kTabY);
        if (auto* picture = dynamic_cast<e2d::ui::ImageView*>(eggTab_)) picture->setPicture(kEggTabPicture);
        // The Ref holds the icon through the 0.1 s delay. It may be empty when the tab has no such
        // child, hence the test in the lambda.
        e2d::Ref<e2d::Node> icon(getChildWidgetByName(eggTab_, "Img_Gacha"));
        delayExecute(this, 0.1f, [this, icon] {
            if (icon) ButtonAction2(icon.get());
        });
    }
    // The test keeps a second tap on the tab from scheduling a running timer twice. A timer that
    // has stopped itself is started again and judges its egg anew on its next tick.
    if (!isScheduled(kFreeEggTimer)) schedule([this](float dt) { updateTime(dt); }, 1.0f, kFreeEggTimer);
    if (!isScheduled(kDayEggTimer)) schedule([this](float dt) { updateDayTime(dt); }, 1.0f, kDayEggTimer);
}

void ShopForm::updateTime(float) {
    const int left = freeEggLeft();
    const bool firstEgg = save()->getBoolSave(SAVE_ID_BOOL_IS_FIRST_GET_FREE_EGG, false);
    const bool guide = save()->getBoolSave(SAVE_ID_BOOL_IS_FIRST_GUID, false);
    auto* picture = dynamic_cast<e2d::ui::ImageView*>(freeButton_);
    // The very first free egg and the guide's egg skip the wait, so the countdown needs both flags
    // off and at least 1 s left.
    if (left >= 1 && !firstEgg && !guide) {
        setText(freeText_, GTools::getInstance()->intToTime(left));
        showIf(freeText_, true);
        // Asked on each tick, so during the wait the button gains or loses touch as a video
        // becomes available or not.
        const bool video = KivSDK::getInstance()->canPlayVideo();
        if (picture) picture->setPicture(video ? kFreeButtonVideo : kFreeButton);
        setTouch(freeButton_, video);
        return;
    }
    // The egg is ready and the countdown has no more to do; the timer stays off until onCutTag
    // runs again.
    unschedule(kFreeEggTimer);
    setText(freeText_, messageText(kReadyMessage));
    showIf(freeText_, true);
    setTouch(freeButton_, true);
    if (picture) picture->setPicture(kFreeButton);
    showBadges(true);
    if (NavMenuForm* nav = navMenu()) nav->refreshPotFlag();
}

void ShopForm::updateDayTime(float) {
    // Clears a purchase from an earlier day, for example when the shop is opened the next morning.
    // It also catches a midnight that no tick below met.
    if (save()->getBoolSave(SAVE_ID_BOOL_IS_BUY_DAY_EGG, false) && !boughtToday())
        save()->setBoolSave(SAVE_ID_BOOL_IS_BUY_DAY_EGG, false);
    if (!save()->getBoolSave(SAVE_ID_BOOL_IS_BUY_DAY_EGG, false)) {
        showIf(dayText_, false);
        showIf(dayCoin_, true);
        setText(getChildWidgetByName(dayCoin_, "Txt_Coin"), std::to_string(kDayEggPrice));
        setTouch(dayButton_, true);
        unschedule(kDayEggTimer);
        return;
    }
    showIf(dayCoin_, false);
    showIf(dayText_, true);
    const std::vector<int> hms = GTools::getInstance()->currentTimeOfHour();
    const int h = hms.size() > 0 ? hms[0] : 0, m = hms.size() > 1 ? hms[1] : 0,
              s = hms.size() > 2 ? hms[2] : 0;
    // Only the flag changes here. The next tick takes the for-sale branch above, which swaps the
    // text for the price and stops the timer.
    if (h == 23 && m == 59 && s >= 59) {
        // Midnight: the egg is for sale again from the next tick.
        save()->setBoolSave(SAVE_ID_BOOL_IS_BUY_DAY_EGG, false);
        return;
    }
    auto two = [](int v) {
        char text[8];
        std::snprintf(text, sizeof text, v < 10 ? "0%d" : "%d", v);
        return std::string(text);
    };
    // At 21:15:40 this reads 02:44:19. It counts towards 23:59:59, the second at which the branch
    // above takes over.
    setText(dayText_, two(23 - h) + ":" + two(59 - m) + ":" + two(59 - s));
}

// There are three ways through: the guide takes the egg whatever the wait, a running wait is ended
// by the video branch without giving an egg, and otherwise the egg is taken.
void ShopForm::onFreeEgg() {
    sendEvent(kFreeEggEvent);
    NavMenuForm* nav = navMenu();
    const bool guide = save()->getBoolSave(SAVE_ID_BOOL_IS_FIRST_GUID, false);
    if (guide) {
        if (nav) nav->setFirstGuidTag(3);
    } else if (freeEggLeft() > 0) {
        // A video ends the wait at once, whether or not it is watched to its end.
        if (nav) nav->showRewardVideo(kFreeEggVideoKey);
        // Setting the last time to now - 600 makes freeEggLeft 0. The timer's next tick then shows
        // the egg as ready, and another tap takes it.
        save()->setIntSave(SAVE_ID_INT_FREE_EGG_LAST_TIME,
                           static_cast<int>(GTools::getInstance()->currentMachineTime() - kFreeEggWait));
        click();
        return;
    }
    click();
    // Touch goes off before anything else changes, so a second tap cannot take another egg while
    // the shop is closing.
    setTouch(freeButton_, false);
    save()->setBoolSave(SAVE_ID_BOOL_IS_FIRST_GET_FREE_EGG, false);
    // The new wait counts from this moment, so freeEggLeft starts again from 600.
    save()->setIntSave(SAVE_ID_INT_FREE_EGG_LAST_TIME,
                       static_cast<int>(GTools::getInstance()->currentMachineTime()));
    showBadges(false);
    e2d::Notifications::instance().post(Notify::kShowEgg, e2d::IntValue::create(kFreeEggType));
    closeForm(nullptr);
}

void ShopForm::onDayEgg() {
    click();
    const int coins = save()->getIntSave(SAVE_ID_INT_COIN, 0);
    // Exactly 500 coins are enough and leave 0; with 499 the box opens instead.
    if (coins < kDayEggPrice) {
        if (AlertDialog* box =
                AlertDialog::createDialog(kTooFewCoinsMessage, false, [](AlertDialogButtonEnum button) {
                    if (button != ALERT_BUTTON_OK) return;
                    // The box may outlive the shop, so its callback finds the shop by window ID
                    // and captures no pointer to it. kShowShop is posted even when the shop is
                    // already gone.
                    if (auto* shop =
                            dynamic_cast<ShopForm*>(UIManager::getInstance()->findForm(WINDOW_ID_SHOP)))
                        shop->closeForm(nullptr);
                    e2d::Notifications::instance().post(Notify::kShowShop);
                })) {
            box->show();
        }
        return;
    }
    // The egg is paid for only once its show is up: an egg that cannot be shown costs nothing.
    if (!openEggShow(kDayEggType)) {
        e2d::log("ShopForm: no egg show opened for the daily egg; nothing is charged");
        return;
    }
    sendEvent(kDayEggEvent);
    setTouch(dayButton_, false);
    {
        // The flag, the price and the date reach the disk together: a kill between them left the
        // coins taken and the egg for sale again.
        SaveManage::Batch together;
        save()->setBoolSave(SAVE_ID_BOOL_IS_BUY_DAY_EGG, true);
        // The price comes off the balance read at the top: 620 becomes 120. Nothing in between may
        // change the saved coins, or this write would lose the change; the prize's own coins are
        // added later, in the egg show's onOk.
        save()->setIntSave(SAVE_ID_INT_COIN, coins - kDayEggPrice);
        save()->setIntSave(SAVE_ID_INT_DAY_EGG_GET_TIME, today());
    }
    // Posted after the batch has closed, so observers, this form among them, read the new flag and
    // balance.
    e2d::Notifications::instance().post(Notify::kRefresh);
    closeForm(nullptr);
}

bool ShopForm::openEggShow(int eggType) {
    UIManager* forms = UIManager::getInstance();
    // A show that was already open must not count as the new one, so the form found before the
    // post is compared with the one found after. This relies on the show being opened before post
    // returns.
    const Form* before = forms->findForm(WINDOW_ID_SHOW_EGG_DIALOG);
    e2d::Notifications::instance().post(Notify::kShowEgg, e2d::IntValue::create(eggType));
    const Form* after = forms->findForm(WINDOW_ID_SHOW_EGG_DIALOG);
    return after && after != before;
}

void ShopForm::onEggTab() {
    if (save()->getBoolSave(SAVE_ID_BOOL_IS_FIRST_GUID, false)) {
        if (UIGuideForm* guide = overlay()) guide->autoHideGuide();
        if (NavMenuForm* nav = navMenu()) {
            nav->setFirstGuidTag(2);
            // The guide points at the free button only when it can be pressed, which updateTime
            // decides.
            if (freeButton_ && freeButton_->isTouchEnabled())
                nav->showFirstGuid(GTools::getInstance()->toWorldPoint(freeButton_));
        }
    }
    click();
    onCutTag();
}

void ShopForm::onClose(e2d::ui::Widget* button, e2d::ui::TouchEventType type) {
    if (type == e2d::ui::TouchEventType::BEGAN) {
        ButtonAction(button);
        click();
    } else if (type == e2d::ui::TouchEventType::ENDED) {
        // The 0.5 s guard is longer than the 0.2 s before closing, so a second press should not
        // start another close in between. Touch types other than BEGAN and ENDED do nothing.
        delayEnableWidget(button, kCloseGuard);
        delayExecute(this, kCloseDelay, [this] { closeFormAction(root_, true, "Panel_Game", "Img_Center"); });
    }
}
