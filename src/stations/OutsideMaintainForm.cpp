/*
 * Steps phase_ through three damage types, bringing up the matching spots and tool for each. Tool
 * moves reach onRepirHurt, which starts a fade on a spot under the tool and then tests whether the
 * phase is over; endOfRub retires a spot once it is faint enough. beginNextPhase raises phase_ and
 * calls showMaintainType again, or shows Next after the third. rubSounding_ follows the looping
 * sound, so the loop starts once and can start again after a stop.
 */
#include "stations/OutsideMaintainForm.h"

#include "core/GTools.h"
#include "core/LayoutFiles.h"
#include "core/SoundManage.h"
#include "data/Car.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "game/CarRender.h"
#include "ui/PropNode.h"

namespace {

GTools* tools() {
    return GTools::getInstance();
}

SoundManage* sounds() {
    return SoundManage::getInstance();
}

// Phases count from 1, while the tool and sound tables are indexed by phase_ - 1; this check
// guards both lookups.
bool inRange(int phase) {
    return phase >= 1 && phase <= OutsideMaintainForm::kPhases;
}

}  // namespace

OutsideMaintainForm::OutsideMaintainForm() : StationForm(WINDOW_ID_OUTSIDE_MAINTAIN) {}

OutsideMaintainForm* OutsideMaintainForm::create() {
    auto* form = new OutsideMaintainForm();
    if (!form->init()) {
        delete form;
        return nullptr;
    }
    form->autorelease();
    return form;
}

// Clamps at 0, so the later cast to an unsigned byte cannot wrap. From 255 the rubs lead to 175,
// 95 and 15, and at 15 endOfRub retires the spot.
int OutsideMaintainForm::rubTarget(int opacity) {
    return opacity > kRubStep ? opacity - kRubStep : 0;
}

void OutsideMaintainForm::createUI() {
    if (!loadLayout(LayoutFile::kOutsideMaintain)) return;
    layoutBackground();
    content_ = find("Panel_Content");
    if (e2d::Node* carPanel = find("Panel_Car")) {
        tools()->autoLayoutNode(carPanel, 6);
        carPanel->removeAllChildren();
        buildCarPicture(carPanel);
    }
    createDragTool();
    showMaintainType();
}

std::vector<e2d::Node*> OutsideMaintainForm::spots() const {
    return carPicture_ ? carPicture_->getHurtByType(phase_) : std::vector<e2d::Node*>();
}

void OutsideMaintainForm::showMaintainType() {
    if (!inRange(phase_)) {
        showGuide();
        return;
    }
    busy_ = false;
    if (carPicture_) {
        carPicture_->showHurtByType(phase_);
        if (spots().empty()) {
            const ::Car* car = carPicture_->getCar();
            e2d::log(
                "OutsideMaintainForm: car %d shows no damage of type %d; its phase ends at the first move",
                car ? car->getID() : 0, phase_);
        }
    }
    startToolPhase(phaseTool(kToolIds[phase_ - 1]));
    showGuide();
}

void OutsideMaintainForm::onTouchPropCallBack(e2d::ui::Widget* sender, e2d::ui::TouchEventType type) {
    const bool ends = type == e2d::ui::TouchEventType::ENDED || type == e2d::ui::TouchEventType::CANCELED;
    // dragging_ is read before the base class handles the end of the drag, and the cleared flag
    // lets the next rub start the sound again.
    if (ends && dragging_) rubSounding_ = false;
    StationForm::onTouchPropCallBack(sender, type);
}

void OutsideMaintainForm::onRepirHurt() {
    if (busy_ || !inRange(phase_)) return;
    const std::vector<e2d::Node*> list = spots();
    startPassUnderTool(
        list, true,
        [this](e2d::Node* spot) -> e2d::Action* {
            tool_->playTouchAni(true, true);
            if (!rubSounding_) {
                sounds()->playSound(kRubSounds[phase_ - 1], true, true);
                rubSounding_ = true;
            }
            return e2d::FadeTo::create(kRubTime, static_cast<std::uint8_t>(rubTarget(spot->opacity())));
        },
        [this](e2d::Node* spot) { endOfRub(spot); });
    // endOfRub does not end the phase itself; this test does, on a later move. An empty list
    // passes it at once.
    if (!busy_ && noneLeft(list)) phaseComplete();
}

void OutsideMaintainForm::endOfRub(e2d::Node* spot) {
    if (spot->opacity() > kGoneOpacity) return;
    showSparkle(spot);
    // Tag 0 marks the spot as mended; onScheduleGuide points at a spot whose tag is above 0.
    spot->setTag(0);
    spot->setOpacity(0);
    spot->setVisible(false);
    stopRubSound();
    if (tool_) tool_->playTouchAni(false, false);
    sounds()->playSound(SoundId::kSparkle, false, false);
}

void OutsideMaintainForm::stopRubSound() {
    sounds()->stopSound();
    rubSounding_ = false;
}

void OutsideMaintainForm::onPhaseComplete() {
    stopRubSound();
    sounds()->playSound(SoundId::kStepDone, false, false);
}

void OutsideMaintainForm::beginNextPhase() {
    if (phase_ < kPhases) {
        ++phase_;
        showMaintainType();
    } else {
        showNextButton();
    }
}

void OutsideMaintainForm::onScheduleGuide() {
    if (!tool_) return;
    for (e2d::Node* spot : spots()) {
        if (spot->tag() > 0) {
            guideSlide(tools()->toWorldPoint(tool_), tools()->toWorldPoint(spot));
            return;
        }
    }
}
