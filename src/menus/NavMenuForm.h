#pragma once
// The navigation menu over the hall and the stations (window 3). Minimal until the menu lands:
// only the operations the game scene calls, doing nothing yet.

#include "ui/Form.h"

class NavMenuForm : public Form {
  public:
    // A constructed and initialised menu, or null.
    static NavMenuForm* create();

    void showHallMenu() {}
    void showGameMenu() {}
    void showAdPanelWith(int /*place*/) {}
    void showFaceStart() {}
    void hideBulletFace() {}
    void refreshPotFlag() {}

  protected:
    NavMenuForm();
};
