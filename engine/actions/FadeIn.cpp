/*
 * Builds a fade whose end value is fixed at 255; FadeTo does the stepping.
 */
#include "engine/actions/FadeIn.h"

namespace e2d {

FadeIn* FadeIn::create(float duration) {
    auto* a = new FadeIn();
    a->initDuration(duration);
    a->to_ = 255;
    a->autorelease();
    return a;
}

}  // namespace e2d
