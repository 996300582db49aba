/*
 * Runs the station in two stages, filling the same decoration list first with lights and then with
 * bumpers. A light tap stores the choice in Player and opens a puzzle; its callback reaches
 * onWired, which marks service 0 and offers Next, and Next leads through showBumpers back into
 * initDatas. A bumper tap stores its choice and, the first time, marks service 1. The callbacks
 * given to the puzzle and to Next look the station up again instead of holding a pointer to it.
 */
#include "stations/LightSelectForm.h"

#include "core/LayoutFiles.h"
#include "core/Player.h"
#include "core/SoundIds.h"
#include "core/SoundManage.h"
#include "data/Decoration.h"
#include "engine/base/Log.h"
#include "engine/base/Object.h"
#include "game/CarRender.h"
#include "menus/NavMenuForm.h"
#include "stations/LightLineDialogForm.h"
#include "ui/ListItemNode.h"
#include "ui/UIManager.h"

namespace {

// Null when the window is not open or is of another type, so a late callback from the puzzle or
// from Next does nothing once the station is gone.
LightSelectForm* lightStation() {
    return dynamic_cast<LightSelectForm*>(UIManager::getInstance()->findForm(WINDOW_ID_LIGHT_SELECT));
}

}  // namespace

LightSelectForm::LightSelectForm()
    : DecorationStationForm(WINDOW_ID_LIGHT_SELECT, LayoutFile::kLightSelect, kLights) {}

LightSelectForm* LightSelectForm::create() {
    auto* form = new LightSelectForm();
    if (!form->init()) {
        delete form;
        return nullptr;
    }
    form->autorelease();
    return form;
}

void LightSelectForm::initDatas() {
    scrollPercent_ = 100;
    // Lights can be tapped while the list still scrolls in.
    fillDecorations(hallCarModel(), false,
                    [this](ListItemNode* entry, Decoration* d) { onTapEntry(entry, d); });
    setEntriesTouchEnabled(true);
    if (choiceItems_.empty())
        e2d::logWarning(
            "LightSelectForm: no decoration of type %d for car model %d (a data error); the child "
            "leaves through the menu",
            decorationType_, hallCarModel());
}

void LightSelectForm::onTapEntry(ListItemNode* entry, Decoration* decoration) {
    if (!decoration) return;
    hideGuide();
    if (entry) ButtonAction(entry->getTouchWidget());
    Player* player = Player::getInstance();
    if (decoration->getType() == kLights) {
        if (NavMenuForm* nav = navMenu()) nav->hideNext();
        player->LightDecorationId = decoration->getID();
        if (LightLineDialogForm* puzzleForm = LightLineDialogForm::create()) {
            // The puzzle owns this callback, so the bare pointer is valid while it runs; a Ref
            // here would make the puzzle keep itself alive.
            LightLineDialogForm* self = puzzleForm;
            puzzleForm->setCallback([self] {
                if (LightSelectForm* station = lightStation()) station->onWired(self);
            });
            addChild(puzzleForm, kPuzzleZ);
        } else {
            e2d::log("LightSelectForm: no wiring puzzle could be built; only the light changes");
        }
    } else if (decoration->getType() == kBumpers) {
        player->BumperDecorationId = decoration->getID();
        // Guards the service and its sound, so trying more bumpers does not count the service
        // again.
        if (!bumperDone_) {
            hideGuide();
            finishService(1);
            SoundManage::getInstance()->playSound(SoundId::kStepDone, false, false);
            bumperDone_ = true;
            showNextButton();
        }
    }
    if (carPicture_) carPicture_->fresh();
}

void LightSelectForm::onWired(LightLineDialogForm* solved) {
    hideGuide();
    finishService(0);
    SoundManage::getInstance()->playSound(SoundId::kStepDone, false, false);
    if (NavMenuForm* nav = navMenu()) {
        nav->showNext(
            [] {
                if (LightSelectForm* station = lightStation()) station->showBumpers();
            },
            0);
    }
    // The solved puzzle leaves; one opened later stays.
    e2d::Ref<LightLineDialogForm> held(solved);
    // held keeps the puzzle alive through the delay, and the parent test skips the removal if it
    // has already left this station.
    delayExecute(this, kPuzzleLeaveDelay, [this, held] {
        if (held && held->parent() == this) held->removeFromParent();
    });
}

void LightSelectForm::showBumpers() {
    setEntriesTouchEnabled(false);
    // initDatas takes no type, so the switch comes first; it also turns entry touch back on.
    decorationType_ = kBumpers;
    initDatas();
    startIntroScroll();
}

LightLineDialogForm* LightSelectForm::puzzle() const {
    return dynamic_cast<LightLineDialogForm*>(
        UIManager::getInstance()->findForm(WINDOW_ID_LIGHT_LINE_DIALOG));
}
