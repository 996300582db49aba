/*
 * Photographs another form into an off-screen target, shows the shrunken result in a frame, and
 * turns button presses into saved files that go to the platform SDK. A press enters through
 * press(), which either starts saveCapturePicture() or queues the wish. A started save reports
 * back to onSaved(), and success and failure both end in serveNext(), which keeps the queue
 * moving. savedPath_ is the busy flag these steps share, so it has to be cleared before
 * serveNext() is called.
 */
#include "menus/PhotoForm.h"

#include "core/LayoutFiles.h"
#include "core/SoundIds.h"
#include "core/SoundManage.h"
#include "engine/base/Log.h"
#include "engine/layout/LayoutReader.h"
#include "engine/scene/Engine.h"
#include "engine/sprites/Sprite.h"
#include "engine/storage/Files.h"
#include "engine/ui/Widget.h"
#include "platform/KivSDK.h"
#include "ui/AlertDialog.h"
#include "ui/PopLayer.h"
#include "ui/UIManager.h"

namespace {

constexpr const char* kOuterPanel = "Panel_Game";
constexpr const char* kFrame = "Img_Capture";

const char* wishName(PhotoForm::Wish wish) {
    switch (wish) {
        case PhotoForm::Wish::Share:
            return "share";
        case PhotoForm::Wish::Email:
            return "e-mail";
        case PhotoForm::Wish::Photos:
            return "photos";
    }
    return "?";
}

// The dialog's answer is ignored and the queue does not wait for it. When no dialog can be
// created, the message is simply dropped.
void showMessage(int id) {
    if (AlertDialog* box = AlertDialog::createDialog(id, false, [](AlertDialogButtonEnum) {})) {
        box->setIsAutoHideBanner(true);
        box->show();
    }
}

}  // namespace

PhotoForm::PhotoForm() : Form(WINDOW_ID_PHOTO) {
    KivSDK::getInstance()->hideBannerAD();
}

// A form that fails init() has not been given to autorelease() yet, so it is deleted directly. The
// window id may be set after init() because it is first read in takePicture(), once the form
// enters the scene.
PhotoForm* PhotoForm::create(int captureWindowId) {
    auto* form = new PhotoForm();
    if (!form->init()) {
        delete form;
        return nullptr;
    }
    form->autorelease();
    form->captureWindowId_ = captureWindowId;
    return form;
}

void PhotoForm::show() {
    addPopLayer(this, kPopLayerZOrder);
}

// root_ stays null when the layout cannot be loaded, so a later entry tries to build again.
void PhotoForm::onEnter() {
    Form::onEnter();
    // Built once: the picture is of the moment the pop-up first came up.
    if (!root_) createUI();
    KivSDK::getInstance()->hideNativeAd();
    KivSDK::getInstance()->hideBannerAD();
}

void PhotoForm::createUI() {
    root_ = e2d::LayoutReader::load(LayoutFile::kCapture);
    if (!root_) {
        e2d::logError("PhotoForm: \"%s\" gave no layout; the pop-up shows nothing", LayoutFile::kCapture);
        return;
    }
    addChild(root_);
    const e2d::Size win = e2d::Engine::instance().winSize();
    if (e2d::Node* frame = getChildWidgetByName(root_, kFrame))
        frame->setPosition(win.width * 0.5f, win.height * kFrameY);
    if (e2d::Node* border = getChildWidgetByName(root_, "ImgFrame")) border->setZOrder(2);

    const struct {
        const char* name;
        Wish wish;
    } buttons[] = {
        {"Btn_Share", Wish::Share},
        {"Btn_Email", Wish::Email},
        {"Btn_Photos", Wish::Photos},
    };
    for (const auto& b : buttons) {
        auto* button = dynamic_cast<e2d::ui::Widget*>(getChildWidgetByName(root_, b.name));
        if (!button) {
            e2d::logError("PhotoForm: \"%s\" has no %s", LayoutFile::kCapture, b.name);
            continue;
        }
        button->setSizeFromPicture(true);
        // The handler outlives this loop and its local table, so it captures a copy of the wish.
        const Wish wish = b.wish;
        button->onTouch([this, wish](e2d::ui::Widget* w, e2d::ui::TouchEventType type) {
            if (type == e2d::ui::TouchEventType::ENDED) onButton(w, wish);
        });
    }
    if (auto* close = dynamic_cast<e2d::ui::Widget*>(getChildWidgetByName(root_, "Btn_Close"))) {
        close->onTouch([this](e2d::ui::Widget*, e2d::ui::TouchEventType type) {
            if (type != e2d::ui::TouchEventType::ENDED) return;
            SoundManage::getInstance()->playSound(SoundId::kButton, false, false);
            closeForm(nullptr);
        });
    } else {
        e2d::logError("PhotoForm: \"%s\" has no Btn_Close; the back key still closes it",
                      LayoutFile::kCapture);
    }

    takePicture();
    showFormAction(root_, kOuterPanel, kFrame, 1.0f);
    KivSDK::getInstance()->hideNativeAd();
}

