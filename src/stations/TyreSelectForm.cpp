/*
 * Turns a tap on a tyre into a changed car and a pump dialog, and the pump's report into a
 * finished service. onTapTyre stores the tyre's ID in Player, redraws the car and adds a new
 * TyrePumpForm as a child; the pump's callback leads to onPumped, which brings up Next. No pointer
 * to the pump is kept: station and pump are looked up in UIManager by window ID.
 */
#include "stations/TyreSelectForm.h"

#include "core/LayoutFiles.h"
#include "core/Player.h"
#include "core/SoundIds.h"
#include "core/SoundManage.h"
#include "data/Decoration.h"
#include "engine/base/Log.h"
#include "game/CarRender.h"
#include "menus/NavMenuForm.h"
#include "stations/TyrePumpForm.h"
#include "ui/ListItemNode.h"
#include "ui/UIManager.h"

namespace {

constexpr int kTyres = 1;

}  // namespace

TyreSelectForm::TyreSelectForm()
    : DecorationStationForm(WINDOW_ID_TYRE_SELECT, LayoutFile::kTyreSelect, kTyres) {}

TyreSelectForm* TyreSelectForm::create() {
    auto* form = new TyreSelectForm();
    if (!form->init()) {
        delete form;
        return nullptr;
    }
    form->autorelease();
    return form;
}

void TyreSelectForm::initDatas() {
    scrollPercent_ = 100;
    // Every tyre fits every car; the entries wait for the intro scroll.
    fillDecorations(0, false, [this](ListItemNode* entry, Decoration* tyre) { onTapTyre(entry, tyre); });
    // Within this class Next is shown from onPumped alone, and that needs a tapped entry.
    if (choiceItems_.empty())
        e2d::logWarning("TyreSelectForm: no tyre in the decorations; the station cannot be done");
}

void TyreSelectForm::onTapTyre(ListItemNode* entry, Decoration* tyre) {
    if (!tyre) return;
    hideGuide();
    if (NavMenuForm* nav = navMenu()) nav->hideNext();
    if (entry) ButtonAction(entry->getTouchWidget());

    // Stored before fresh(), so whatever the picture reads from Player is already the new tyre.
    Player::getInstance()->TyreDecorationId = tyre->getID();
    if (carPicture_) {
        carPicture_->fresh();
        carPicture_->showTyreAction();
    }

    TyrePumpForm* pumpForm = TyrePumpForm::create();
    if (!pumpForm) {
        e2d::log("TyreSelectForm: no pump could be built; only the tyres change");
        return;
    }
    // The pump may report back after this station has gone; it finds the station by its window.
    pumpForm->setCallback([] {
        if (auto* station =
                dynamic_cast<TyreSelectForm*>(UIManager::getInstance()->findForm(WINDOW_ID_TYRE_SELECT)))
            station->onPumped();
    });
    addChild(pumpForm, kPumpZ);
}

void TyreSelectForm::onPumped() {
    hideGuide();
    finishService(0);
    SoundManage::getInstance()->playSound(SoundId::kStepDone, false, false);
    showNextButton();
}

// The pump removes itself after its last stroke, so a new lookup is used where a kept pointer
// could dangle.
TyrePumpForm* TyreSelectForm::pump() const {
    return dynamic_cast<TyrePumpForm*>(UIManager::getInstance()->findForm(WINDOW_ID_TYRE_PUMP));
}
