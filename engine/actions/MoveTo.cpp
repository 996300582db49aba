/*
 * Interpolates x and y separately between the position read at start and the stored point.
 */
#include "engine/actions/MoveTo.h"

#include "engine/scene/Node.h"

namespace e2d {

MoveTo* MoveTo::create(float duration, Vec2 point) {
    auto* a = new MoveTo();
    a->initDuration(duration);
    a->to_ = point;
    a->autorelease();
    return a;
}

void MoveTo::start(Node* target) {
    IntervalAction::start(target);
    // Read here and not in create(), so a move late in a sequence begins where the earlier steps
    // left the node.
    from_ = target->position();
}

void MoveTo::update(float t) {
    target()->setPosition(Vec2(lerp(from_.x, to_.x, t), lerp(from_.y, to_.y, t)));
}

}  // namespace e2d
