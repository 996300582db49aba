#pragma once
// Parabolic hops to a point; ends exactly on it.

#include "engine/actions/JumpBy.h"

namespace e2d {

class JumpTo : public JumpBy {
  public:
    static JumpTo* create(float duration, Vec2 point, float height, int jumps);
    void start(Node* target) override;

  protected:
    JumpTo() = default;

  private:
    Vec2 point_;
};

}  // namespace e2d
