#pragma once
// Every form the menu and its corner open, in one place, so the menu includes none of them. Each
// answers whether the form opened; when one cannot be built nothing opens and the caller goes on
// without it.

#include <functional>

#include "engine/base/Geometry.h"
#include "ui/Form.h"

class Face;

namespace openings {

bool openShop(Form* menu);
bool openEggShow(Form* menu, int eggType, int prizeEggId);
bool openPhoto(Form* menu, int windowId);
// The video reward offer; onClose hears whether a video was started.
bool openVideoOffer(Form* menu, Form::SubWindowCallback onClose);
// The gift boxes after the offer's video; onClose hears true when they end.
bool openGiftBoxes(Form* menu, Form::SubWindowCallback onClose);
bool openFaceBonus(Form* menu, Face* face, e2d::Vec2 worldPoint);

}  // namespace openings
