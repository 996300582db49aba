/*
 * Interpolates the two scale axes separately, from the values read at start to the stored ones, so
 * a node with unequal axes can end up uniform.
 */
#include "engine/actions/ScaleTo.h"

#include "engine/scene/Node.h"

namespace e2d {

ScaleTo* ScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float sx, float sy) {
    auto* a = new ScaleTo();
    a->initDuration(duration);
    a->toX_ = sx;
    a->toY_ = sy;
    a->autorelease();
    return a;
}

void ScaleTo::start(Node* target) {
    IntervalAction::start(target);
    // Taken at start, so scaling done by earlier steps of a sequence is the base here.
    fromX_ = target->scaleX();
    fromY_ = target->scaleY();
}

void ScaleTo::update(float t) {
    target()->setScale(lerp(fromX_, toX_, t), lerp(fromY_, toY_, t));
}

}  // namespace e2d
