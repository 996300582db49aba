#pragma once
// Turns its node to an angle in degrees (clockwise). It goes straight from the current angle to the
// given one, without wrapping round, so it ends on exactly that value.

#include "engine/actions/Action.h"

namespace e2d {

class RotateTo : public IntervalAction {
  public:
    static RotateTo* create(float duration, float degrees);
    void start(Node* target) override;
    void update(float t) override;

  protected:
    RotateTo() = default;
    float from_ = 0, to_ = 0;
};

}  // namespace e2d
