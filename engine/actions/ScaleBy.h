#pragma once
// Multiplies its node's scale, as it is when the action starts, by a factor.

#include "engine/actions/ScaleTo.h"

namespace e2d {

class ScaleBy : public ScaleTo {
  public:
    static ScaleBy* create(float duration, float factor);
    static ScaleBy* create(float duration, float fx, float fy);
    void start(Node* target) override;

  protected:
    ScaleBy() = default;

  private:
    float factorX_ = 1, factorY_ = 1;
};

}  // namespace e2d
