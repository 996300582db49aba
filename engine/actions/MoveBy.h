#pragma once
// Moves its node by a distance, from wherever it is when the move starts.

#include "engine/actions/MoveTo.h"

namespace e2d {

class MoveBy : public MoveTo {
  public:
    static MoveBy* create(float duration, Vec2 delta);
    void start(Node* target) override;

  protected:
    MoveBy() = default;

  private:
    Vec2 delta_;
};

}  // namespace e2d
