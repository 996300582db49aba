/*
 * Runs a message box from its factory to its answer, in a message layout or a watch-video layout
 * taken from the same file. The factories store the settings, show puts the box on the stage, and
 * the first onEnter builds the chosen layout from them, so later changes to the settings do not
 * alter what is drawn. A button press sets closing_ and starts the close animation, whose last
 * step runs the callback and then removes the box. nativeAdShown_, decided during the build, ties
 * together the raised position, the final scale, the delayed ad and its removal on exit.
 */
#include "ui/AlertDialog.h"

#include "core/GTools.h"
#include "core/LayoutFiles.h"
#include "core/SoundIds.h"
#include "core/SoundManage.h"
#include "data/MessageList.h"
#include "engine/base/Log.h"
#include "engine/layout/LayoutReader.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "platform/KivSDK.h"
#include "ui/PopLayer.h"

namespace {

constexpr const char* kOuterPanel = "Panel_Game";
constexpr const char* kDialogPanel = "Img_Dialog";
// Longer than the 0.3 s close animation, so the pressed button is still disabled when the box
// leaves.
constexpr float kButtonGuard = 0.5f;

// An unknown id gives an empty string, so the box still opens, with a blank label.
std::string messageText(int id) {
    const Message* message = MessageList::getInstance()->getMessageByID(id);
    return message ? message->getMessageText() : std::string();
}

void setLabel(e2d::Node* panel, const std::string& text) {
    if (auto* label = dynamic_cast<e2d::ui::Text*>(Form::getChildWidgetByName(panel, "Label_Content")))
        label->setString(text);
}

// Null when the name is missing or the node is not a widget; callers test for it and leave that
// button out.
e2d::ui::Widget* widgetIn(e2d::Node* root, const char* name) {
    return dynamic_cast<e2d::ui::Widget*>(Form::getChildWidgetByName(root, name));
}

}  // namespace

AlertDialog::AlertDialog() : Form(WINDOW_ID_ALERT) {
    KivSDK::getInstance()->hideBannerAD();
}

AlertDialog::~AlertDialog() {
    KivSDK::getInstance()->hideNativeAd();
}

AlertDialog* AlertDialog::createDialog(int msgId, bool confirm, Callback callback) {
    auto* box = new AlertDialog();
    if (!box->init()) {
        // Deleted directly because autorelease has not been called yet.
        delete box;
        return nullptr;
    }
    box->autorelease();
    box->setMsgID(msgId);
    box->setIsConfirmButton(confirm);
    box->setCallback(std::move(callback));
    box->setDialogMode(0);
    return box;
}

AlertDialog* AlertDialog::createWatchVideoDialog(Callback callback) {
    AlertDialog* box = createDialog(kWatchVideoMessage, false, std::move(callback));
    // The mode is set after createDialog, which resets it to 0. That is early enough, since the
    // layout is not built until onEnter.
    if (box) box->setDialogMode(1);
    return box;
}

void AlertDialog::show() {
    addPopLayer(this, kPopLayerZOrder);
}

void AlertDialog::onEnter() {
    Form::onEnter();
    // Built once: a box taken off the stage and put back keeps what it shows.
    if (!root_) createUI();
    KivSDK* sdk = KivSDK::getInstance();
    sdk->hideBannerAD();
    // Runs after createUI has decided on an ad, yet does not cancel it: the ad itself is shown by
    // the delayed step there.
    if (sdk->haveNativeAd()) sdk->hideNativeAd();
    if (!getChildWidgetByName(root_, kDialogPanel)) {
        // A box that can never close would hold the back key for good: it goes, without an answer.
        e2d::logError("AlertDialog: \"%s\" has no %s; the box leaves at once", LayoutFile::kMessageBox,
                      kDialogPanel);
        removeFromParent();
    }
}

void AlertDialog::onExit() {
    Form::onExit();
    // Tied to the flag, so a box that leaves without having claimed an ad does not touch one here.
    if (nativeAdShown_) KivSDK::getInstance()->hideNativeAd();
}

