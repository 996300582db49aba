#pragma once
// Scales its node to a uniform or an (x, y) scale.

#include "engine/actions/Action.h"

namespace e2d {

class ScaleTo : public IntervalAction {
  public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float sx, float sy);
    void start(Node* target) override;
    void update(float t) override;

  protected:
    ScaleTo() = default;
    float fromX_ = 1, fromY_ = 1, toX_ = 1, toY_ = 1;
};

}  // namespace e2d
