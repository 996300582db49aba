/*
 * Applies the bounceOut curve to an inner action; create returns null when there is none, and
 * otherwise an autoreleased object.
 */
#include "engine/actions/EaseBounceOut.h"

#include "engine/actions/Ease.h"

namespace e2d {

EaseBounceOut* EaseBounceOut::create(IntervalAction* inner) {
    auto* a = new EaseBounceOut();
    if (!a->initWithAction(inner, "EaseBounceOut")) {
        delete a;
        return nullptr;
    }
    a->autorelease();
    return a;
}

float EaseBounceOut::ease(float t) const {
    return ease::bounceOut(t);
}

}  // namespace e2d
