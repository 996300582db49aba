#include "menus/HomeForm.h"

e2d::Scene* HomeForm::scene() {
    e2d::Scene* scene = e2d::Scene::create();
    if (HomeForm* form = create()) scene->addChild(form);
    return scene;
}

HomeForm* HomeForm::create() {
    auto* form = new HomeForm();
    if (!form->init()) {
        delete form;
        return nullptr;
    }
    form->autorelease();
    return form;
}

HomeForm::HomeForm() : Form(WINDOW_ID_HOME) {}
