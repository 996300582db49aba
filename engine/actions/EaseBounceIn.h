#pragma once
// Eases an interval action with the standard bounce curve: it bounces off the start before it goes.

#include "engine/actions/EaseAction.h"

namespace e2d {

class EaseBounceIn : public EaseAction {
  public:
    static EaseBounceIn* create(IntervalAction* inner);
    float ease(float t) const override;

  protected:
    EaseBounceIn() = default;
};

}  // namespace e2d
