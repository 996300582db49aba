#pragma once
// Drops, a moment after a big screen goes, every texture nothing uses any more.

#include "engine/base/Object.h"

class ResourceManager : public e2d::Object {
  public:
    static ResourceManager* getInstance();

    // Runs the release once, 0.02 s from now; calls while one is pending fold into it.
    void delayClearMemory();

  private:
    ResourceManager() = default;
};
