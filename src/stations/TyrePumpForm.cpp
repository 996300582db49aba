/*
 * Builds the pump dialog from its layout and turns taps on the touch panel into strokes. A tap
 * runs onStroke, which has playPumpAnimation raise strokeCount_ and start a clip; the end of that
 * clip comes back through onStrokeEnd. Beside it updatePercent, scheduled under kPercentKey, lifts
 * pressure_ frame by frame towards a target worked out from strokeCount_. The stroke that reaches
 * kFullStrokes ends in the callback and the delayed removal.
 */
#include "stations/TyrePumpForm.h"

#include <string>
#include "core/LayoutFiles.h"
#include "core/SoundIds.h"

#include "core/GTools.h"
#include "core/Player.h"
#include "core/SaveManage.h"
#include "core/SoundManage.h"
#include "engine/base/Log.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/Timeline.h"
#include "engine/scene/Engine.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Widget.h"
#include "game/CarArmature.h"
#include "ui/UIGuideForm.h"
#include "ui/UIManager.h"

namespace {

UIGuideForm* overlay() {
    return dynamic_cast<UIGuideForm*>(UIManager::getInstance()->findForm(WINDOW_ID_GUIDE));
}

// The hint is shown by the guide window, not by this dialog, so it has to be taken down there,
// also from the destructor. Without a guide window this does nothing.
void hideHint() {
    if (UIGuideForm* guide = overlay()) guide->autoHideGuide();
}

bool guideOn() {
    return SaveManage::getInstance()->getBoolSave(SAVE_ID_BOOL_IS_MODULE_GUID4, false);
}

}  // namespace

TyrePumpForm::TyrePumpForm() : Form(WINDOW_ID_TYRE_PUMP) {}

TyrePumpForm::~TyrePumpForm() {
    hideHint();
}

TyrePumpForm* TyrePumpForm::create() {
    auto* form = new TyrePumpForm();
    if (!form->init()) {
        delete form;
        return nullptr;
    }
    form->autorelease();
    return form;
}

bool TyrePumpForm::init() {
    return Form::init() && createUI();
}

bool TyrePumpForm::createUI() {
    root_ = e2d::LayoutReader::load(LayoutFile::kTyrePump);
    // Only a missing layout fails the build; the widgets looked up below may be absent, and their
    // steps are then skipped.
    if (!root_) {
        e2d::logError("TyrePumpForm: \"%s\" gave no layout; no pump", LayoutFile::kTyrePump);
        return false;
    }
    addChild(root_);
    const e2d::Size win = e2d::Engine::instance().winSize();
    if (e2d::Node* centre = getChildWidgetByName(root_, "Img_Center"))
        centre->setPosition(win.width * 0.5f, win.height * 0.5f);

    pumpPanel_ = getChildWidgetByName(root_, "Panel_Car");
    if (auto* panel = dynamic_cast<e2d::ui::Widget*>(pumpPanel_)) panel->setTouchEnabled(false);
    touchPanel_ = getChildWidgetByName(root_, "Panel_Touch");
    if (auto* touch = dynamic_cast<e2d::ui::Widget*>(touchPanel_)) {
        touch->setTouchEnabled(true);
        touch->onClick([this](e2d::ui::Widget*) { onStroke(); });
    } else {
        e2d::logError("TyrePumpForm: the layout has no Panel_Touch; the pump cannot be pumped");
    }

    carPicture_ = getChildWidgetByName(root_, "Img_Car1");
    if (carPicture_) {
        if (CarArmature* car = Player::getInstance()->CurrentCar) carPicture_->setColor(car->BodyTint);
    }
    bar_ = dynamic_cast<e2d::ui::LoadingBar*>(getChildWidgetByName(root_, "LoadingBar_1"));
    if (bar_) bar_->setPercent(pressure_);

    timeline_ = e2d::Timeline::create(LayoutFile::kTyrePump);
    if (timeline_ && pumpPanel_) {
        pumpPanel_->runAction(timeline_);
    } else {
        // A null timeline_ tells playPumpAnimation and onStrokeEnd to go on without clips, also
        // when a timeline was made but has no panel to run on.
        timeline_ = nullptr;
        e2d::log("TyrePumpForm: no pump animation; strokes count without it");
    }

    hideSubWidgetByName(root_, "Btn_Close");
    showFormAction(root_, "Panel_Game", "Img_Center", 1.0f);
    if (guideOn()) delayExecute(this, kHintDelay, [this] { showPumpHint(); });
    return true;
}

void TyrePumpForm::showPumpHint() {
    if (!touchPanel_) return;
    // The offset is half the panel's size after its own scale: 200 wide at scale 0.5 shifts by 50.
    const e2d::Vec2 at = GTools::getInstance()->toWorldPoint(touchPanel_);
    const e2d::Size size = touchPanel_->contentSize();
    if (UIGuideForm* guide = overlay())
        guide->showClick(at + e2d::Vec2(0.5f * size.width * touchPanel_->scaleX(),
                                        0.5f * size.height * touchPanel_->scaleY()));
}

void TyrePumpForm::onStroke() {
    // The seventh stroke fills the tyre; later taps are not taken, so it reports back once.
    if (strokeCount_ >= kFullStrokes) return;
    SoundManage::getInstance()->playSound(SoundId::kPump, false, false);
    hideHint();
    playPumpAnimation();
    // A climb still running is left alone: it reads strokeCount_ every frame, so it takes up the
    // higher target by itself.
    if (!isScheduled(kPercentKey)) schedule([this](float dt) { updatePercent(dt); }, 0, kPercentKey);
}

void TyrePumpForm::playPumpAnimation() {
    if (auto* pump = dynamic_cast<e2d::ui::Widget*>(getChildWidgetByName(root_, "Img_Pump")))
        pump->setTouchEnabled(false);
    strokeCount_ = strokeCount_ >= kFullStrokes ? kFullStrokes + 1 : strokeCount_ + 1;
    // Integer division pairs the counts: 3 gives 4 / 2 = 2, 4 gives 5 / 2 = 2, and the last
    // stroke, 7, has clip 4 to itself.
    const int n = (strokeCount_ + 1) / 2;
    if (!timeline_) {
        onStrokeEnd(n);
        return;
    }
    timeline_->play("touch" + std::to_string(n), false, [this, n](const std::string&) { onStrokeEnd(n); });
}

void TyrePumpForm::onStrokeEnd(int n) {
    if (timeline_) timeline_->play("idle" + std::to_string(n), false);
    if (strokeCount_ < kFullStrokes) {
        if (guideOn()) showPumpHint();
        if (auto* touch = dynamic_cast<e2d::ui::Widget*>(touchPanel_)) touch->setTouchEnabled(true);
        return;
    }
    unschedule(kPercentKey);
    pressure_ = 100;
    if (bar_) bar_->setPercent(pressure_);
    if (callback_) {
        // Called through a copy, so the function stays whole while it runs even if it sets another
        // callback here.
        Callback fn = callback_;
        fn();
    }
    delayExecute(this, kLeaveDelay, [this] { removeFromParent(); });
}

void TyrePumpForm::updatePercent(float) {
    pressure_ += 1;
    // The first stroke aims at 12.5: the bar shows 1 to 12, then pressure_ reaches 13 and the
    // climb stops without another setPercent. The second goes on from 13 towards 25.
    if (pressure_ >= static_cast<float>(strokeCount_) * kPercentPerStroke) {
        unschedule(kPercentKey);
        return;
    }
    if (bar_) bar_->setPercent(pressure_);
}
