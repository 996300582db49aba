#include "engine/sprites/Animation.h"

#include <cmath>

namespace e2d {

Animation* Animation::createWithFrames(const std::vector<SpriteFrame*>& frames, float delayPerFrame,
                                       unsigned loops) {
    auto* a = new Animation();
    for (SpriteFrame* f : frames)
        if (f) a->frames_.emplace_back(f);
    // A negative or broken delay would run time backwards; it shows every frame at once instead.
    a->delay_ = std::isfinite(delayPerFrame) && delayPerFrame > 0 ? delayPerFrame : 0;
    a->loops_ = loops < 1 ? 1 : loops;
    a->autorelease();
    return a;
}

float Animation::duration() const {
    return static_cast<float>(frames_.size()) * delay_ * static_cast<float>(loops_);
}

}  // namespace e2d
