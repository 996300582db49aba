#pragma once
// Parabolic hops: the node travels by a distance in a straight line while hopping `jumps` times to
// `height` above that line, and ends exactly at its start plus the distance.

#include "engine/actions/Action.h"
#include "engine/base/Geometry.h"

namespace e2d {

class JumpBy : public IntervalAction {
  public:
    static JumpBy* create(float duration, Vec2 delta, float height, int jumps);
    void start(Node* target) override;
    void update(float t) override;

  protected:
    JumpBy() = default;
    void initJump(float duration, float height, int jumps);
    Vec2 from_, to_, delta_;
    float height_ = 0;
    int jumps_ = 1;
};

}  // namespace e2d
