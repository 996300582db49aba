/*
 * Applies the elasticOut curve with the period given to create, which returns null, after deleting
 * the new object, when there is no inner action.
 */
#include "engine/actions/EaseElasticOut.h"

namespace e2d {

EaseElasticOut* EaseElasticOut::create(IntervalAction* inner, float period) {
    auto* a = new EaseElasticOut();
    if (!a->initWithAction(inner, "EaseElasticOut")) {
        delete a;
        return nullptr;
    }
    a->period_ = period;
    a->autorelease();
    return a;
}

float EaseElasticOut::ease(float t) const {
    return ease::elasticOut(t, period_);
}

}  // namespace e2d
