/*
 * Shows a row for each login day, marks the days already past and pays the reward that is due.
 * createUI() loads the layout and calls refresh(), which reads ItemList, paints the rows and sets
 * dueRewardId_; a tap on the sign button leads through onSign() to a delayed claim(), which saves
 * the new state, pays and opens the pop-up. The pop-up's callback posts the refresh notice and
 * tries deliverPendingEgg(). The egg itself is held as a pending flag in ItemList, cleared once a
 * show has opened.
 */
#include "menus/LoginRewardForm.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/GTools.h"
#include "core/LayoutFiles.h"
#include "core/NotifyNames.h"
#include "core/SaveManage.h"
#include "core/SoundIds.h"
#include "core/SoundManage.h"
#include "data/ItemList.h"
#include "data/LoginReward.h"
#include "data/Message.h"
#include "data/MessageList.h"
#include "data/UmengEvent.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Notifications.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/Timeline.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "platform/KivSDK.h"
#include "ui/BuySuccessForm.h"
#include "ui/PopLayer.h"
#include "ui/UIManager.h"

namespace {

constexpr const char* kFrameEffect = "ui/Effect_RectangleSingleParticle.csb";
constexpr float kNativeAdDelay = 0.8f;
constexpr float kSignShowDelay = 0.5f;
constexpr float kSignGuard = 0.5f;

// Null, or a node that is no Text, is passed over, so row parts the layout lacks need no check at
// the call.
void setText(e2d::Node* node, const std::string& text) {
    if (auto* label = dynamic_cast<e2d::ui::Text*>(node)) label->setString(text);
}

e2d::ui::Widget* widgetIn(e2d::Node* root, const char* name) {
    return dynamic_cast<e2d::ui::Widget*>(Form::getChildWidgetByName(root, name));
}

void click() {
    SoundManage::getInstance()->playSound(SoundId::kButton, false, false);
}

}  // namespace

LoginRewardForm::LoginRewardForm() : Form(WINDOW_ID_LOGIN_REWARD) {
    e2d::Notifications::instance().addObserver(this, Notify::kRefresh,
                                               [this](e2d::Object* s) { refresh(s); });
    delayExecute(this, kNativeAdDelay, [] { KivSDK::getInstance()->hideNativeAd(); });
    KivSDK::getInstance()->hideBannerAD();
}

LoginRewardForm::~LoginRewardForm() {
    e2d::Notifications::instance().removeObserver(this, Notify::kRefresh);
}

LoginRewardForm* LoginRewardForm::create() {
    auto* form = new LoginRewardForm();
    if (!form->init()) {
        delete form;
        return nullptr;
    }
    form->autorelease();
    return form;
}

bool LoginRewardForm::init() {
    if (!Form::init() || !createUI()) return false;
    KivSDK::getInstance()->hideBannerAD();
    return true;
}

bool LoginRewardForm::createUI() {
    root_ = e2d::LayoutReader::load(LayoutFile::kLoginReward);
    if (!root_) {
        e2d::logError("LoginRewardForm: \"%s\" gave no layout; no login reward", LayoutFile::kLoginReward);
        return false;
    }
    addChild(root_);
    GTools::getInstance()->layoutCenter(getChildWidgetByName(root_, "Img_Center"));
    if (auto* title = widgetIn(root_, "Img_Title")) title->setSizeFromPicture(true);
    list_ = getChildWidgetByName(root_, "ListView_1");
    if (auto* list = dynamic_cast<e2d::ui::ListView*>(list_)) list->setScrollBarShown(false);

    if (auto* sign = widgetIn(root_, "Btn_Sign")) {
        sign_ = sign;
        sign->setTouchEnabled(true);
        sign->onClick([this](e2d::ui::Widget*) { onSign(); });
        delayShowNode(sign, kSignShowDelay, FORM_SHOW_SPEED_NORMAL, false);
    }
    if (auto* close = widgetIn(root_, "Btn_Close")) {
        close->setTouchEnabled(true);
        close->onClick([this](e2d::ui::Widget*) {
            click();
            closeForm(nullptr);
        });
    }
    // Must run before the light test below, which reads the dueRewardId_ set here.
    refresh(nullptr);
    showFormAction(root_, "Panel_Game", "Img_Center", 1.0f);

    e2d::Node* light = getChildWidgetByName(root_, "Img_Light");
    if (light) light->setVisible(false);
    LoginReward* due = ItemList::getInstance()->getLoginRewardByID(dueRewardId_);
    // The light marks the closing reward of the cycle: a due ID below kCycleDays leaves it hidden.
    if (light && due && due->getID() >= kCycleDays) {
        light->setVisible(true);
        if (e2d::Timeline* timeline = e2d::Timeline::create(LayoutFile::kLoginReward)) {
            root_->runAction(timeline);
            timeline->play("animation0", true);
        }
    }
    return true;
}

