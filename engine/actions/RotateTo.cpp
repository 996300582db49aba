/*
 * Interpolates a node's rotation linearly from the angle read at start to the stored one.
 */
#include "engine/actions/RotateTo.h"

#include "engine/scene/Node.h"

namespace e2d {

RotateTo* RotateTo::create(float duration, float degrees) {
    auto* a = new RotateTo();
    a->initDuration(duration);
    a->to_ = degrees;
    a->autorelease();
    return a;
}

void RotateTo::start(Node* target) {
    IntervalAction::start(target);
    from_ = target->rotation();
}

void RotateTo::update(float t) {
    // Plain numbers, not the shorter way round: 350 to 10 turns back through 340 degrees.
    target()->setRotation(lerp(from_, to_, t));
}

}  // namespace e2d
