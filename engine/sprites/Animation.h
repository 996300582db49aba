#pragma once
// A frame animation: sprite frames shown one after another, each for the same time, repeated a
// number of times. It holds its frames (and through them their textures).

#include <vector>

#include "engine/base/Object.h"
#include "engine/sprites/SpriteFrame.h"

namespace e2d {

class Animation : public Object {
  public:
    // Null frames are left out; loops below 1 play once.
    static Animation* createWithFrames(const std::vector<SpriteFrame*>& frames, float delayPerFrame,
                                       unsigned loops = 1);

    std::size_t frameCount() const { return frames_.size(); }
    SpriteFrame* frame(std::size_t i) const { return i < frames_.size() ? frames_[i].get() : nullptr; }
    float delayPerFrame() const { return delay_; }
    unsigned loops() const { return loops_; }
    // frames x delay x loops.
    float duration() const;

  private:
    Animation() = default;
    std::vector<Ref<SpriteFrame>> frames_;
    float delay_ = 0;
    unsigned loops_ = 1;
};

}  // namespace e2d
