/*
 * Builds the video offer from its layout and turns a press on either button into one delayed
 * action. Touches pass through onButton, which gives feedback on the press and runs onVideo or
 * onClose shortly after the release. Both end in closeForm, where closing_ lets the first one
 * through and videoStarted_ is handed to the opener. A missing button or label is skipped, while a
 * missing layout makes create return null.
 */
#include "menus/VideoRewardForm.h"

#include "core/GTools.h"
#include "core/LayoutFiles.h"
#include "core/SaveManage.h"
#include "core/SoundIds.h"
#include "core/SoundManage.h"
#include "data/Message.h"
#include "data/MessageList.h"
#include "engine/base/Log.h"
#include "engine/layout/LayoutReader.h"
#include "engine/ui/Text.h"
#include "menus/NavMenuForm.h"
#include "platform/KivSDK.h"
#include "ui/AlertDialog.h"
#include "ui/PopLayer.h"
#include "ui/ScreenHost.h"

namespace {

// Null for a missing name and for a node that is not a widget, so one test at the call covers
// both.
e2d::ui::Widget* widgetIn(e2d::Node* root, const char* name) {
    return dynamic_cast<e2d::ui::Widget*>(Form::getChildWidgetByName(root, name));
}

// Null when no screen host is running; onVideo then takes the same path as for a video that is not
// ready.
NavMenuForm* navMenu() {
    ScreenHost* host = ScreenHost::running();
    return host ? host->getNavForm() : nullptr;
}

}  // namespace

VideoRewardForm::VideoRewardForm() : Form(WINDOW_ID_VIDEO_REWARD) {
    KivSDK::getInstance()->hideBannerAD();
}

VideoRewardForm* VideoRewardForm::create() {
    auto* form = new VideoRewardForm();
    if (!form->init()) {
        delete form;
        return nullptr;
    }
    form->autorelease();
    return form;
}

bool VideoRewardForm::init() {
    if (!Form::init() || !createUI()) return false;
    KivSDK* sdk = KivSDK::getInstance();
    sdk->hideBannerAD();
    sdk->hideOptAD();
    return true;
}

bool VideoRewardForm::createUI() {
    root_ = e2d::LayoutReader::load(LayoutFile::kVideoReward);
    if (!root_) {
        e2d::logError("VideoRewardForm: \"%s\" gave no layout; no video offer", LayoutFile::kVideoReward);
        return false;
    }
    addChild(root_);
    hideSubWidgetByName(root_, "Panel_Spine");
    GTools::getInstance()->layoutCenter(getChildWidgetByName(root_, "Img_Center"));

    if (auto* item = widgetIn(root_, "ui_reward_video_item_1")) item->setSizeFromPicture(true);
    if (auto* content = dynamic_cast<e2d::ui::Text*>(getChildWidgetByName(root_, "Label_Content"))) {
        const Message* text = MessageList::getInstance()->getMessageByID(kContentMessage);
        // An unknown message id gives an empty text.
        content->setString(text ? text->getMessageText() : std::string());
    }

    if (auto* video = widgetIn(root_, "Btn_Video")) {
        video->setSizeFromPicture(true);
        video->onTouch([this](e2d::ui::Widget* w, e2d::ui::TouchEventType t) {
            onButton(w, t, &VideoRewardForm::onVideo);
        });
        delayShowNode(video, kButtonShowDelay, FORM_SHOW_SPEED_NORMAL, false);
        // The attention loop takes over the button's actions at once, pop-in included.
        RepeatButtonAction(video);
    }
    if (auto* close = widgetIn(root_, "Btn_Close")) {
        close->onTouch([this](e2d::ui::Widget* w, e2d::ui::TouchEventType t) {
            onButton(w, t, &VideoRewardForm::onClose);
        });
        delayShowNode(close, kButtonShowDelay, FORM_SHOW_SPEED_NORMAL, false);
    }
    showFormAction(root_, "Panel_Game", "Img_Center", 1.0f);
    return true;
}

void VideoRewardForm::show() {
    addPopLayer(this);
}

// The action waits 0.2 s while the guard on the released button is set to 0.5 s, so the guard
// outlasts the wait. It concerns that button alone; the other one is held off by closing_.
void VideoRewardForm::onButton(e2d::ui::Widget* w, e2d::ui::TouchEventType type,
                               void (VideoRewardForm::*action)()) {
    if (type == e2d::ui::TouchEventType::BEGAN) {
        ButtonAction(w);
        SoundManage::getInstance()->playSound(SoundId::kButton, false, false);
    } else if (type == e2d::ui::TouchEventType::ENDED) {
        delayEnableWidget(w, kButtonGuard);
        delayExecute(this, kActionDelay, [this, action] { (this->*action)(); });
    }
}

void VideoRewardForm::onVideo() {
    // Both buttons pressed within their delay: the first one decided.
    if (closing_) return;
    NavMenuForm* nav = navMenu();
    if (nav && KivSDK::getInstance()->canPlayVideo()) {
        // Saved before the video starts: a shell may report it watched inside the call.
        SaveManage::getInstance()->setBoolSave(SAVE_ID_BOOL_IS_GIFT_VIDEO, true);
        // Set before the call, so a close that happened inside it would already report the video
        // as started.
        videoStarted_ = true;
        nav->showRewardVideo(kVideoKey);
    } else {
        if (!nav)
            e2d::logWarning("VideoRewardForm: no navigation menu to ask for the video; nothing started");
        // With no dialog to show, the offer still closes below and reports that nothing was
        // started.
        if (AlertDialog* notice = AlertDialog::createDialog(kNoVideoMessage, false, nullptr)) notice->show();
    }
    closeForm(nullptr);
}

void VideoRewardForm::onClose() {
    closeForm(nullptr);
}

void VideoRewardForm::closeForm(e2d::Object* sender) {
    if (closing_) return;
    // Set before the callback, so an opener that closes the form from inside it returns at the
    // check above and is not called a second time.
    closing_ = true;
    if (getSubWindowCallback()) getSubWindowCallback()(videoStarted_);
    Form::closeForm(sender);
    closeFormAction(root_, true, "Panel_Game", "Img_Center");
}
