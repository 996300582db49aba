#include "game/HallForm.h"

HallForm* HallForm::create() {
    auto* form = new HallForm();
    if (!form->init()) {
        delete form;
        return nullptr;
    }
    form->autorelease();
    return form;
}

HallForm::HallForm() : Form(WINDOW_ID_HALL) {}
