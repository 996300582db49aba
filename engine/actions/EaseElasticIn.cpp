/*
 * Applies the elasticIn curve with a stored period; one of 0 or less is kept as given, and the
 * curve uses the default instead.
 */
#include "engine/actions/EaseElasticIn.h"

namespace e2d {

EaseElasticIn* EaseElasticIn::create(IntervalAction* inner, float period) {
    auto* a = new EaseElasticIn();
    if (!a->initWithAction(inner, "EaseElasticIn")) {
        delete a;
        return nullptr;
    }
    a->period_ = period;
    a->autorelease();
    return a;
}

float EaseElasticIn::ease(float t) const {
    return ease::elasticIn(t, period_);
}

}  // namespace e2d
