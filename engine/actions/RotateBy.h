#pragma once
// Turns its node by an angle in degrees (clockwise), from its angle when the action starts.

#include "engine/actions/RotateTo.h"

namespace e2d {

class RotateBy : public RotateTo {
  public:
    static RotateBy* create(float duration, float degrees);
    void start(Node* target) override;

  protected:
    RotateBy() = default;

  private:
    float delta_ = 0;
};

}  // namespace e2d
