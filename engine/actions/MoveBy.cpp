/*
 * Turns a distance into an end point at start and leaves the stepping to MoveTo.
 */
#include "engine/actions/MoveBy.h"

#include "engine/scene/Node.h"

namespace e2d {

MoveBy* MoveBy::create(float duration, Vec2 delta) {
    auto* a = new MoveBy();
    a->initDuration(duration);
    a->delta_ = delta;
    a->autorelease();
    return a;
}

void MoveBy::start(Node* target) {
    MoveTo::start(target);
    // from_ is fresh only after MoveTo::start(), so a rerun goes on from the new position.
    to_ = from_ + delta_;
}

}  // namespace e2d
