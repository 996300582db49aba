#include "menus/LoadingForm.h"

e2d::Scene* LoadingForm::scene() {
    return e2d::Scene::create();
}
