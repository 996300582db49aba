/*
 * Reuses JumpBy's hops but aims them at a fixed point instead of a distance.
 */
#include "engine/actions/JumpTo.h"

namespace e2d {

JumpTo* JumpTo::create(float duration, Vec2 point, float height, int jumps) {
    auto* a = new JumpTo();
    a->initJump(duration, height, jumps);
    a->point_ = point;
    a->autorelease();
    return a;
}

void JumpTo::start(Node* target) {
    JumpBy::start(target);
    // Has to follow JumpBy::start(), which writes to_ from delta_.
    to_ = point_;
}

}  // namespace e2d
