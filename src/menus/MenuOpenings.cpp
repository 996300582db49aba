/*
 * Builds and shows the pop-ups the navigation menu and its corner ask for. Each opener takes the
 * same path: create the form, on null log the error and answer false with nothing shown, otherwise
 * pass on what the form needs, show it and answer true. The two video forms also take the menu's
 * owner form and a callback for their closing. When they answer false that callback was dropped
 * without being run, so the caller has to do its follow-up itself.
 */
#include "menus/MenuOpenings.h"

#include <utility>

#include "data/Face.h"
#include "engine/base/Log.h"
#include "menus/BulletFaceForm.h"
#include "menus/PhotoForm.h"
#include "menus/ShopForm.h"
#include "menus/ShowEggDialogForm.h"
#include "menus/VideoGetGiftForm.h"
#include "menus/VideoRewardForm.h"

namespace openings {

bool openShop(Form* /*menu*/) {
    ShopForm* shop = ShopForm::create();
    if (!shop) {
        e2d::logError("NavMenuForm: the shop could not be built; nothing opens");
        return false;
    }
    shop->setCallback([] {});
    shop->show();
    return true;
}

bool openEggShow(Form* /*menu*/, int eggType, int prizeEggId) {
    ShowEggDialogForm* egg = ShowEggDialogForm::create();
    if (!egg) {
        e2d::logError("NavMenuForm: the egg show could not be built; egg type %d is not shown", eggType);
        return false;
    }
    egg->setEType(eggType);
    egg->show();
    // Set after show, as both the egg's look and the draw read it later.
    if (prizeEggId >= 1) egg->setEggId(prizeEggId);
    return true;
}

bool openPhoto(Form* /*menu*/, int windowId) {
    PhotoForm* photo = PhotoForm::create(windowId);
    if (!photo) {
        e2d::logError("NavMenuForm: the photo pop-up could not be built; window %d is not photographed",
                      windowId);
        return false;
    }
    photo->show();
    return true;
}

bool openVideoOffer(Form* menu, Form::SubWindowCallback onClose) {
    VideoRewardForm* offer = VideoRewardForm::create();
    if (!offer) {
        e2d::logError("NavMenuForm: the video reward offer could not be built; nothing opens");
        return false;
    }
    // A null menu is accepted and leaves the offer without an owner form.
    offer->setOwnerForm(menu ? menu->getOwnerForm() : nullptr);
    offer->show();
    offer->setSubWindowCallback(std::move(onClose));
    return true;
}

bool openGiftBoxes(Form* menu, Form::SubWindowCallback onClose) {
    VideoGetGiftForm* boxes = VideoGetGiftForm::create();
    if (!boxes) {
        e2d::logError("NavMenuForm: the gift boxes could not be built; nothing opens");
        return false;
    }
    boxes->setOwnerForm(menu ? menu->getOwnerForm() : nullptr);
    boxes->show();
    boxes->setSubWindowCallback(std::move(onClose));
    return true;
}

bool openFaceBonus(Form* /*menu*/, Face* face, e2d::Vec2 worldPoint) {
    // The point is in world coordinates, so the form does not depend on where the menu's own nodes
    // lie.
    BulletFaceForm* bonus = BulletFaceForm::create(face, worldPoint);
    if (!bonus) {
        // The id is read for the log only; 0 stands for a null face, which must not be
        // dereferenced here.
        e2d::logError("NavMenuForm: the falling-faces bonus could not be built; face %d is not played",
                      face ? face->getID() : 0);
        return false;
    }
    bonus->show();
    return true;
}

}  // namespace openings
