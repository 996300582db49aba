/*
 * Builds a fade whose end value is fixed at 0; FadeTo does the stepping.
 */
#include "engine/actions/FadeOut.h"

namespace e2d {

FadeOut* FadeOut::create(float duration) {
    auto* a = new FadeOut();
    a->initDuration(duration);
    a->to_ = 0;
    a->autorelease();
    return a;
}

}  // namespace e2d
