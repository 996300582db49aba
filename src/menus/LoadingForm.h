#pragma once
// The start-up splash. For now its scene is empty; the splash screen fills it.

#include "engine/scene/Scene.h"

class LoadingForm {
  public:
    static e2d::Scene* scene();
};
