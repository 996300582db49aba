/*
 * Runs both picks of the paint station on one form object: decorationType_ names the list on show,
 * and showPatterns switches it and runs initDatas over the list a second time. A tap lands in
 * onTapPaint, which writes the chosen id into the Player and has the car picture redraw itself.
 * stepDone_ separates the first pick of a list from the later ones, so initDatas must clear it
 * before the second list can finish its own service.
 */
#include "stations/ColorSelectForm.h"

#include "core/LayoutFiles.h"
#include "core/Player.h"
#include "core/SoundIds.h"
#include "core/SoundManage.h"
#include "data/Decoration.h"
#include "engine/base/Log.h"
#include "engine/layout/Timeline.h"
#include "game/CarRender.h"
#include "menus/NavMenuForm.h"
#include "ui/ListItemNode.h"
#include "ui/UIManager.h"

ColorSelectForm::ColorSelectForm()
    : DecorationStationForm(WINDOW_ID_COLOR_SELECT, LayoutFile::kColorSelect, kColours) {}

ColorSelectForm* ColorSelectForm::create() {
    auto* form = new ColorSelectForm();
    if (!form->init()) {
        delete form;
        return nullptr;
    }
    form->autorelease();
    return form;
}

void ColorSelectForm::createUI() {
    DecorationStationForm::createUI();
    if (!root_) return;
    if (e2d::Timeline* timeline = e2d::Timeline::create(LayoutFile::kColorSelect)) {
        root_->runAction(timeline);
        timeline->play(kLoopAnimation, true);
    }
}

void ColorSelectForm::initDatas() {
    scrollPercent_ = 100;
    stepDone_ = false;
    // Colours and patterns suit every model; the entries wait for the intro scroll.
    fillDecorations(0, false, [this](ListItemNode* entry, Decoration* d) { onTapPaint(entry, d); });
    if (choiceItems_.empty())
        e2d::logWarning("ColorSelectForm: no decoration of type %d; the step cannot be done",
                        decorationType_);
}

void ColorSelectForm::onTapPaint(ListItemNode* entry, Decoration* decoration) {
    if (!decoration) return;
    hideGuide();
    if (entry) ButtonAction(entry->getTouchWidget());
    Player* player = Player::getInstance();
    const bool colour = decoration->getType() == kColours;
    if (colour) {
        player->ColorDecorationId = decoration->getID();
    } else if (decoration->getType() == kPatterns) {
        player->PatternDecorationId = decoration->getID();
    }
    // The first colour finishes service 0 and the first pattern service 1; a decoration of another
    // type goes straight to the redraw.
    if ((colour || decoration->getType() == kPatterns) && !stepDone_) {
        finishService(colour ? 0 : 1);
        stepDone_ = true;
        SoundManage::getInstance()->playSound(SoundId::kStepDone, false, false);
        if (colour) {
            if (NavMenuForm* nav = navMenu())
                nav->showNext(
                    [] {
                        // The form is looked up by window id when Next runs this, not captured, so
                        // a station closed by then gives null and nothing happens.
                        if (auto* station = dynamic_cast<ColorSelectForm*>(
                                UIManager::getInstance()->findForm(WINDOW_ID_COLOR_SELECT)))
                            station->showPatterns();
                    },
                    0);
        } else {
            showNextButton();
        }
    }
    if (carPicture_) carPicture_->fresh();
}

void ColorSelectForm::showPatterns() {
    decorationType_ = kPatterns;
    initDatas();
    // createUI scrolls only the first list in; the pattern entries are also filled with touch off
    // and need a scroll of their own.
    startIntroScroll();
}
