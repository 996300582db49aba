/*
 * Multiplies the scale found at start by a factor per axis to get ScaleTo's end values.
 */
#include "engine/actions/ScaleBy.h"

namespace e2d {

ScaleBy* ScaleBy::create(float duration, float factor) {
    return create(duration, factor, factor);
}

ScaleBy* ScaleBy::create(float duration, float fx, float fy) {
    auto* a = new ScaleBy();
    a->initDuration(duration);
    a->factorX_ = fx;
    a->factorY_ = fy;
    a->autorelease();
    return a;
}

void ScaleBy::start(Node* target) {
    ScaleTo::start(target);
    // Needs the scale ScaleTo::start() has just read: 2 with a factor of 1.5 aims at 3, and 0
    // stays 0.
    toX_ = fromX_ * factorX_;
    toY_ = fromY_ * factorY_;
}

}  // namespace e2d
