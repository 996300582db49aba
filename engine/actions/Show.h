#pragma once
// Makes its node visible.

#include "engine/actions/Action.h"

namespace e2d {

class Show : public InstantAction {
  public:
    static Show* create();
    void fire() override;

  protected:
    Show() = default;
};

}  // namespace e2d
