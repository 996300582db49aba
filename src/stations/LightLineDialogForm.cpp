/*
 * Runs a wiring puzzle in which the lines are drawn one after another by dragging from a start
 * area to an end area. initLineData opens a line and turns touches on after a delay, onDrag
 * follows the finger with a spark, and lineDrawn closes the line and either opens the next or
 * calls callback_. lineIndex_ ties these together, since the layout names of the areas and wires
 * are made from it. Touches stay off between two lines, so a drag cannot begin before the next
 * line is ready.
 */
#include "stations/LightLineDialogForm.h"

#include <cstdio>
#include "core/LayoutFiles.h"
#include "core/SoundIds.h"

#include "core/GTools.h"
#include "core/SaveManage.h"
#include "core/SoundManage.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/layout/LayoutReader.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Widget.h"
#include "ui/UIGuideForm.h"
#include "ui/UIManager.h"

namespace {

const e2d::Color3B kSparkBlue{0, 0, 255};

UIGuideForm* overlay() {
    return dynamic_cast<UIGuideForm*>(UIManager::getInstance()->findForm(WINDOW_ID_GUIDE));
}

}  // namespace

LightLineDialogForm::LightLineDialogForm() : Form(WINDOW_ID_LIGHT_LINE_DIALOG) {}

LightLineDialogForm::~LightLineDialogForm() {
    // A form destroyed in the middle of a drag sees no release, which is what would otherwise stop
    // the wiring sound.
    SoundManage::getInstance()->stopSound();
}

LightLineDialogForm* LightLineDialogForm::create() {
    auto* form = new LightLineDialogForm();
    if (!form->init()) {
        delete form;
        return nullptr;
    }
    form->autorelease();
    return form;
}

bool LightLineDialogForm::init() {
    // Without its layout the form fails here and create returns null; a missing Panel_Content or
    // line area is only logged, and the dialog still opens.
    return Form::init() && createUI();
}

e2d::Node* LightLineDialogForm::element(const char* format, int n) const {
    char name[32];
    // The format takes one number: "Panel_Line%d_0" with 2 looks up Panel_Line2_0. A name longer
    // than 31 characters would be cut off.
    std::snprintf(name, sizeof name, format, n);
    return getChildWidgetByName(root_, name);
}

bool LightLineDialogForm::createUI() {
    root_ = e2d::LayoutReader::load(LayoutFile::kLightLine);
    if (!root_) {
        e2d::logError("LightLineDialogForm: \"%s\" gave no layout; no puzzle", LayoutFile::kLightLine);
        return false;
    }
    addChild(root_);
    const e2d::Size win = e2d::Engine::instance().winSize();
    if (e2d::Node* centre = getChildWidgetByName(root_, "Img_Center"))
        centre->setPosition(win.width * 0.5f, win.height * 0.5f);

    content_ = dynamic_cast<e2d::ui::Widget*>(getChildWidgetByName(root_, "Panel_Content"));
    if (content_) {
        content_->setTouchEnabled(false);
        content_->onTouch([this](e2d::ui::Widget* w, e2d::ui::TouchEventType type) { onDrag(w, type); });
    } else {
        e2d::logError("LightLineDialogForm: the layout has no Panel_Content; no line can be drawn");
    }
    hideSubWidgetByName(root_, "Btn_Close");
    showFormAction(root_, "Panel_Game", "Img_Center", 1.0f);
    initLineData();
    return true;
}

