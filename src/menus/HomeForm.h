#pragma once
// The title screen (window 1). For now an empty screen in its own scene; the title's layout,
// buttons and animations come with the title screen itself.

#include "engine/scene/Scene.h"
#include "ui/Form.h"

class HomeForm : public Form {
  public:
    // A new scene holding the title screen.
    static e2d::Scene* scene();
    static HomeForm* create();

  protected:
    HomeForm();
};
