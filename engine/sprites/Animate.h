#pragma once
// Plays a frame animation on a sprite: frame i of loop k shows from (k x frames + i) x delay on,
// and the sprite keeps the last frame at the end. Duration = frames x delay x loops. On a node
// that is not a sprite, or with an empty animation, it only lets its time pass.

#include "engine/actions/Action.h"
#include "engine/sprites/Animation.h"

namespace e2d {

class Sprite;

class Animate : public IntervalAction {
  public:
    // Null (with a log line) for a null animation.
    static Animate* create(Animation* animation);
    Animation* animation() const { return animation_.get(); }
    void start(Node* target) override;
    void update(float t) override;
    // Index of the frame shown last (-1 before the first).
    int currentFrameIndex() const { return current_; }

  private:
    Animate() = default;
    void show(int index);

    Ref<Animation> animation_;
    Sprite* sprite_ = nullptr;
    int current_ = -1;
};

}  // namespace e2d
