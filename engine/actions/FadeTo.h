#pragma once
// Fades its node's own opacity to a value (0..255).

#include <cstdint>

#include "engine/actions/Action.h"

namespace e2d {

class FadeTo : public IntervalAction {
  public:
    static FadeTo* create(float duration, uint8_t opacity);
    void start(Node* target) override;
    void update(float t) override;

  protected:
    FadeTo() = default;
    float from_ = 255, to_ = 255;
};

}  // namespace e2d