void LoginRewardForm::show() {
    addPopLayer(this);
}

void LoginRewardForm::closeForm(e2d::Object* sender) {
    Form::closeForm(sender);
    closeFormAction(root_, true, "Panel_Game", "Img_Center");
}

void LoginRewardForm::refresh(e2d::Object*) {
    if (!root_) return;
    ItemList* items = ItemList::getInstance();
    // The day after the last counted one. With a login day of 2, due is 3: rows 1 and 2 are greyed
    // and flagged, and row 3 gets the frame if a reward is available. At kCycleDays it becomes
    // kCycleDays + 1, so each day of the cycle counts as past; the cap stops higher values there.
    const int due = std::min(items->getLoginDay() + 1, kCycleDays + 1);
    const bool available = items->isLoginRewardAvailable();
    if (auto* list = dynamic_cast<e2d::ui::ListView*>(list_)) {
        const auto& rows = list->items();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            e2d::ui::Widget* row = rows[i];
            const int day = static_cast<int>(i) + 1;
            LoginReward* reward = items->getLoginRewardByID(day);
            if (!reward) continue;  // the layout's own row stays
            setText(getChildWidgetByName(row, "Txt_Date"), reward->getText());
            if (auto* icon = dynamic_cast<e2d::ui::ImageView*>(getChildWidgetByName(row, "Img_Icon"))) {
                icon->setSizeFromPicture(true);
                icon->setPicture(reward->getIcon());
            }
            char count[24];
            std::snprintf(count, sizeof count, "x%d", reward->getCount());
            setText(getChildWidgetByName(row, "Txt_Coin"), count);
            // Cleared first, so a flag from the layout or an earlier pass does not stay on a row
            // that is not past.
            hideSubWidgetByName(row, "Img_Flag");
            if (day < due) {
                showSubWidgetByName(row, "Img_Flag");
                row->setColorCascades(true);
                if (e2d::Node* panel = getChildWidgetByName(row, "Panel_1"))
                    panel->setColor(e2d::Color3B::GRAY);
            } else if (day == due && available && !getChildWidgetByName(row, "Node_DueFrame")) {
                if (e2d::Node* frame = e2d::LayoutReader::load(kFrameEffect)) {
                    // The condition above looks for this name, so a later refresh does not stack a
                    // second frame and particle effect on the row.
                    frame->setName("Node_DueFrame");
                    frame->setPosition(
                        e2d::Vec2(row->contentSize().width / 2, row->contentSize().height / 2));
                    row->addChild(frame, 5);
                    // The sparks stay where they were thrown, not on the moving frame.
                    if (auto* spark =
                            dynamic_cast<e2d::ParticleEmitter*>(getChildWidgetByName(frame, "Particle_1")))
                        spark->setEmitterSpace(e2d::ParticleEmitter::EmitterSpace::Free);
                    if (e2d::Timeline* timeline = e2d::Timeline::create(kFrameEffect)) {
                        frame->runAction(timeline);
                        timeline->play("animation0", true);
                    }
                }
                // Set just when a reward is available; claim() and the light rely on it, and a
                // later pass that finds nothing due leaves the value alone.
                dueRewardId_ = due;
                ButtonAction(row);
            }
        }
    }
    if (auto* sign = dynamic_cast<e2d::ui::Widget*>(sign_)) {
        sign->setTouchEnabled(available);
        sign->setColor(available ? e2d::Color3B::WHITE : e2d::Color3B::GRAY);
    }
    const Message* tip = MessageList::getInstance()->getMessageByID(kTipMessage);
    setText(getChildWidgetByName(root_, "Txt_Tip"), tip ? tip->getMessageText() : std::string());
}

