/*
 * Applies the bounceIn curve to an inner action; without one, create deletes the new object, not
 * yet autoreleased, and returns null.
 */
#include "engine/actions/EaseBounceIn.h"

#include "engine/actions/Ease.h"

namespace e2d {

EaseBounceIn* EaseBounceIn::create(IntervalAction* inner) {
    auto* a = new EaseBounceIn();
    if (!a->initWithAction(inner, "EaseBounceIn")) {
        delete a;
        return nullptr;
    }
    a->autorelease();
    return a;
}

float EaseBounceIn::ease(float t) const {
    return ease::bounceIn(t);
}

}  // namespace e2d
