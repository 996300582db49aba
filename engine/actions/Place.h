#pragma once
// Puts its node at a point at once.

#include "engine/actions/Action.h"
#include "engine/base/Geometry.h"

namespace e2d {

class Place : public InstantAction {
  public:
    static Place* create(Vec2 point);
    void fire() override;

  protected:
    Place() = default;

  private:
    Vec2 point_;
};

}  // namespace e2d