void LightLineDialogForm::initLineData() {
    for (int n = 1; n <= kLines; ++n) {
        for (const char* format : {"Panel_Line%d", "Panel_Line%d_0"})
            if (e2d::Node* area = element(format, n)) area->setVisible(false);
    }
    // Moves on by one but stays at kLines: if there were four lines, 3 would become 4 and 4 would
    // remain 4, so no name past the last line is asked for.
    lineIndex_ = lineIndex_ + 1 > kLines ? kLines : lineIndex_ + 1;
    startArea_ = element("Panel_Line%d", lineIndex_);
    endArea_ = element("Panel_Line%d_0", lineIndex_);
    if (!startArea_ || !endArea_)
        e2d::logError("LightLineDialogForm: line %d lacks its start or end area", lineIndex_);
    if (startArea_) startArea_->setVisible(true);
    if (endArea_) endArea_->setVisible(true);

    // The delayed step works with the line it was set up for, whatever lineIndex_ holds by then.
    const int line = lineIndex_;
    delayExecute(this, kLineDelay, [this, line] {
        if (content_) content_->setTouchEnabled(true);
        if (e2d::Node* target = element("Img_Line_%d_0", line)) {
            target->setVisible(true);
            // The blink has no end of its own; lineDrawn stops it when the wire is in.
            target->runAction(e2d::RepeatForever::create(
                e2d::Sequence::create({e2d::FadeOut::create(kBlinkTime), e2d::FadeIn::create(kBlinkTime)})));
        }
        if (startArea_ && endArea_ &&
            SaveManage::getInstance()->getBoolSave(SAVE_ID_BOOL_IS_MODULE_GUID5, false)) {
            if (UIGuideForm* guide = overlay())
                guide->showSlideGuide(GTools::getInstance()->toWorldPoint(startArea_),
                                      GTools::getInstance()->toWorldPoint(endArea_));
        }
    });
}

void LightLineDialogForm::onDrag(e2d::ui::Widget* sender, e2d::ui::TouchEventType type) {
    // Any touch event on the panel puts the hint away, even one that starts outside the start
    // area.
    if (UIGuideForm* guide = overlay()) guide->autoHideGuide();
    if (!sender || !content_) return;
    GTools* tools = GTools::getInstance();
    switch (type) {
        case e2d::ui::TouchEventType::BEGAN: {
            const e2d::Vec2 at = sender->touchStartPoint();
            if (!startArea_ || !tools->toWorldRect(startArea_).contains(at)) return;
            dragging_ = true;
            // A second finger can begin in the start area while the first is down; the old spark
            // has to go before spark_ points to the new one.
            dropSpark();
            if (e2d::ParticleEmitter* spark = e2d::ParticleEmitter::create(kSparkEffect)) {
                spark->setColor(kSparkBlue);
                spark->setPosition(content_->toLocal(at));
                content_->addChild(spark, kSparkZ);
                spark_ = spark;
            }
            SoundManage::getInstance()->playSound(SoundId::kWiring, true, true);
            break;
        }
        case e2d::ui::TouchEventType::MOVED: {
            if (!dragging_) return;
            const e2d::Vec2 at = sender->touchMovePoint();
            if (spark_) spark_->setPosition(content_->toLocal(at));
            // Only the finger's arrival in the end area counts: the path taken is not checked, and
            // the line is done before the finger lifts.
            if (endArea_ && tools->toWorldRect(endArea_).contains(at)) lineDrawn();
            break;
        }
        case e2d::ui::TouchEventType::ENDED:
        case e2d::ui::TouchEventType::CANCELED:
            SoundManage::getInstance()->stopSound();
            dropSpark();
            dragging_ = false;
            break;
    }
}

void LightLineDialogForm::lineDrawn() {
    // The finger is still down at this point, so dragging_ is cleared first to have its further
    // moves ignored.
    dragging_ = false;
    content_->setTouchEnabled(false);
    SoundManage::getInstance()->stopSound();
    if (e2d::Node* wire = element("Img_Line_%d", lineIndex_)) wire->setVisible(true);
    if (e2d::Node* target = element("Img_Line_%d_0", lineIndex_)) {
        target->stopAllActions();
        target->setVisible(false);
    }
    dropSpark();
    if (lineIndex_ < kLines) {
        initLineData();
    } else if (callback_) {
        // Called through a copy because the callback may close this form and destroy callback_
        // while it runs; nothing here uses the form afterwards.
        Callback fn = callback_;
        fn();
    }
}

void LightLineDialogForm::dropSpark() {
    if (!spark_) return;
    spark_->setVisible(false);
    spark_->removeFromParent();
    // A drawn line and the release after it can both come here, so the pointer is cleared and the
    // second call returns at the test above.
    spark_ = nullptr;
}
