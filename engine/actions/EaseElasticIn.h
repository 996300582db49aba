#pragma once
// Eases an interval action with the standard elastic curve: it winds up around the start before it goes. The
// period sets how fast it swings (0.3 unless given).

#include "engine/actions/Ease.h"
#include "engine/actions/EaseAction.h"

namespace e2d {

class EaseElasticIn : public EaseAction {
  public:
    static EaseElasticIn* create(IntervalAction* inner, float period = ease::kDefaultElasticPeriod);
    float ease(float t) const override;
    float period() const { return period_; }

  protected:
    EaseElasticIn() = default;

  private:
    float period_ = ease::kDefaultElasticPeriod;
};

}  // namespace e2d
