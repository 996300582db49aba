#include "menus/NavMenuForm.h"

NavMenuForm* NavMenuForm::create() {
    auto* form = new NavMenuForm();
    if (!form->init()) {
        delete form;
        return nullptr;
    }
    form->autorelease();
    return form;
}

NavMenuForm::NavMenuForm() : Form(WINDOW_ID_NAV_MENU) {
    enableBackKey_ = false;
}