void LoginRewardForm::onSign() {
    click();
    delayEnableWidget(sign_, kSignGuard);
    if (UmengEvent* event = ItemList::getInstance()->getUmengEventByID(kSignEvent))
        KivSDK::getInstance()->showUmEvent(event->getEventId());
    // The payout waits; the reward is looked up when claim() runs, and if several claims were
    // queued, claimed_ lets one through.
    delayExecute(this, kClaimDelay, [this] { claim(); });
}

// Does nothing without a matching reward: no date is saved and the claim stays open. Otherwise the
// state is written before the pop-up appears, so the payout does not hang on it.
void LoginRewardForm::claim() {
    ItemList* items = ItemList::getInstance();
    LoginReward* reward = items->getLoginRewardByID(dueRewardId_);
    if (!reward || claimed_) return;
    // One claim a form: the date below also closes today for good.
    claimed_ = true;
    const std::vector<int> today = GTools::getInstance()->currentDate();
    items->saveLoginDate(today[0], today[1]);
    const bool lastDay = reward->getID() >= kCycleDays;
    if (lastDay) {
        // The next claim is day 1 again, and the egg waits until it is opened.
        items->saveLastLoginTime(0, 0);
        // Raised before the pop-up is made; if that fails, the flag remains for a later
        // deliverPendingEgg().
        items->setLoginEggPending(true);
    } else {
        items->saveLastLoginTime(dueRewardId_, static_cast<int>(GTools::getInstance()->currentMachineTime()));
    }
    const int count = reward->getCount();
    // Type 0 adds to the coins: 120 held and a count of 50 leave 170. Other types add nothing at
    // this point, though the pop-up is given the count all the same.
    if (reward->getType() == 0) {
        SaveManage* save = SaveManage::getInstance();
        save->setIntSave(SAVE_ID_INT_COIN, save->getIntSave(SAVE_ID_INT_COIN, 0) + count);
    }
    // The callback captures nothing, so it can still run after this form, which closes on its own
    // delay below, is gone.
    BuySuccessForm* popUp = BuySuccessForm::create(
        kRewardIcon, 0, 1.0f, 0,
        [](BuySuccessForm*) {
            e2d::Notifications::instance().post(Notify::kRefresh);
            deliverPendingEgg();
        },
        count);
    if (popUp) popUp->show();
    delayExecute(this, kClaimDelay, [this] { closeFormAction(root_, true, "Panel_Game", "Img_Center"); });
}

// True only when the notice brought up a new egg form. The check follows the post at once, so the
// form has to open inside the observer: null before and a form after clears the flag, while the
// same form before and after keeps it, as does one opened later by a delay.
bool LoginRewardForm::deliverPendingEgg() {
    ItemList* items = ItemList::getInstance();
    if (!items->isLoginEggPending()) return false;
    UIManager* forms = UIManager::getInstance();
    const Form* before = forms->findForm(WINDOW_ID_SHOW_EGG_DIALOG);
    e2d::Notifications::instance().post(Notify::kShowEgg, e2d::IntValue::create(0));
    const Form* after = forms->findForm(WINDOW_ID_SHOW_EGG_DIALOG);
    // Kept for the next hall when no egg show came up.
    if (!after || after == before) return false;
    items->setLoginEggPending(false);
    return true;
}
