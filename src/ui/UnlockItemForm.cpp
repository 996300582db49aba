/*
 * Turns three selector fields into an item record, shows its picture and price, and exchanges
 * coins for it. selection() looks the record up afresh at each use, so the fields have to be set
 * before the form enters the scene and left alone until it closes. Releasing the unlock button
 * leads to unlockWithCoins() or, with too few coins, to a notice; the way to the shop is a posted
 * notification, so this form needs no link to it. Button, notice and back key all leave through
 * closeForm(), where closing_ keeps the animation to one start.
 */
#include "ui/UnlockItemForm.h"

#include <algorithm>
#include <cstdio>

#include "core/GTools.h"
#include "core/LayoutFiles.h"
#include "core/NotifyNames.h"
#include "core/Permission.h"
#include "core/SaveManage.h"
#include "core/SoundIds.h"
#include "core/SoundManage.h"
#include "data/ItemList.h"
#include "engine/base/Log.h"
#include "engine/base/Notifications.h"
#include "engine/layout/LayoutReader.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "platform/KivSDK.h"
#include "ui/AlertDialog.h"
#include "ui/BuySuccessForm.h"
#include "ui/PopLayer.h"

namespace {

constexpr const char* kOuterPanel = "Panel_Game";
constexpr const char* kDialogPanel = "Img_Center";
constexpr float kCloseButtonDelay = 0.6f;
constexpr float kTitleBounceDelay = 0.5f;
constexpr float kButtonDelay = 0.2f;
constexpr float kUnlockGuard = 0.8f;
constexpr float kShopGuard = 0.5f;

std::string entry(const std::vector<std::string>& list, std::size_t i) {
    // With one picture in the list, index 1 gives an empty string instead of reading past the end.
    return i < list.size() ? list[i] : std::string();
}

}  // namespace

UnlockItemForm::UnlockItemForm() : Form(WINDOW_ID_UNLOCK_ITEM) {
    KivSDK::getInstance()->hideBannerAD();
}

UnlockItemForm* UnlockItemForm::create() {
    auto* form = new UnlockItemForm();
    if (!form->init()) {
        delete form;
        return nullptr;
    }
    form->autorelease();
    return form;
}

bool UnlockItemForm::init() {
    if (!Form::init()) return false;
    // createUI() reports nothing back, so a layout that fails to load does not make init() fail.
    createUI();
    KivSDK::getInstance()->hideBannerAD();
    return true;
}

void UnlockItemForm::show() {
    addPopLayer(this, kPopLayerZOrder);
}

UnlockItemForm::Selection UnlockItemForm::selection() const {
    // A lookup that misses leaves these defaults, with found false; callers check that before they
    // use the rest.
    Selection s;
    ItemList* items = ItemList::getInstance();
    if (itemCategory_ == ITEM_TYPE_PROPS && itemType_ >= 1 && itemType_ <= 3) {
        if (const Props* prop = items->getPropsByTypeAndID(itemType_, itemId_)) {
            // The values go in by position, so a field added to Selection needs its place in all
            // three lists of this method.
            s = {true, false, prop->getKey(), entry(prop->getPic(), 0), prop->getPrice(), prop->getMsgId()};
        }
    } else if (itemCategory_ == ITEM_TYPE_PROPS && itemType_ == 0) {
        if (const Module* station = items->getModuleByID(itemId_)) {
            s = {true,
                 true,
                 station->getKey(),
                 entry(station->getPic(), 1),
                 station->getPrice(),
                 station->getMsgId()};
        }
    } else if (itemCategory_ == ITEM_TYPE_DECORATION && itemType_ >= 1 && itemType_ <= 6) {
        // The type is only checked for its range here: types 2 and 5 with the same id select the
        // same decoration. Tools, by contrast, are looked up by type and id together.
        if (const Decoration* deco = items->getDecorationByID(itemId_)) {
            s = {true, false, deco->getKey(), entry(deco->getPic(), 0), deco->getCoin(), deco->getMsgId()};
        }
    }
    return s;
}

