#pragma once
// Hides its node.

#include "engine/actions/Action.h"

namespace e2d {

class Hide : public InstantAction {
  public:
    static Hide* create();
    void fire() override;

  protected:
    Hide() = default;
};

}  // namespace e2d
