/*
 * Turns the progress of an interval action into a frame index and gives the sprite a new frame
 * only when that index changes. create() takes the duration from the animation, start() forgets
 * the last index and shows the first frame through update(0), and later updates pass through
 * show() in the same way.
 */
#include "engine/sprites/Animate.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/sprites/Sprite.h"

namespace e2d {

Animate* Animate::create(Animation* animation) {
    if (!animation) {
        log("Animate: no animation");
        return nullptr;
    }
    auto* a = new Animate();
    a->animation_ = animation;
    a->initDuration(animation->duration());
    a->autorelease();
    return a;
}

void Animate::start(Node* target) {
    IntervalAction::start(target);
    sprite_ = dynamic_cast<Sprite*>(target);
    current_ = -1;
    if (!sprite_ && target) log("Animate: the target is not a sprite; the frames are not shown");
    update(0);
}

void Animate::update(float t) {
    const auto frames = static_cast<long>(animation_->frameCount());
    if (frames == 0) return;
    const long total = frames * static_cast<long>(animation_->loops());
    // A small tolerance: t comes from summed frame times that land a hair short of a boundary.
    auto k = static_cast<long>(std::floor(static_cast<double>(t) * static_cast<double>(total) + 1e-4));
    // Progress 1 gives k = total. With 4 frames and 2 loops, k = 8 would wrap round to frame 0;
    // capped at 7 it stays on frame 3.
    if (k >= total) k = total - 1;
    if (k < 0) k = 0;
    show(static_cast<int>(k % frames));
}

void Animate::show(int index) {
    if (index == current_) return;
    current_ = index;
    if (sprite_) sprite_->setSpriteFrame(animation_->frame(static_cast<std::size_t>(index)));
}

}  // namespace e2d
