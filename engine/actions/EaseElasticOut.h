#pragma once
// Eases an interval action with the standard elastic curve: it overshoots and settles at the end. The period
// sets how fast it swings (0.3 unless given).

#include "engine/actions/Ease.h"
#include "engine/actions/EaseAction.h"

namespace e2d {

class EaseElasticOut : public EaseAction {
  public:
    static EaseElasticOut* create(IntervalAction* inner, float period = ease::kDefaultElasticPeriod);
    float ease(float t) const override;
    float period() const { return period_; }

  protected:
    EaseElasticOut() = default;

  private:
    float period_ = ease::kDefaultElasticPeriod;
};

}  // namespace e2d
