/*
 * Builds a reward pop-up from values given once, shows it, and hands control back to the opener on
 * OK. create stores the values and init builds the layout from them, so the pop-up is complete
 * before show puts it on the stage. A missing layout or OK button does not fail creation: show
 * then queues onOk itself, so the opener's callback runs either way.
 */
#include "ui/BuySuccessForm.h"

#include <cstdio>

#include "core/GTools.h"
#include "core/LayoutFiles.h"
#include "core/SoundIds.h"
#include "core/SoundManage.h"
#include "data/MessageList.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/layout/LayoutReader.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "platform/KivSDK.h"
#include "ui/PopLayer.h"

namespace {

// An id without a message gives an empty string, which leaves the text blank instead of failing.
std::string messageText(int id) {
    const Message* message = MessageList::getInstance()->getMessageByID(id);
    return message ? message->getMessageText() : std::string();
}

e2d::ui::Text* textIn(e2d::Node* root, const char* name) {
    return dynamic_cast<e2d::ui::Text*>(Form::getChildWidgetByName(root, name));
}

}  // namespace

BuySuccessForm::BuySuccessForm() : Form(WINDOW_ID_BUY_SUCCESS) {}

BuySuccessForm* BuySuccessForm::create(const std::string& iconPath, int textureKind, float scale,
                                       int tipMsgId, OkCallback callback, int number) {
    auto* form = new BuySuccessForm();
    // The values are in place before init builds the pop-up from them.
    form->iconPath_ = iconPath;
    form->textureKind_ = textureKind;
    form->scale_ = scale;
    form->tipMsgId_ = tipMsgId;
    form->callback_ = std::move(callback);
    form->number_ = number;
    if (!form->init()) {
        // No autorelease has happened at this point, so the failed form is deleted by hand.
        delete form;
        return nullptr;
    }
    form->autorelease();
    return form;
}

bool BuySuccessForm::init() {
    if (!Form::init()) return false;
    // Its result is not checked: with no layout root_ stays null, init still succeeds, and show
    // finds no button and closes the pop-up.
    createUI();
    KivSDK::getInstance()->hideBannerAD();
    return true;
}

void BuySuccessForm::show() {
    SoundManage::getInstance()->playSound(SoundId::kReward, false, false);
    addPopLayer(this, kPopLayerZOrder);
    if (!dynamic_cast<e2d::ui::Widget*>(getChildWidgetByName(root_, "Btn_Ok"))) {
        // Nobody could press OK: the reward path goes on as if it had been pressed.
        delayExecute(this, 0, [this] { onOk(); });
    }
}

void BuySuccessForm::createUI() {
    root_ = e2d::LayoutReader::load(LayoutFile::kBuySuccess);
    if (!root_) {
        e2d::logError("BuySuccessForm: \"%s\" gave no layout; the pop-up shows nothing",
                      LayoutFile::kBuySuccess);
        return;
    }
    addChild(root_);
    GTools::getInstance()->layoutCenter(getChildWidgetByName(root_, "Img_Center"));

    if (e2d::ui::Text* title = textIn(root_, "Txt_Title")) title->setString(messageText(kTitleMessage));

    // The picture always comes from a local file at its own size.
    if (auto* icon = dynamic_cast<e2d::ui::ImageView*>(getChildWidgetByName(root_, "Img_Icon"))) {
        icon->setSizeFromPicture(true);
        icon->setPicture(iconPath_, e2d::ui::kPictureFile);
    }

    e2d::ui::Text* count = textIn(root_, "Txt_Count");
    e2d::ui::Text* tip = textIn(root_, "Txt_Tip");
    // Both start hidden, so each branch below shows just what it fills; with number 0 and tip id 0
    // neither appears.
    if (count) count->setVisible(false);
    if (tip) tip->setVisible(false);
    // The number takes precedence. With 50 the tip shows message 28 and the count "x50", whatever
    // tipMsgId_ holds; with 0 and a tip id of 12 the tip shows message 12 and the count stays
    // hidden.
    if (number_ > 0) {
        if (tip) {
            tip->setString(messageText(kCountMessage));
            tip->setVisible(true);
        }
        if (count) {
            // Room to spare: an "x", at most 10 digits of a positive 32-bit int and the terminator
            // need 12 characters.
            char text[24];
            std::snprintf(text, sizeof text, "x%d", number_);
            count->setString(text);
            count->setVisible(true);
        }
    } else if (tipMsgId_ > 0 && tip) {
        tip->setString(messageText(tipMsgId_));
        tip->setVisible(true);
    }

    if (auto* ok = dynamic_cast<e2d::ui::Widget*>(getChildWidgetByName(root_, "Btn_Ok"))) {
        ok->onClick([this](e2d::ui::Widget*) { onOk(); });
    } else {
        e2d::logError("BuySuccessForm: \"%s\" has no Btn_Ok; the pop-up closes itself once shown",
                      LayoutFile::kBuySuccess);
    }

    // One full turn every 3 s at an even pace, repeated without end.
    if (e2d::Node* light = getChildWidgetByName(root_, "Img_PropBg"))
        light->runAction(e2d::RepeatForever::create(e2d::RotateBy::create(kLightTurnSeconds, 360)));
}

void BuySuccessForm::onOk() {
    // The callback may drop the last other reference to the pop-up.
    e2d::Ref<BuySuccessForm> self(this);
    OkCallback callback = callback_;
    if (callback) callback(this);
    // Comes after the callback, so the opener still finds the pop-up in place; there is no close
    // animation.
    removeFromParent();
}
