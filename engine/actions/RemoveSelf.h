#pragma once
// Takes its node out of its parent, by default with clean-up (its and its subtree's actions and
// schedules stop), which destroys a node nobody else holds once the frame's step is over.

#include "engine/actions/Action.h"

namespace e2d {

class RemoveSelf : public InstantAction {
  public:
    static RemoveSelf* create(bool cleanup = true);
    void fire() override;

  protected:
    RemoveSelf() = default;

  private:
    bool cleanup_ = true;
};

}  // namespace e2d
