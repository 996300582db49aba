#pragma once
// Every call the menu makes into a form that is not in the game yet, in one place. Each answers
// whether the form opened; until the form exists nothing opens and the caller goes on without it.
// A new screen replaces its stub here with the real opening.

#include <functional>

#include "engine/base/Geometry.h"
#include "ui/Form.h"

class Face;

namespace later {

bool openShop(Form* menu);
bool openEggShow(Form* menu, int eggType, int prizeEggId);
bool openPhoto(Form* menu, int windowId);
// The video reward offer; onClose hears whether a video was started.
bool openVideoOffer(Form* menu, Form::SubWindowCallback onClose);
// The gift boxes after the offer's video; onClose hears true when they end.
bool openGiftBoxes(Form* menu, Form::SubWindowCallback onClose);
bool openFaceBonus(Form* menu, Face* face, e2d::Vec2 worldPoint);

}  // namespace later
