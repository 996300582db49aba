#include "engine/actions/JumpBy.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace e2d {

JumpBy* JumpBy::create(float duration, Vec2 delta, float height, int jumps) {
    auto* a = new JumpBy();
    a->initJump(duration, height, jumps);
    a->delta_ = delta;
    a->autorelease();
    return a;
}

void JumpBy::initJump(float duration, float height, int jumps) {
    initDuration(duration);
    height_ = height;
    jumps_ = std::max(0, jumps);  // no hops: a plain move
}

void JumpBy::start(Node* target) {
    IntervalAction::start(target);
    from_ = target->position();
    to_ = from_ + delta_;
}

void JumpBy::update(float t) {
    float x = lerp(from_.x, to_.x, t), y = lerp(from_.y, to_.y, t);
    if (jumps_ > 0 && t > 0 && t < 1) {
        // Each hop is the parabola 4 h f (1 - f) over its share f of the time.
        float f = std::fmod(t * static_cast<float>(jumps_), 1.0f);
        y += height_ * 4.0f * f * (1.0f - f);
    }
    target()->setPosition(Vec2(x, y));
}

}  // namespace e2d
