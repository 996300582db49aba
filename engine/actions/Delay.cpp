/*
 * Builds a pure wait: time passes while the inherited update does nothing.
 */
#include "engine/actions/Delay.h"

namespace e2d {

Delay* Delay::create(float seconds) {
    auto* a = new Delay();
    a->initDuration(seconds);
    a->autorelease();
    return a;
}

}  // namespace e2d
