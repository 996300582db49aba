/*
 * Turns a relative angle into an end angle at start; RotateTo does the stepping.
 */
#include "engine/actions/RotateBy.h"

namespace e2d {

RotateBy* RotateBy::create(float duration, float degrees) {
    auto* a = new RotateBy();
    a->initDuration(duration);
    a->delta_ = degrees;
    a->autorelease();
    return a;
}

void RotateBy::start(Node* target) {
    RotateTo::start(target);
    // Not wrapped: from 350 by 20 aims at 370.
    to_ = from_ + delta_;
}

}  // namespace e2d
