#pragma once
// Fades its node to fully transparent (0).

#include "engine/actions/FadeTo.h"

namespace e2d {

class FadeOut : public FadeTo {
  public:
    static FadeOut* create(float duration);

  protected:
    FadeOut() = default;
};

}  // namespace e2d
