#pragma once
// Moves its node in a straight line at constant speed to a point; lands exactly on it.

#include "engine/actions/Action.h"
#include "engine/base/Geometry.h"

namespace e2d {

class MoveTo : public IntervalAction {
  public:
    static MoveTo* create(float duration, Vec2 point);
    void start(Node* target) override;
    void update(float t) override;

  protected:
    MoveTo() = default;
    Vec2 from_, to_;
};

}  // namespace e2d
