#pragma once
// Waits; what follows it in a sequence runs when the time is up.

#include "engine/actions/Action.h"

namespace e2d {

class Delay : public IntervalAction {
  public:
    static Delay* create(float seconds);

  protected:
    Delay() = default;
};

}  // namespace e2d