void PhotoForm::takePicture() {
    e2d::Node* frame = getChildWidgetByName(root_, kFrame);
    if (!frame) {
        e2d::logError("PhotoForm: \"%s\" has no %s; no photo is taken", LayoutFile::kCapture, kFrame);
        return;
    }
    const e2d::Size win = e2d::Engine::instance().winSize();
    // The target has the window's size, so the form can be drawn at its own coordinates and shrunk
    // afterwards.
    capture_ = e2d::RenderTarget::create(static_cast<int>(win.width), static_cast<int>(win.height));
    const e2d::Size frameSize = frame->contentSize();
    capture_->setAnchor(e2d::Vec2(0.5f, 0.5f));
    capture_->setPosition(frameSize.width / 2, frameSize.height / 2);

    // The logo is only ever in the photo, never on the screen.
    logo_ = e2d::Sprite::create(kLogoPicture);
    // The sprite gets no parent, so logo_ holds the reference that keeps it alive. With a window
    // 960 wide and a logo of 100 by 40, it is placed at x = 960 - 90 = 870 and y = 60.
    e2d::Sprite* logo = logo_.get();
    const e2d::Size logoSize = logo->contentSize();
    logo->setScale(kLogoScale);
    logo->setPosition(win.width - 0.9f * logoSize.width, logoSize.height + 20);

    capture_->begin();
    if (Form* shown = UIManager::getInstance()->findForm(captureWindowId_)) {
        capture_->visit(shown);
        capture_->visit(logo);
    } else {
        e2d::logWarning("PhotoForm: no form of window %d to photograph; the photo stays empty",
                        captureWindowId_);
    }
    capture_->end();

    frame->addChild(capture_);
    // Each axis has its own factor, so the photo fills the frame even when the proportions differ:
    // a 960 pixel target in a frame 480 wide is scaled by 0.5.
    capture_->setScale(frameSize.width / capture_->pixelWidth(), frameSize.height / capture_->pixelHeight());
}

void PhotoForm::closeForm(e2d::Object* sender) {
    Form::closeForm(sender);
    // A second close, such as the back key during the shrinking, must not start the closing
    // animation again.
    if (closing_) return;
    closing_ = true;
    if (!waiting_.empty() || !savedPath_.empty())
        e2d::log("PhotoForm: closed with a save running and %zu presses waiting; they are not served",
                 waiting_.size());
    e2d::Node* frame = getChildWidgetByName(root_, kFrame);
    if (!frame) {
        // Nothing to shrink: a pop-up that could not be built goes at once rather than holding
        // the back key for good.
        e2d::Ref<PhotoForm> self(this);
        // Leaving the parent may drop the last other reference; self keeps the object alive until
        // this block ends.
        removeFromParent();
        return;
    }
    // The opening may still run on the frame: the closing takes over from where it is.
    frame->stopAllActions();
    closeFormAction(root_, true, kOuterPanel, kFrame, nullptr);
}

void PhotoForm::onButton(e2d::Node*, Wish wish) {
    SoundManage::getInstance()->playSound(SoundId::kButton, false, false);
    press(wish);
}

// Closing is tested first, so no press joins the queue once the pop-up is on its way out.
void PhotoForm::press(Wish wish) {
    if (closing_) {
        e2d::log("PhotoForm: closing; the %s press is not served", wishName(wish));
        return;
    }
    if (!savedPath_.empty()) {
        e2d::log("PhotoForm: a save runs; the %s press waits its turn", wishName(wish));
        waiting_.push_back(wish);
        return;
    }
    saveCapturePicture(wish);
}

bool PhotoForm::isPlainFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    // The explicit length 3 makes the NUL part of the set; without it the literal would end there.
    // "a.jpg" and "..a.jpg" pass, while "a/b.jpg" fails.
    return name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

// Each path that starts no save still reaches serveNext(), or the presses queued behind it would
// be stuck.
void PhotoForm::saveCapturePicture(Wish wish) {
    if (wish == Wish::Photos && photoSaved_) {
        showMessage(kSavedMessage);
        serveNext();
        return;
    }
    if (!capture_) {
        e2d::logError("PhotoForm: there is no photo to save; the %s press saves nothing", wishName(wish));
        notSaved();
        return;
    }
    const std::string name = KivSDK::getInstance()->getCaptureImgPath();
    if (!isPlainFileName(name)) {
        e2d::logWarning(
            "PhotoForm: the shell's photo name \"%s\" is not a plain file name; the %s press saves nothing",
            name.c_str(), wishName(wish));
        notSaved();
        return;
    }
    // Set before the call, because the callback clears it: set afterwards, a callback that ran at
    // once would leave the form busy for good.
    savedPath_ = name;
    const bool started = capture_->saveToFile(
        name, false,
        [this, wish](e2d::RenderTarget*, const std::string& fullPath) { onSaved(wish, fullPath); });
    if (!started) {
        // Cleared before notSaved(), since serveNext() returns at once while a path is set.
        savedPath_.clear();
        notSaved();
    }
}

// Share and E-mail leave photoSaved_ alone, so a later Photos press still makes its own save. For
// Share, Photos, Photos pressed in a row, the first two each save, and the third finds photoSaved_
// set and only shows the message.
void PhotoForm::onSaved(Wish wish, const std::string& fullPath) {
    savedPath_.clear();
    if (!e2d::Files::instance().exists(fullPath)) {
        // The engine logged why; nothing is handed on as if it were there.
        notSaved();
        return;
    }
    KivSDK* sdk = KivSDK::getInstance();
    sdk->flushCapturePicture(fullPath);
    switch (wish) {
        case Wish::Share:
            sdk->share("");
            break;
        case Wish::Email:
            sdk->shareToEmail(fullPath);
            break;
        case Wish::Photos:
            photoSaved_ = true;
            break;
    }
    serveNext();
}

void PhotoForm::notSaved() {
    showMessage(kNotSavedMessage);
    serveNext();
}

void PhotoForm::serveNext() {
    if (waiting_.empty() || !savedPath_.empty()) return;
    const Wish next = waiting_.front();
    // Removed before it is served, because a wish that fails at once comes back here through
    // notSaved() and would otherwise be taken again.
    waiting_.pop_front();
    saveCapturePicture(next);
}
