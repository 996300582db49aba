#pragma once
// Fades its node to fully opaque (255).

#include "engine/actions/FadeTo.h"

namespace e2d {

class FadeIn : public FadeTo {
  public:
    static FadeIn* create(float duration);

  protected:
    FadeIn() = default;
};

}  // namespace e2d