void UnlockItemForm::createUI() {
    root_ = e2d::LayoutReader::load(LayoutFile::kUnlockItem);
    if (!root_) {
        e2d::logError("UnlockItemForm: \"%s\" gave no layout; the dialog shows nothing",
                      LayoutFile::kUnlockItem);
        return;
    }
    addChild(root_);
    GTools::getInstance()->autoLayoutNode(getChildWidgetByName(root_, kDialogPanel), 5);

    using e2d::ui::TouchEventType;
    using e2d::ui::Widget;
    auto handle = [this](const char* name, void (UnlockItemForm::*handler)(Widget*, TouchEventType)) {
        auto* widget = dynamic_cast<Widget*>(getChildWidgetByName(root_, name));
        // A button missing from the layout is skipped, and the others still get their handlers.
        if (!widget) {
            e2d::logError("UnlockItemForm: \"%s\" has no %s", LayoutFile::kUnlockItem, name);
            return;
        }
        // The handler pointer is copied into the lambda, which runs long after this call has
        // returned.
        widget->onTouch([this, handler](Widget* w, TouchEventType type) { (this->*handler)(w, type); });
    };
    handle("Img_Unlock_Item", &UnlockItemForm::onUnlockTouch);
    handle("Img_GetMoreCoin", &UnlockItemForm::onShopTouch);
    handle("Btn_Close", &UnlockItemForm::onCloseTouch);

    delayShowNode(getChildWidgetByName(root_, "Btn_Close"), kCloseButtonDelay, FORM_SHOW_SPEED_NORMAL, false);
    showFormAction(root_, kOuterPanel, kDialogPanel, 1.0f);
    delayExecute(this, kTitleBounceDelay,
                 [this] { ButtonAction2(getChildWidgetByName(root_, "Img_Title_Txt")); });
}

void UnlockItemForm::onEnter() {
    Form::onEnter();
    if (!getChildWidgetByName(root_, kDialogPanel)) {
        // A dialog that can never close would hold the back key for good.
        e2d::logError("UnlockItemForm: \"%s\" has no %s; the dialog leaves at once", LayoutFile::kUnlockItem,
                      kDialogPanel);
        removeFromParent();
        return;
    }
    // Read here and not in init(), because init() runs inside create(), when the opener has not
    // yet written the fields and they are still 0.
    const Selection s = selection();
    if (!s.found) {
        e2d::logWarning("UnlockItemForm: no item of category %d, type %d, id %d; nothing to unlock",
                        static_cast<int>(itemCategory_), itemType_, itemId_);
        return;
    }
    if (auto* icon = dynamic_cast<e2d::ui::ImageView*>(getChildWidgetByName(root_, "Img_Icon"))) {
        icon->setSizeFromPicture(true);
        icon->setPicture(s.picture, e2d::ui::kPictureFile);
    }
    if (auto* price = dynamic_cast<e2d::ui::Text*>(getChildWidgetByName(root_, "Label_Price"))) {
        // Room to spare: the longest 32-bit value, -2147483648, takes 11 characters and the
        // closing zero.
        char text[24];
        std::snprintf(text, sizeof text, "%d", s.price);
        price->setString(text);
    }
}

void UnlockItemForm::closeForm(e2d::Object* sender) {
    // The base part runs on every call; only the animation below is held back by closing_.
    Form::closeForm(sender);
    // Closed once: the back key or a button during the close animation changes nothing.
    if (closing_) return;
    closing_ = true;
    closeFormAction(root_, true, kOuterPanel, kDialogPanel);
}

void UnlockItemForm::blockTouches() {
    // One mask panel is switched on instead of switching off each button. Nothing in this class
    // switches it off again, so call this only when the dialog is about to go.
    if (auto* mask = dynamic_cast<e2d::ui::Widget*>(getChildWidgetByName(root_, "Panel_KeyBoard_Mask")))
        mask->setTouchEnabled(true);
}

void UnlockItemForm::onUnlockTouch(e2d::ui::Widget* button, e2d::ui::TouchEventType type) {
    if (type == e2d::ui::TouchEventType::BEGAN) {
        ButtonAction(button);
        SoundManage::getInstance()->playSound(SoundId::kButton, false, false);
        return;
    }
    // A canceled touch ends here too, so sliding off the button spends nothing.
    if (type != e2d::ui::TouchEventType::ENDED) return;

    const Selection s = selection();
    // A price below 1 is handled like a missing item: no coins are compared and nothing is
    // unlocked.
    if (s.found && s.price >= 1) {
        const int coins = SaveManage::getInstance()->getIntSave(SAVE_ID_INT_COIN, 0);
        // Exactly enough is enough: 300 coins buy an item for 300, while 299 lead to the notice.
        if (coins >= s.price) {
            unlockWithCoins();
        } else {
            // The notice may outlive the dialog's own reasons to stay; it holds the dialog until then.
            e2d::Ref<UnlockItemForm> self(this);
            AlertDialog* notice =
                AlertDialog::createDialog(kNoCoinsMessage, false, [self](AlertDialogButtonEnum answer) {
                    if (answer != ALERT_BUTTON_OK) return;
                    // The dialog may have left the stage while the notice was open. Then there is
                    // nothing to close, but the shop is still asked for.
                    if (self->isRunning()) self->closeForm(nullptr);
                    e2d::Notifications::instance().post(Notify::kShowShop);
                });
            if (notice) notice->show();
            blockTouches();
            return;
        }
    }
    // Reached after unlockWithCoins() as well as when nothing was selected; the path with too few
    // coins has already returned.
    delayEnableWidget(button, kUnlockGuard);
}