void AlertDialog::createUI() {
    root_ = e2d::LayoutReader::load(LayoutFile::kMessageBox);
    // With root_ still null, the panel look-up in onEnter finds nothing and takes the box off the
    // stage.
    if (!root_) {
        e2d::logError("AlertDialog: \"%s\" gave no layout; the box shows nothing", LayoutFile::kMessageBox);
        return;
    }
    addChild(root_);
    e2d::Node* dialog = getChildWidgetByName(root_, kDialogPanel);
    GTools::getInstance()->layoutCenter(dialog);
    e2d::Node* panelDialog = getChildWidgetByName(root_, "Panel_Dialog");
    e2d::Node* panelVideo = getChildWidgetByName(root_, "Panel_Video");

    if (dialogMode_ == 1) {
        if (panelDialog) panelDialog->setVisible(false);
        buildVideoMode(panelVideo);
    } else {
        // Both conditions count: message 10 with Yes and No may get the ad, message 10 with OK
        // does not. In watch-video mode this is skipped and the flag stays false.
        if (isConfirmButton_ && (msgID_ == 1 || msgID_ == 10 || msgID_ == 13))
            nativeAdShown_ = decideNativeAd();
        // In a window 1280 high the panel goes to y = 960.
        if (nativeAdShown_ && dialog) dialog->setPositionY(e2d::Engine::instance().winSize().height * 0.75f);
        if (panelVideo) panelVideo->setVisible(false);
        buildMessageMode(panelDialog);
    }

    showFormAction(root_, kOuterPanel, kDialogPanel, nativeAdShown_ ? 0.95f : 1.0f);
    // At 0.5 s the pop-in, two steps of 0.2 s, is over, so the ad does not appear over a moving
    // panel. The flag is read when the step fires, and any ad still up is hidden before the new
    // one is requested.
    delayExecute(this, kNativeAdDelay, [this] {
        if (!nativeAdShown_) return;
        KivSDK::getInstance()->hideNativeAd();
        GTools::getInstance()->showNativeAd(1, true);
    });
}

void AlertDialog::buildVideoMode(e2d::Node* panel) {
    if (!panel) {
        e2d::logError("AlertDialog: \"%s\" has no Panel_Video; the watch-video box is empty",
                      LayoutFile::kMessageBox);
        return;
    }
    panel->setVisible(true);
    setLabel(panel, messageText(msgID_));
    btnVideo_ = widgetIn(panel, "Btn_Video");
    if (btnVideo_) {
        // onAnswer reports the tag of the pressed button, so this is what makes the opener receive
        // ALERT_BUTTON_VIDEO.
        btnVideo_->setTag(ALERT_BUTTON_VIDEO);
        btnVideo_->onTouch([this](e2d::ui::Widget* w, e2d::ui::TouchEventType type) {
            if (type == e2d::ui::TouchEventType::ENDED) onAnswer(w);
        });
        RepeatButtonAction(btnVideo_);
    }
    // Has a handler of its own, because going through onAnswer would report the close to the
    // opener as an answer.
    btnClose_ = widgetIn(panel, "Btn_Close");
    if (btnClose_) {
        btnClose_->onTouch([this](e2d::ui::Widget*, e2d::ui::TouchEventType type) {
            if (type == e2d::ui::TouchEventType::ENDED) onCloseVideo();
        });
    }
}

void AlertDialog::buildMessageMode(e2d::Node* panel) {
    if (!panel) {
        e2d::logError("AlertDialog: \"%s\" has no Panel_Dialog; the message box is empty",
                      LayoutFile::kMessageBox);
        return;
    }
    panel->setVisible(true);
    setLabel(panel, messageText(msgID_));
    btnYes_ = widgetIn(panel, "Btn_Yes");
    btnNo_ = widgetIn(panel, "Btn_No");
    btnOK_ = widgetIn(panel, "Btn_OK");
    // All three share one handler and are told apart by their tags. No tag is set here, so the
    // layout's tags have to match AlertDialogButtonEnum: 0 for Yes, 1 for No, 2 for OK.
    for (e2d::ui::Widget* button : {btnYes_, btnNo_, btnOK_}) {
        if (!button) continue;
        button->onTouch([this](e2d::ui::Widget* w, e2d::ui::TouchEventType type) {
            if (type == e2d::ui::TouchEventType::ENDED) onAnswer(w);
        });
    }
    if (btnYes_) btnYes_->setVisible(isConfirmButton_);
    if (btnNo_) btnNo_->setVisible(isConfirmButton_);
    if (btnOK_) btnOK_->setVisible(!isConfirmButton_);
}

bool AlertDialog::decideNativeAd() const {
    KivSDK* sdk = KivSDK::getInstance();
    // A native ad that comes with its own pop-up is left to the shell.
    if (GTools::getInstance()->canShowRandomPopAd() && sdk->isNativeWithNgs()) return false;
    return sdk->haveNativeAd();
}

void AlertDialog::onAnswer(e2d::ui::Widget* button) {
    // One answer per box: a second button pressed during the close must not report again.
    if (closing_) return;
    closing_ = true;
    SoundManage::getInstance()->playSound(SoundId::kButton, false, false);
    // Stored now because the callback reads it 0.3 s later, at the end of the animation.
    pressedTag_ = button->tag();
    closeFormAction(root_, true, kOuterPanel, kDialogPanel, [this](e2d::Node*) {
        // Calls a copy, so the opener may replace the box's callback from inside the call without
        // destroying the function that is running.
        Callback callback = callback_;
        if (callback) callback(static_cast<AlertDialogButtonEnum>(pressedTag_));
    });
    delayEnableWidget(button, kButtonGuard);
}

// Shares closing_ with onAnswer, so whichever of Video and Close comes first wins and the other is
// ignored.
void AlertDialog::onCloseVideo() {
    if (closing_) return;
    closing_ = true;
    SoundManage::getInstance()->playSound(SoundId::kButton, false, false);
    closeFormAction(root_, true, kOuterPanel, kDialogPanel);
}
