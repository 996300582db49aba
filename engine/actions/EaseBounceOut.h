#pragma once
// Eases an interval action with the standard bounce curve: it bounces to rest at the end, like a dropped
// ball.

#include "engine/actions/EaseAction.h"

namespace e2d {

class EaseBounceOut : public EaseAction {
  public:
    static EaseBounceOut* create(IntervalAction* inner);
    float ease(float t) const override;

  protected:
    EaseBounceOut() = default;
};

}  // namespace e2d