// Does not compare the coins with the price itself; onUnlockTouch() does that first, and any other
// caller has to do the same. The early returns leave the dialog open with nothing changed.
void UnlockItemForm::unlockWithCoins() {
    const Selection s = selection();
    if (!s.found) {
        e2d::logWarning("UnlockItemForm: no item of category %d, type %d, id %d; nothing unlocked",
                        static_cast<int>(itemCategory_), itemType_, itemId_);
        return;
    }
    if (s.key.empty()) {
        // Coins for an item without a key would buy nothing that stays unlocked.
        e2d::log(
            "UnlockItemForm: item of category %d, type %d, id %d has no key; nothing unlocked, no coins "
            "taken",
            static_cast<int>(itemCategory_), itemType_, itemId_);
        return;
    }
    SaveManage* save = SaveManage::getInstance();
    const int coins = save->getIntSave(SAVE_ID_INT_COIN, 0);

    Permission::getInstance()->unlockItemPermission(s.key);
    // Only hall stations report an event: station 2 sends the event with id 2 + 6 = 8. A missing
    // event is logged and does not hold up the unlock.
    if (s.hallStation) {
        if (const UmengEvent* event =
                ItemList::getInstance()->getUmengEventByID(itemId_ + kStationEventOffset)) {
            KivSDK::getInstance()->showUmEvent(event->getEventId());
        } else {
            e2d::logWarning("UnlockItemForm: no analytics event %d; none sent",
                            itemId_ + kStationEventOffset);
        }
    }

    // The callback captures nothing of this dialog, so the reward pop-up can stay open after the
    // dialog has closed. A pop-up that cannot be built does not stop the payment below.
    BuySuccessForm* reward = BuySuccessForm::create(
        s.picture, 0, 1.0f, s.msgId,
        [](BuySuccessForm*) { e2d::Notifications::instance().post(Notify::kRefresh); }, 0);
    if (reward) reward->show();

    // 500 coins less a price of 300 store 200; 100 less 300 would be -200 and store 0.
    save->setIntSave(SAVE_ID_INT_COIN, std::max(0, coins - s.price));
    closeForm(nullptr);
}

void UnlockItemForm::onShopTouch(e2d::ui::Widget* button, e2d::ui::TouchEventType type) {
    if (type == e2d::ui::TouchEventType::BEGAN) {
        ButtonAction(button);
        SoundManage::getInstance()->playSound(SoundId::kButton, false, false);
        return;
    }
    // Unlike the other two buttons, this one also acts on a canceled touch.
    if (type != e2d::ui::TouchEventType::ENDED && type != e2d::ui::TouchEventType::CANCELED) return;
    delayExecute(this, kButtonDelay, [this] {
        // Closing comes first, so the dialog is already on its way out when the shop is asked for.
        closeForm(nullptr);
        e2d::Notifications::instance().post(Notify::kShowShop);
    });
    delayEnableWidget(button, kShopGuard);
    // Switched on now and not when the delay ends, so that it covers the wait as well.
    blockTouches();
}

void UnlockItemForm::onCloseTouch(e2d::ui::Widget* button, e2d::ui::TouchEventType type) {
    if (type == e2d::ui::TouchEventType::BEGAN) {
        ButtonAction(button);
        SoundManage::getInstance()->playSound(SoundId::kButton, false, false);
        return;
    }
    if (type != e2d::ui::TouchEventType::ENDED) return;
    // A second tap during the wait schedules another closeForm(), which finds closing_ set and
    // starts no second animation.
    delayExecute(this, kButtonDelay, [this] { closeForm(nullptr); });
}
